// The screen and window metrics, and the mouse.
#include "platform/win32.h"
#include "report/writer.h"
#include "sections/sections.h"

namespace tessary {

namespace {

struct MetricPair {
  int x;
  int y;
};

// The two metrics of an "X by Y" line: X is asked first, then Y, each in a
// statement of its own, so that the calls come in the listed order and not
// in the compiler's choice among the arguments of one call.
MetricPair AskPair(int indexX, int indexY) {
  MetricPair pair;
  pair.x = GetSystemMetrics(indexX);
  pair.y = GetSystemMetrics(indexY);
  return pair;
}

}  // namespace

void ReportDisplay() {
  char line[68];

  WriteReport("- Display Information : \r\n");
  const MetricPair screen = AskPair(SM_CXSCREEN, SM_CYSCREEN);
  WriteLine(line, sizeof line, "\t Full Screen Size : %d X %d \r\n", screen.x, screen.y);
  const MetricPair desktop = AskPair(SM_CXFULLSCREEN, SM_CYFULLSCREEN);
  WriteLine(line, sizeof line, "\t Viewable Desktop Size : %d X %d \r\n", desktop.x, desktop.y);
  const MetricPair minimum = AskPair(SM_CXMIN, SM_CYMIN);
  WriteLine(line, sizeof line, "\t Minimum Window Size : %d X %d \r\n", minimum.x, minimum.y);
  const MetricPair icons = AskPair(SM_CXICONSPACING, SM_CYICONSPACING);
  WriteLine(line, sizeof line, "\t Icon Spacing Grid : %d X %d \r\n", icons.x, icons.y);
}

void ReportMouse() {
  char line[68];

  WriteReport("- Mouse Information : \r\n");
  WriteVerdict("\t Mouse Present : ", GetSystemMetrics(SM_MOUSEPRESENT), "False \r\n", "True \r\n");
  WriteLine(line, sizeof line, "\t Number Of Mouse Buttons: %d \r\n",
            GetSystemMetrics(SM_CMOUSEBUTTONS));
  WriteVerdict("\t Mouse Buttons Swapped : ", GetSystemMetrics(SM_SWAPBUTTON), "False \r\n",
               "True \r\n");
  WriteVerdict("\t Mouse Wheel Present : ", GetSystemMetrics(SM_MOUSEWHEELPRESENT), "False \r\n",
               "True \r\n");
  WriteReport("\r\n");

  WriteReport("- Mouse Metrics : \r\n");
  const MetricPair doubleClick = AskPair(SM_CXDOUBLECLK, SM_CYDOUBLECLK);
  WriteLine(line, sizeof line, "\t Double Click Square : %d X %d \r\n", doubleClick.x,
            doubleClick.y);
  const MetricPair drag = AskPair(SM_CXDRAG, SM_CYDRAG);
  WriteLine(line, sizeof line, "\t Begin Drag Square : %d X %d \r\n", drag.x, drag.y);
}

}  // namespace tessary
