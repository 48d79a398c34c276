// The report writer and its text helpers.
#include <cstring>
#include <string>

#include "report/report.h"
#include "tests/unit/capture.h"

namespace {

using testing_support::CaptureReport;
using testing_support::SimTest;

class ReportWriterTest : public SimTest {};

// WriteReport treats its text as data, not as a format: "%d", "%s" and "%n" come out as written,
// and the empty call adds no bytes between the two lines. The test expects 1 from the first,
// non-empty write.
TEST_F(ReportWriterTest, WriteReportWritesConversionsAsData) {
  EXPECT_EQ(CaptureReport([] {
              EXPECT_EQ(tessary::WriteReport("100% %d %s %n\r\n"), 1);
              tessary::WriteReport("");
              tessary::WriteReport("\t next\r\n");
            }),
            "100% %d %s %n\r\n\t next\r\n");
}

// WriteLine does two things with the same text: it formats into the caller's buffer and writes the
// line to the report, so the buffer afterwards holds exactly what the report got.
TEST_F(ReportWriterTest, WriteLineFormatsIntoTheBuffer) {
  char line[32];
  EXPECT_EQ(CaptureReport([&] { tessary::WriteLine(line, sizeof line, "\t %d-%s \r\n", -7, "x"); }),
            "\t -7-x \r\n");
  EXPECT_STREQ(line, "\t -7-x \r\n");
}

TEST_F(ReportWriterTest, WriteLineWritesALineThatDoesNotFitWholeWithoutOverrunningTheBuffer) {
  // Guard bytes on both sides of an 8-byte line buffer.
  char memory[24];
  std::memset(memory, '#', sizeof memory);
  // The line buffer is the middle 8 bytes of memory. Bytes 0 to 7 and 16 to 23 are guards and must
  // still read '#' after a line of more than 300 characters has been written in full.
  char* line = memory + 8;
  const std::string value(300, 'v');
  const std::string written =
      CaptureReport([&] { tessary::WriteLine(line, 8, "\t Value : %s \r\n", value.c_str()); });
  EXPECT_EQ(written, "\t Value : " + value + " \r\n");
  EXPECT_EQ(std::string(memory, 8), std::string(8, '#'));
  EXPECT_EQ(std::string(memory + 16, 8), std::string(8, '#'));
}

// "abc\r\n" is 5 characters plus the terminator, which fills the 6-byte buffer exactly. "abcd\r\n"
// needs 7 bytes, and the report still receives it whole.
TEST_F(ReportWriterTest, WriteLineAtTheEdgeOfTheBuffer) {
  char line[6];
  // Five characters and the terminator fill the buffer exactly; six do not fit.
  EXPECT_EQ(CaptureReport([&] { tessary::WriteLine(line, sizeof line, "%s\r\n", "abc"); }),
            "abc\r\n");
  EXPECT_EQ(CaptureReport([&] { tessary::WriteLine(line, sizeof line, "%s\r\n", "abcd"); }),
            "abcd\r\n");
}

// WriteVerdict writes the prefix, then the false text for 0 or the true text for 1. Any other
// value, such as 2 or -1, leaves only the prefix with no line end.
TEST_F(ReportWriterTest, VerdictLine) {
  struct Case {
    int value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "\t Flag : False\r\n"},
      {1, "\t Flag : True\r\n"},
      {2, "\t Flag : "},
      {-1, "\t Flag : "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureReport(
                  [&] { tessary::WriteVerdict("\t Flag : ", c.value, "False\r\n", "True\r\n"); }),
              c.expected)
        << c.value;
  }
}

// Only the C white-space characters (space, tab, LF, VT, FF, CR) are dropped, and only from the
// front; inner and trailing blanks stay. Bytes above 0x7F such as 0xA0 and 0x85 count as text. A
// null text yields "(null)".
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

// Two equal inputs still give two distinct blocks, so one result never changes under a later call.
TEST_F(ReportWriterTest, LTrimCopyGivesANewBlockOnEveryCall) {
  const char* first = tessary::LTrimCopy(" 1");
  const char* second = tessary::LTrimCopy(" 1");
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "1");
  EXPECT_STREQ(second, "1");
}

// The copy holds at most 255 characters: 400 'z' after two blanks come back as 255 'z'.
TEST_F(ReportWriterTest, LTrimCopyKeepsALongTextWithinItsBlock) {
  const std::string text = "  " + std::string(400, 'z');
  EXPECT_EQ(std::string(tessary::LTrimCopy(text.c_str())), std::string(255, 'z'));
}

// A value of 256 characters fits and one of 257 gives "". Names match regardless of case, so
// "mIXED" finds "Mixed". Unset and empty both give "", and each call returns a new block.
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

}  // namespace

namespace {

// GetEnvironmentVariableA may report a length that says the value fitted
// while it has written every byte of the block: the text is cut at the
// block's last byte. Records that are left unwritten read as the block's
// zeros.
TEST_F(ReportWriterTest, GetEnvVarReadsNoFurtherThanItsBlock) {
  struct Case {
    sim::Fill fill;
    std::string value;
  };
  // Unterminated and Ones come back as the block's full 256 bytes, while Stale and Extremes give
  // "".
  const Case cases[] = {
      {sim::Fill::Proper, "e"},  {sim::Fill::Unterminated, std::string(256, 'e')},
      {sim::Fill::Stale, ""},    {sim::Fill::Ones, std::string(256, '\xff')},
      {sim::Fill::Extremes, ""},  // a length of 0xFFFFFFFF does not fit
  };
  for (const Case& c : cases) {
    // The same variable name serves every case, so its value and fill are set anew each round.
    sim::machine().environment["ONE"] = "e";
    sim::machine().environmentFill["ONE"] = c.fill;
    EXPECT_EQ(std::string(tessary::GetEnvVar("ONE")), c.value) << sim::FillName(c.fill);
  }
}

}  // namespace
