// The display and mouse sections.
#include <climits>
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

// The plain simulator fixture; each test reads the default machine or replaces its metrics.
class DisplayMouseTest : public sim_test::SimTest {};

// Every pair prints as X, " X ", Y, and flags print as True or False. "Number Of Mouse Buttons:"
// has no space before its colon.
TEST_F(DisplayMouseTest, TheDefaultMachine) {
  EXPECT_EQ(CaptureReport(tessary::ReportDisplay),
            "- Display Information : \r\n"
            "\t Full Screen Size : 1024 X 768 \r\n"
            "\t Viewable Desktop Size : 1024 X 705 \r\n"
            "\t Minimum Window Size : 112 X 27 \r\n"
            "\t Icon Spacing Grid : 75 X 75 \r\n");
  EXPECT_EQ(CaptureReport(tessary::ReportMouse),
            "- Mouse Information : \r\n"
            "\t Mouse Present : True \r\n"
            "\t Number Of Mouse Buttons: 3 \r\n"
            "\t Mouse Buttons Swapped : False \r\n"
            "\t Mouse Wheel Present : True \r\n"
            "\r\n"
            "- Mouse Metrics : \r\n"
            "\t Double Click Square : 4 X 4 \r\n"
            "\t Begin Drag Square : 4 X 4 \r\n");
}

// Assigning the whole map removes SM_MOUSEPRESENT, SM_SWAPBUTTON and SM_MOUSEWHEELPRESENT, and
// their lines read False. The other metrics print as signed decimals, INT_MIN and INT_MAX
// included.
TEST_F(DisplayMouseTest, NegativeAndWidestMetrics) {
  sim::Machine& m = sim::machine();
  m.metrics = {
      {SM_CXSCREEN, INT_MIN},      {SM_CYSCREEN, INT_MIN},      {SM_CXFULLSCREEN, -1},
      {SM_CYFULLSCREEN, -705},     {SM_CXMIN, INT_MAX},         {SM_CYMIN, -27},
      {SM_CXICONSPACING, INT_MIN}, {SM_CYICONSPACING, INT_MIN}, {SM_CMOUSEBUTTONS, INT_MIN},
      {SM_CXDOUBLECLK, -4},        {SM_CYDOUBLECLK, INT_MIN},   {SM_CXDRAG, INT_MIN},
      {SM_CYDRAG, INT_MIN},
  };
  EXPECT_EQ(CaptureReport(tessary::ReportDisplay),
            "- Display Information : \r\n"
            "\t Full Screen Size : -2147483648 X -2147483648 \r\n"
            "\t Viewable Desktop Size : -1 X -705 \r\n"
            "\t Minimum Window Size : 2147483647 X -27 \r\n"
            "\t Icon Spacing Grid : -2147483648 X -2147483648 \r\n");
  // No mouse: every metric here answers 0 or less.
  EXPECT_EQ(CaptureReport(tessary::ReportMouse),
            "- Mouse Information : \r\n"
            "\t Mouse Present : False \r\n"
            "\t Number Of Mouse Buttons: -2147483648 \r\n"
            "\t Mouse Buttons Swapped : False \r\n"
            "\t Mouse Wheel Present : False \r\n"
            "\r\n"
            "- Mouse Metrics : \r\n"
            "\t Double Click Square : -4 X -2147483648 \r\n"
            "\t Begin Drag Square : -2147483648 X -2147483648 \r\n");
}

// Each section asks for its metrics in the order it writes them, X before Y within each pair.
TEST_F(DisplayMouseTest, EachPairAsksForXThenY) {
  CaptureReport(tessary::ReportDisplay);
  EXPECT_EQ(sim::calls().metricQueries,
            (std::vector<int>{SM_CXSCREEN, SM_CYSCREEN, SM_CXFULLSCREEN, SM_CYFULLSCREEN, SM_CXMIN,
                              SM_CYMIN, SM_CXICONSPACING, SM_CYICONSPACING}));
  // Clearing the call log between the two reports leaves the second check with only the mouse
  // queries.
  sim::calls() = sim::Calls();
  CaptureReport(tessary::ReportMouse);
  EXPECT_EQ(
      sim::calls().metricQueries,
      (std::vector<int>{SM_MOUSEPRESENT, SM_CMOUSEBUTTONS, SM_SWAPBUTTON, SM_MOUSEWHEELPRESENT,
                        SM_CXDOUBLECLK, SM_CYDOUBLECLK, SM_CXDRAG, SM_CYDRAG}));
}

}  // namespace
