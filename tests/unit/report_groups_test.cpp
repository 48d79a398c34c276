// The places of the identity, memory, boot, command, directory, display and
// mouse sections in the whole report.
#include <cstdio>
#include <string>

#include "app/report_run.h"
#include "tests/unit/sim_test.h"

namespace {

// Each test reads the report that sim_test::SavedReport makes on the simulated machine, after any
// changes the test has made to sim::machine().
class ReportGroupsTest : public sim_test::SimTest {
 protected:
  std::string Report() { return sim_test::SavedReport(); }
};

TEST_F(ReportGroupsTest, SectionsStandInTheReportOrderWithAnEmptyLineBeforeEach) {
  const std::string report = Report();
  // Each block starts with the CR LF of the empty line before its first section, so a section
  // printed without that line is not found. A block also spans sections that must stand next to
  // each other, with nothing between them.
  const char* const blocks[] = {
      "\r\n- Windows Network : \r\n"
      "\t Machine Name : WORKSTATION01 \r\n"
      "\t User Name : Administrator \r\n"
      "\t Security Present: False\r\n"
      "\r\n"
      "- Memory Information :\r\n"
      "\t Total Physical Memory: 523760 KB / 511 MB\r\n"
      "\t Used Memory: 313616 KB / 306 MB\r\n"
      "\t Free Memory: 210144 KB / 205 MB\r\n\r\n",

      "\r\n- Boot Type : \r\n"
      "\t Normal\r\n"
      "\r\n"
      "- Command :\r\n"
      "\t Interpreter: C:\\WINDOWS\\system32\\cmd.exe \r\n"
      "\t Version: 10.40 \r\n"
      "\r\n"
      "- Directory :\r\n"
      "\t Windows: C:\\WINDOWS \r\n"
      "\t System: C:\\WINDOWS\\system32 \r\n"
      "\t Temporary: C:\\DOCUME~1\\ADMINI~1\\LOCALS~1\\Temp\r\n"
      "\t Path: C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem \r\n"
      "\r\n"
      "- Windows Up-Time : \r\n",

      "\r\n- Display Information : \r\n"
      "\t Full Screen Size : 1024 X 768 \r\n"
      "\t Viewable Desktop Size : 1024 X 705 \r\n"
      "\t Minimum Window Size : 112 X 27 \r\n"
      "\t Icon Spacing Grid : 75 X 75 \r\n"
      "\r\n"
      "- Mouse Information : \r\n"
      "\t Mouse Present : True \r\n"
      "\t Number Of Mouse Buttons: 3 \r\n"
      "\t Mouse Buttons Swapped : False \r\n"
      "\t Mouse Wheel Present : True \r\n"
      "\r\n"
      "- Mouse Metrics : \r\n"
      "\t Double Click Square : 4 X 4 \r\n"
      "\t Begin Drag Square : 4 X 4 \r\n",
  };
  std::size_t from = 0;
  for (const char* block : blocks) {
    // Searching from one past the previous match puts the blocks in order: a block that appears
    // only before its predecessor yields npos and fails the assertion.
    const std::size_t at = report.find(block, from);
    ASSERT_NE(at, std::string::npos) << block << "\nin\n" << report;
    from = at + 1;
  }
  // The mouse metrics end the report.
  const std::string last = "\t Begin Drag Square : 4 X 4 \r\n";
  // Compares the report's tail, so any byte after the mouse metrics fails it.
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

TEST_F(ReportGroupsTest, TheEmptyLineBeforeASectionClosesAnOpenVerdictLine) {
  // These are values the report has no verdict for, as the expectations below show: the security
  // line keeps only its label, and the boot type section gets no line.
  sim::machine().metrics[SM_SECURE] = 2;
  sim::machine().metrics[SM_CLEANBOOT] = 3;
  const std::string report = Report();
  // The CR LF that would start the empty line before the memory section ends the open security
  // line instead, so no empty line stands between them.
  EXPECT_NE(report.find("\t Security Present: \r\n- Memory Information :\r\n"), std::string::npos)
      << report;
  // A boot type section without its line ends in an empty line.
  EXPECT_NE(report.find("\r\n- Boot Type : \r\n\r\n- Command :\r\n"), std::string::npos) << report;
}

}  // namespace
