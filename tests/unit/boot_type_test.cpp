// The boot type section.
#include <string>

#include "app/report_run.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class BootTypeTest : public sim_test::SimTest {};

// The section as its group writes it: a mode without a name leaves the
// heading alone, and the empty line before the next section follows it.
TEST_F(BootTypeTest, OneLineForEachKnownModeAndNoneForOthers) {
  struct Case {
    int mode;
    const char* line;
  };
  const Case cases[] = {
      {0, "\t Normal\r\n"},
      {1, "\t Fail-Safe\r\n"},
      {2, "\t Fail-Safe With Network\r\n"},
      {3, ""},
      {-1, ""},
  };
  for (const Case& c : cases) {
    sim::machine().metrics[SM_CLEANBOOT] = c.mode;
    const std::string expected =
        std::string("\r\n- Boot Type : \r\n") + c.line + "\r\n- Command :\r\n";
    const std::string group = CaptureReport(tessary::ReportEnvironmentGroup);
    EXPECT_EQ(group.substr(0, expected.size()), expected) << c.mode;
  }
}

}  // namespace
