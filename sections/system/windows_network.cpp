// The machine's and the user's names, and whether the system has security.
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

void ReportWindowsNetwork() {
  char line[260];

  WriteReport("- Windows Network : \r\n");
  WriteLine(line, sizeof line, "\t Machine Name : %s \r\n", Get_MachineName());
  WriteLine(line, sizeof line, "\t User Name : %s \r\n", Get_UserName());
  WriteVerdict("\t Security Present: ", GetSystemMetrics(SM_SECURE), "False\r\n", "True\r\n");
}

}  // namespace tessary
