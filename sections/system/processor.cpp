// The processors: their number, the first one's registry description and
// speed, the system's figures, and whether the machine counts as low-end.
#include "platform/buffer_text.h"
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"
#include "sections/system/registry_text.h"

namespace tessary {

void ReportProcessor() {
  static const char kKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
  char value[kRegistryValueBufferSize];
  char line[1024];
  // One length cell for every text read of the section, set once.
  DWORD length = sizeof value;
  DWORD speed = 0;
  SYSTEM_INFO info = {};  // zeroed: a field the call leaves unwritten reads as 0
  GetSystemInfo(&info);

  WriteReport("- Processor : \r\n");
  WriteLine(line, sizeof line, "\t Quantity : %d \r\n",
            static_cast<int>(info.dwNumberOfProcessors));
  WriteLine(line, sizeof line, "\t Processor Type : %s \r\n",
            LocalMachineText(kKey, "VendorIdentifier", value, &length, "N/A."));
  WriteLine(line, sizeof line, "\t Processor Name : %s \r\n",
            LocalMachineText(kKey, "ProcessorNameString", value, &length, "N/A."));
  WriteLine(line, sizeof line, "\t Identifier : %s \r\n",
            LocalMachineText(kKey, "Identifier", value, &length, "N/A."));
  if (Get_DWORDRegistryValue(HKEY_LOCAL_MACHINE, kKey, "~MHz", &speed)) {
    WriteLine(line, sizeof line, "\t Speed : %dMhz \r\n", static_cast<int>(speed));
  } else {
    WriteLine(line, sizeof line, "\t Speed : %s \r\n", "N/A.");
  }
  // The processor type code (such as 586), not the level.
  WriteLine(line, sizeof line, "\t Level : %d \r\n", static_cast<int>(info.dwProcessorType));
  WriteLine(line, sizeof line, "\t Granularity : %dK \r\n",
            static_cast<int>(info.dwAllocationGranularity >> 10));
  WriteLine(line, sizeof line, "\t Revision : %d \r\n", static_cast<int>(info.wProcessorRevision));
  // SM_SLOWMACHINE: 1 means low-end, so 0 is the true text here.
  WriteVerdict("\t High-End Processor : ", GetSystemMetrics(SM_SLOWMACHINE), "True\r\n",
               "False\r\n");
}

}  // namespace tessary
