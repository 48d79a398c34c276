// How the system was started.
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

void ReportBootType() {
  const int mode = GetSystemMetrics(SM_CLEANBOOT);

  WriteReport("- Boot Type : \r\n");
  switch (mode) {
    case 0:
      WriteReport("\t Normal\r\n");
      break;
    case 1:
      WriteReport("\t Fail-Safe\r\n");
      break;
    case 2:
      WriteReport("\t Fail-Safe With Network\r\n");
      break;
    default:
      // Another mode is not named: the section is its heading alone.
      break;
  }
}

}  // namespace tessary
