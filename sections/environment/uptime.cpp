// The time since the system started.
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

void ReportUpTime() {
  char line[1024];
  // Whole seconds: the milliseconds of a started second never round up. The
  // tick count wraps after about 49.7 days, and so does this section.
  const DWORD seconds = GetTickCount() / 1000;
  const DWORD days = seconds / 86400;
  const DWORD hours = seconds / 3600 % 24;
  const DWORD minutes = seconds / 60 % 60;

  WriteReport("- Windows Up-Time : \r\n");
  WriteLine(line, sizeof line, "\t %d Days, %d Hours, %d Minutes, %d Seconds \r\n",
            static_cast<int>(days), static_cast<int>(hours), static_cast<int>(minutes),
            static_cast<int>(seconds % 60));
}

}  // namespace tessary
