// The screen and window metrics, and the mouse.
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

// Each line pairs the width and height metrics of one measure, written as "width X height".
void ReportDisplay() {
  // WriteLine is given this 68-byte capacity for every line of the section, and ReportMouse uses
  // the same size.
  char line[68];

  WriteReport("- Display Information : \r\n");
  WriteLine(line, sizeof line, "\t Full Screen Size : %d X %d \r\n", GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN));
  // The full-screen metrics give the client area of a maximized window, so this pair is the screen
  // size less the taskbar and the caption.
  WriteLine(line, sizeof line, "\t Viewable Desktop Size : %d X %d \r\n",
            GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  WriteLine(line, sizeof line, "\t Minimum Window Size : %d X %d \r\n", GetSystemMetrics(SM_CXMIN),
            GetSystemMetrics(SM_CYMIN));
  WriteLine(line, sizeof line, "\t Icon Spacing Grid : %d X %d \r\n",
            GetSystemMetrics(SM_CXICONSPACING), GetSystemMetrics(SM_CYICONSPACING));
}

void ReportMouse() {
  char line[68];

  WriteReport("- Mouse Information : \r\n");
  // WriteVerdict's first text goes with a zero metric and its second with any other value, so a
  // present mouse reads "True".
  WriteVerdict("\t Mouse Present : ", GetSystemMetrics(SM_MOUSEPRESENT), "False \r\n", "True \r\n");
  // With no mouse attached, this metric reads 0.
  WriteLine(line, sizeof line, "\t Number Of Mouse Buttons: %d \r\n",
            GetSystemMetrics(SM_CMOUSEBUTTONS));
  WriteVerdict("\t Mouse Buttons Swapped : ", GetSystemMetrics(SM_SWAPBUTTON), "False \r\n",
               "True \r\n");
  WriteVerdict("\t Mouse Wheel Present : ", GetSystemMetrics(SM_MOUSEWHEELPRESENT), "False \r\n",
               "True \r\n");
  // A blank line parts the mouse's presence and buttons from its metrics.
  WriteReport("\r\n");

  WriteReport("- Mouse Metrics : \r\n");
  // The double-click pair is the rectangle the second click must stay within. The drag pair is how
  // far the pointer moves before a drag begins.
  WriteLine(line, sizeof line, "\t Double Click Square : %d X %d \r\n",
            GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK));
  WriteLine(line, sizeof line, "\t Begin Drag Square : %d X %d \r\n", GetSystemMetrics(SM_CXDRAG),
            GetSystemMetrics(SM_CYDRAG));
}

}  // namespace tessary
