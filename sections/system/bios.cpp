// The system BIOS and video BIOS identification held in the registry.
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"
#include "sections/system/registry_text.h"

namespace tessary {

// Writes two blocks, the system BIOS and then the video BIOS, each line taking one value under
// HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System, or "N/A" when LocalMachineText cannot read it.
void ReportBios() {
  static const char kKey[] = "HARDWARE\\DESCRIPTION\\System";
  // Every read fills this one buffer; each line is formatted before the next read, so a read's
  // text never outlives its own WriteLine.
  char value[kRegistryValueBufferSize];
  char line[1024];
  // One length cell for all five reads, set once.
  DWORD length = sizeof value;

  // A blank line parts this section from the one written before it.
  WriteReport("\r\n");
  WriteReport("- System Bios : \r\n");
  WriteLine(line, sizeof line, "\t Bios Version : %s \r\n",
            LocalMachineText(kKey, "SystemBiosVersion", value, &length, "N/A"));
  WriteLine(line, sizeof line, "\t Bios Date : %s \r\n",
            LocalMachineText(kKey, "SystemBiosDate", value, &length, "N/A"));
  WriteLine(line, sizeof line, "\t Identifier : %s \r\n",
            LocalMachineText(kKey, "Identifier", value, &length, "N/A"));
  WriteReport("\r\n- Video Bios : \r\n");
  WriteLine(line, sizeof line, "\t Bios Version : %s \r\n",
            LocalMachineText(kKey, "VideoBiosVersion", value, &length, "N/A"));
  WriteLine(line, sizeof line, "\t Bios Date : %s \r\n",
            LocalMachineText(kKey, "VideoBiosDate", value, &length, "N/A"));
}

}  // namespace tessary
