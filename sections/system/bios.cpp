// The system BIOS and video BIOS identification held in the registry.
#include "platform/win32.h"
#include "report/report.h"
#include "sections/sections.h"

namespace tessary {

void ReportBios() {
  static const char kKey[] = "HARDWARE\\DESCRIPTION\\System";
  char value[kRegistryValueBufferSize];
  char line[1024];
  // One length cell for all five reads, set once.
  DWORD length = sizeof value;

  WriteReport("\r\n");
  WriteReport("- System Bios : \r\n");
  WriteLine(line, sizeof line, "\t Bios Version : %s \r\n",
            Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kKey, "SystemBiosVersion", value, &length)
                ? value
                : "N/A");
  WriteLine(line, sizeof line, "\t Bios Date : %s \r\n",
            Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kKey, "SystemBiosDate", value, &length)
                ? value
                : "N/A");
  WriteLine(line, sizeof line, "\t Identifier : %s \r\n",
            Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Identifier", value, &length)
                ? value
                : "N/A");
  WriteReport("\r\n- Video Bios : \r\n");
  WriteLine(line, sizeof line, "\t Bios Version : %s \r\n",
            Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kKey, "VideoBiosVersion", value, &length)
                ? value
                : "N/A");
  WriteLine(line, sizeof line, "\t Bios Date : %s \r\n",
            Get_StringRegistryValue(HKEY_LOCAL_MACHINE, kKey, "VideoBiosDate", value, &length)
                ? value
                : "N/A");
}

}  // namespace tessary
