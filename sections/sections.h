// The sections of the report, each writing its own lines through WriteReport.
// app/report_run.cpp calls them in the report's order.
#ifndef TESSARY_SECTIONS_SECTIONS_H
#define TESSARY_SECTIONS_SECTIONS_H

namespace tessary {

// sections/system/
void ReportBios();
void ReportOSVersion();
void ReportProcessor();
void ReportWindowsNetwork();
void ReportMemory();

// sections/display/
void ReportDisplay();
void ReportMouse();

// sections/environment/
void ReportBootType();
void ReportCommandAndDirectories();
void ReportUpTime();

// sections/storage/
void ReportDrives();

// sections/network/
void ReportWinsock();
void ReportHosts();

}  // namespace tessary

#endif  // TESSARY_SECTIONS_SECTIONS_H
