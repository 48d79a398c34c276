// The up-time section.
#include <string>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class UpTimeTest : public sim_test::SimTest {};

// Ticks are milliseconds, and sub-second remainders are dropped (999 gives 0 seconds). For
// example, 90061000 = 86400000 + 3600000 + 60000 + 1000 gives 1 of each unit. The largest count,
// 4294967295, gives 49 days, 17 hours, 2 minutes and 47 seconds.
TEST_F(UpTimeTest, SplitsTheTickCountIntoDaysHoursMinutesAndSeconds) {
  struct Case {
    sim::DWORD ticks;
    const char* line;
  };
  const Case cases[] = {
      {0, "\t 0 Days, 0 Hours, 0 Minutes, 0 Seconds \r\n"},
      {999, "\t 0 Days, 0 Hours, 0 Minutes, 0 Seconds \r\n"},
      {1000, "\t 0 Days, 0 Hours, 0 Minutes, 1 Seconds \r\n"},
      {59999, "\t 0 Days, 0 Hours, 0 Minutes, 59 Seconds \r\n"},
      {60000, "\t 0 Days, 0 Hours, 1 Minutes, 0 Seconds \r\n"},
      {3599999, "\t 0 Days, 0 Hours, 59 Minutes, 59 Seconds \r\n"},
      {3600000, "\t 0 Days, 1 Hours, 0 Minutes, 0 Seconds \r\n"},
      {86399999, "\t 0 Days, 23 Hours, 59 Minutes, 59 Seconds \r\n"},
      {86400000, "\t 1 Days, 0 Hours, 0 Minutes, 0 Seconds \r\n"},
      {90061000, "\t 1 Days, 1 Hours, 1 Minutes, 1 Seconds \r\n"},
      {4294967295u, "\t 49 Days, 17 Hours, 2 Minutes, 47 Seconds \r\n"},
      // 50 days of running: the tick count has wrapped once.
      {static_cast<sim::DWORD>(50ull * 86400000ull),
       "\t 0 Days, 6 Hours, 57 Minutes, 12 Seconds \r\n"},
  };
  for (const Case& c : cases) {
    sim::machine().tickCount = c.ticks;
    EXPECT_EQ(CaptureReport(tessary::ReportUpTime),
              std::string("- Windows Up-Time : \r\n") + c.line)
        << c.ticks;
  }
}

}  // namespace
