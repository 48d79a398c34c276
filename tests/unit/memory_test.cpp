// The memory section.
#include <cstdint>
#include <string>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class MemoryTest : public sim_test::SimTest {};

// KB and MB are the byte count divided by 1024 and by 1048576, cut to whole numbers. The used line
// is total minus free, taken on those already-cut figures. In the default case that gives 523760 -
// 210144 = 313616 KB and 511 - 205 = 306 MB.
TEST_F(MemoryTest, TotalUsedAndFreeInKilobytesAndMegabytes) {
  struct Case {
    const char* what;
    std::uint64_t total;
    std::uint64_t available;
    const char* lines;
  };
  // With 1048575 bytes free, free KB is cut to 1023, so used is 524288 - 1023 = 523265 KB. That is
  // one more than the 523264 KB the byte difference would give. Free MB is cut to 0, so used MB is
  // the full 512.
  const Case cases[] = {
      {"the default machine", 536330240, 215187456,
       "\t Total Physical Memory: 523760 KB / 511 MB\r\n"
       "\t Used Memory: 313616 KB / 306 MB\r\n"
       "\t Free Memory: 210144 KB / 205 MB\r\n"},
      // The megabytes of the byte difference would be 121.
      {"124 MB with 2.5 MB free", 124ull << 20, 2621440,
       "\t Total Physical Memory: 126976 KB / 124 MB\r\n"
       "\t Used Memory: 124416 KB / 122 MB\r\n"
       "\t Free Memory: 2560 KB / 2 MB\r\n"},
      {"less than 1 MB free", 512ull << 20, (1ull << 20) - 1,
       "\t Total Physical Memory: 524288 KB / 512 MB\r\n"
       "\t Used Memory: 523265 KB / 512 MB\r\n"
       "\t Free Memory: 1023 KB / 0 MB\r\n"},
      {"nothing free", 256ull << 20, 0,
       "\t Total Physical Memory: 262144 KB / 256 MB\r\n"
       "\t Used Memory: 262144 KB / 256 MB\r\n"
       "\t Free Memory: 0 KB / 0 MB\r\n"},
      {"4 GB less one byte", 4294967295ull, 1ull << 30,
       "\t Total Physical Memory: 4194303 KB / 4095 MB\r\n"
       "\t Used Memory: 3145727 KB / 3071 MB\r\n"
       "\t Free Memory: 1048576 KB / 1024 MB\r\n"},
      // Beyond 32 bits the count is 0xFFFFFFFF bytes, as 32-bit Windows
      // reports it; its low 32 bits would be 0 KB.
      {"24 GB with 2 GB free", 24ull << 30, 2ull << 30,
       "\t Total Physical Memory: 4194303 KB / 4095 MB\r\n"
       "\t Used Memory: 2097151 KB / 2047 MB\r\n"
       "\t Free Memory: 2097152 KB / 2048 MB\r\n"},
      {"24 GB with 20 GB free", 24ull << 30, 20ull << 30,
       "\t Total Physical Memory: 4194303 KB / 4095 MB\r\n"
       "\t Used Memory: 0 KB / 0 MB\r\n"
       "\t Free Memory: 4194303 KB / 4095 MB\r\n"},
      {"exactly 4 GB", 4ull << 30, (4ull << 30) + 1,
       "\t Total Physical Memory: 4194303 KB / 4095 MB\r\n"
       "\t Used Memory: 0 KB / 0 MB\r\n"
       "\t Free Memory: 4194303 KB / 4095 MB\r\n"},
      // A record that says more is free than there is: the 32-bit
      // differences come out negative.
      {"more free than total", 1ull << 20, 3ull << 20,
       "\t Total Physical Memory: 1024 KB / 1 MB\r\n"
       "\t Used Memory: -2048 KB / -2 MB\r\n"
       "\t Free Memory: 3072 KB / 3 MB\r\n"},
  };
  // No reset between cases; each case sets both figures it needs. After the clamp to 0xFFFFFFFF
  // bytes, 4194303 KB and 4095 MB are the most any line can show.
  for (const Case& c : cases) {
    sim::machine().totalPhys = c.total;
    sim::machine().availPhys = c.available;
    EXPECT_EQ(CaptureReport(tessary::ReportMemory),
              std::string("- Memory Information :\r\n") + c.lines)
        << c.what;
  }
}

// Stale leaves the zeroed record, so all three lines read 0. Ones and Extremes both reach the 4095
// MB ceiling for total and free, which leaves 0 used.
TEST_F(MemoryTest, ARecordThatIsFilledBadly) {
  struct Case {
    sim::Fill fill;
    const char* lines;
  };
  const Case cases[] = {
      // Left unwritten: the zeroed record.
      {sim::Fill::Stale,
       "\t Total Physical Memory: 0 KB / 0 MB\r\n"
       "\t Used Memory: 0 KB / 0 MB\r\n"
       "\t Free Memory: 0 KB / 0 MB\r\n"},
      {sim::Fill::Ones,
       "\t Total Physical Memory: 4194303 KB / 4095 MB\r\n"
       "\t Used Memory: 0 KB / 0 MB\r\n"
       "\t Free Memory: 4194303 KB / 4095 MB\r\n"},
      {sim::Fill::Extremes,
       "\t Total Physical Memory: 4194303 KB / 4095 MB\r\n"
       "\t Used Memory: 0 KB / 0 MB\r\n"
       "\t Free Memory: 4194303 KB / 4095 MB\r\n"},
  };
  for (const Case& c : cases) {
    sim::machine().memoryFill = c.fill;
    EXPECT_EQ(CaptureReport(tessary::ReportMemory),
              std::string("- Memory Information :\r\n") + c.lines)
        << sim::FillName(c.fill);
  }
}

}  // namespace
