// The report writer and its text helpers, and the rules every section writes
// by: a line longer than its buffer is written whole, and the verdict lines.
#include <cstring>
#include <functional>
#include <string>

#include "app/report_run.h"
#include "report/writer.h"
#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;
using sim_test::SimTest;

class ReportWriterTest : public SimTest {};

TEST_F(ReportWriterTest, WriteReportWritesConversionsAsData) {
  EXPECT_EQ(CaptureReport([] {
              EXPECT_EQ(tessary::WriteReport("100% %d %s %n\r\n"), 1);
              tessary::WriteReport("");
              tessary::WriteReport("\t next\r\n");
            }),
            "100% %d %s %n\r\n\t next\r\n");
}

TEST_F(ReportWriterTest, WriteLineFormatsIntoTheBuffer) {
  char line[32];
  EXPECT_EQ(CaptureReport([&] { tessary::WriteLine(line, sizeof line, "\t %d-%s \r\n", -7, "x"); }),
            "\t -7-x \r\n");
  EXPECT_STREQ(line, "\t -7-x \r\n");
}

TEST_F(ReportWriterTest, WriteLineNeverOverrunsItsBuffer) {
  struct Case {
    std::size_t capacity;
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      // Five characters and the terminator fill the buffer exactly.
      {6, "abc", "abc\r\n"},
      // One more does not fit, and the line is written whole.
      {6, "abcd", "abcd\r\n"},
      {8, std::string(300, 'v'), std::string(300, 'v') + "\r\n"},
  };
  for (const Case& c : cases) {
    // Guard bytes on both sides of the line buffer.
    char memory[8 + 8 + 8];
    std::memset(memory, '#', sizeof memory);
    char* line = memory + 8;
    EXPECT_EQ(
        CaptureReport([&] { tessary::WriteLine(line, c.capacity, "%s\r\n", c.value.c_str()); }),
        c.written)
        << c.capacity << " " << c.value.size();
    EXPECT_EQ(std::string(memory, 8), std::string(8, '#'));
    EXPECT_EQ(std::string(memory + 8 + c.capacity, 16 - c.capacity),
              std::string(16 - c.capacity, '#'));
  }
}

// Every section's line that does not fit its line buffer, written whole.
TEST_F(ReportWriterTest, ALineLongerThanItsSectionsBufferIsWrittenWhole) {
  const std::string userName(300, 'N');
  const std::string systemDirectory = "C:\\" + std::string(1100, 's');
  const std::string hostName(2000, 'x');
  const std::string videoBiosVersion(1023, 'V');  // the longest text the value buffer holds
  struct Case {
    const char* buffer;
    std::function<void()> setUp;
    void (*section)();
    std::string line;
  };
  const Case cases[] = {
      {"Windows network, 260", [&] { sim::machine().userName = userName; },
       tessary::ReportWindowsNetwork, "\t User Name : " + userName + " \r\n"},
      {"command and directories, 1024", [&] { sim::machine().systemDirectory = systemDirectory; },
       tessary::ReportCommandAndDirectories, "\t System: " + systemDirectory + " \r\n"},
      {"hosts, 1024", [&] { sim::machine().hosts["localhost"].name = hostName; },
       tessary::ReportHosts, "\r\n-Local Host " + hostName + " Info :\r\n"},
      {"BIOS, 1024",
       [&] {
         sim::machine().registry["HARDWARE\\DESCRIPTION\\System\\VideoBiosVersion"] =
             sim::RegistryValue::String(videoBiosVersion);
       },
       tessary::ReportBios, "\t Bios Version : " + videoBiosVersion + " \r\n"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    c.setUp();
    const std::string section = CaptureReport(c.section);
    EXPECT_NE(section.find(c.line), std::string::npos) << c.buffer << "\n" << section;
  }
}

// The seven verdict lines of the report: the label alone, then the false text
// for 0 and the true text for 1; any other value leaves the label's line
// open, and the next text the report writes continues it.
TEST_F(ReportWriterTest, TheSevenVerdictLines) {
  struct Case {
    const char* label;
    int index;
    const char* whenZero;
    const char* whenOne;
    void (*group)();
    const char* next;  // what the group writes after the verdict line
  };
  const Case cases[] = {
      {"\t (DBCS) User.Exe Version : ", SM_DBCSENABLED, "False\r\n", "True\r\n",
       tessary::ReportSystemGroup, "\t Debugging User.Exe Version : "},
      {"\t Debugging User.Exe Version : ", SM_DEBUG, "False\r\n", "True\r\n",
       tessary::ReportSystemGroup, "\r\n- Processor : \r\n"},
      // 1 means a low-end machine: the processor's texts are the other way round.
      {"\t High-End Processor : ", SM_SLOWMACHINE, "True\r\n", "False\r\n",
       tessary::ReportSystemGroup, "\r\n- Windows Network : \r\n"},
      {"\t Security Present: ", SM_SECURE, "False\r\n", "True\r\n", tessary::ReportSystemGroup,
       "\r\n- Memory Information :\r\n"},
      {"\t Mouse Present : ", SM_MOUSEPRESENT, "False \r\n", "True \r\n",
       tessary::ReportDisplayGroup, "\t Number Of Mouse Buttons: 3 \r\n"},
      {"\t Mouse Buttons Swapped : ", SM_SWAPBUTTON, "False \r\n", "True \r\n",
       tessary::ReportDisplayGroup, "\t Mouse Wheel Present : "},
      {"\t Mouse Wheel Present : ", SM_MOUSEWHEELPRESENT, "False \r\n", "True \r\n",
       tessary::ReportDisplayGroup, "\r\n- Mouse Metrics : \r\n"},
  };
  for (const Case& c : cases) {
    for (const int value : {0, 1, 2, -1, 7}) {
      sim::Reset();
      sim::machine().metrics[c.index] = value;
      const char* text = value == 0 ? c.whenZero : value == 1 ? c.whenOne : "";
      const std::string written = CaptureReport(c.group);
      EXPECT_NE(written.find(std::string(c.label) + text + c.next), std::string::npos)
          << c.label << value << "\n"
          << written;
    }
  }
}

TEST_F(ReportWriterTest, LTrimCopyDropsOnlyLeadingWhiteSpace) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"  12", "12"},
      {"\t\n 7 ", "7 "},
      {"\v\f\r9", "9"},
      {"", ""},
      {"   ", ""},
      {"a \t b\r\n", "a \t b\r\n"},
      {"\xA0"
       "5",
       "\xA0"
       "5"},
      {"\xFF\x85 x", "\xFF\x85 x"},
      {nullptr, "(null)"},
  };
  for (const Case& c : cases) {
    const char* copy = tessary::LTrimCopy(c.text);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, c.expected) << (c.text ? c.text : "null");
  }
}

TEST_F(ReportWriterTest, LTrimCopyGivesANewBlockOnEveryCall) {
  const char* first = tessary::LTrimCopy(" 1");
  const char* second = tessary::LTrimCopy(" 1");
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "1");
  EXPECT_STREQ(second, "1");
}

TEST_F(ReportWriterTest, LTrimCopyKeepsALongTextWithinItsBlock) {
  const std::string text = "  " + std::string(400, 'z');
  EXPECT_EQ(std::string(tessary::LTrimCopy(text.c_str())), std::string(255, 'z'));
}

TEST_F(ReportWriterTest, GetEnvVar) {
  auto& environment = sim::machine().environment;
  environment["EXACT"] = std::string(256, 'e');
  environment["TOOLONG"] = std::string(257, 'l');
  environment["Mixed"] = "C:\\x";
  environment["EMPTY"] = "";

  EXPECT_STREQ(tessary::GetEnvVar("NOT_SET"), "");
  EXPECT_EQ(std::string(tessary::GetEnvVar("EXACT")), std::string(256, 'e'));
  EXPECT_STREQ(tessary::GetEnvVar("TOOLONG"), "");
  EXPECT_STREQ(tessary::GetEnvVar("mIXED"), "C:\\x");
  EXPECT_STREQ(tessary::GetEnvVar("EMPTY"), "");

  const char* first = tessary::GetEnvVar("Mixed");
  const char* second = tessary::GetEnvVar("Mixed");
  EXPECT_NE(first, second);
}

// GetEnvironmentVariableA may report a length that says the value fitted
// while it has written every byte of the block: the text is cut at the
// block's last byte. Records that are left unwritten read as the block's
// zeros.
TEST_F(ReportWriterTest, GetEnvVarReadsNoFurtherThanItsBlock) {
  struct Case {
    sim::Fill fill;
    std::string value;
  };
  const Case cases[] = {
      {sim::Fill::Proper, "e"},  {sim::Fill::Unterminated, std::string(256, 'e')},
      {sim::Fill::Stale, ""},    {sim::Fill::Ones, std::string(256, '\xff')},
      {sim::Fill::Extremes, ""},  // a length of 0xFFFFFFFF does not fit
  };
  for (const Case& c : cases) {
    sim::machine().environment["ONE"] = "e";
    sim::machine().environmentFill["ONE"] = c.fill;
    EXPECT_EQ(std::string(tessary::GetEnvVar("ONE")), c.value) << sim::FillName(c.fill);
  }
}

}  // namespace
