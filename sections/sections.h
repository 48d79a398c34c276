// The sections of the report, each writing its own lines through WriteReport.
// app/report_run.cpp calls them in the report's order.
#ifndef TESSARY_SECTIONS_SECTIONS_H
#define TESSARY_SECTIONS_SECTIONS_H

#include "platform/win32.h"

namespace tessary {

// A text value under HKEY_LOCAL_MACHINE\key, read into value (of
// kRegistryValueBufferSize bytes) through the section's length cell; absent
// when it cannot be read.
const char* LocalMachineText(const char* key, const char* name, char* value, DWORD* length,
                             const char* absent);

// sections/system/
void ReportBios();
// The system's one-line name in a new zero-filled block that the caller
// never releases; empty when the system cannot be named.
char* GetOSVersionName();
void ReportOSVersion();
void ReportProcessor();
void ReportMemory();
void ReportDisplay();
void ReportMouse();

// sections/environment/
void ReportWindowsNetwork();
void ReportBootType();
void ReportCommandAndDirectories();
void ReportUpTime();

// sections/storage/
void ReportDrives();
void ReportDrive(unsigned type, const char* root);  // one drive's block; called by ReportDrives

// sections/network/
void ReportWinsock();
void ReportHosts();

}  // namespace tessary

#endif  // TESSARY_SECTIONS_SECTIONS_H
