// Parsing a report and rendering it back: every byte kept, every line
// understood or flagged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/outputs/json.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::Json;

using reader_test::Parsed;
using reader_test::Section;

// Each golden report must render back to exactly its input bytes, with no unrecognised item,
// marked complete, and with its CRLF line ends detected.
TEST(ReaderGolden, EveryGoldenReportRoundTripsWithNoUnrecognisedLine) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = reader_test::Golden(name);
    // An empty golden file would round-trip trivially, so this stops checking that name at once.
    ASSERT_FALSE(bytes.empty());
    const reader::Document doc = reader::Parse(bytes);
    EXPECT_EQ(reader::Render(doc), bytes);
    EXPECT_EQ(doc.unrecognised, 0u);
    EXPECT_TRUE(doc.complete);
    EXPECT_EQ(doc.lineEnds, reader::LineEnds::CRLF);
  }
}

TEST(ReaderGolden, ACopyWithLfLineEndsReadsTheSameAndIsMarked) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    // The LF copy is what reader_test::Lf returns for the golden bytes; the LF line-end
    // expectation below depends on it.
    const std::string bytes = reader_test::Lf(reader_test::Golden(name));
    const reader::Document doc = reader::Parse(bytes);
    EXPECT_EQ(reader::Render(doc), bytes);
    EXPECT_EQ(doc.unrecognised, 0u);
    EXPECT_TRUE(doc.complete);
    EXPECT_EQ(doc.lineEnds, reader::LineEnds::LF);
    // Both copies go through Parsed to JSON. Only the listed value sections are compared, because
    // the LF copy's line_ends field is meant to differ.
    Json crlf = Parsed(reader_test::Golden(name));
    Json lf = Parsed(bytes);
    EXPECT_EQ(lf["line_ends"], "LF");
    // If one of these keys is missing from both documents, the values still compare equal. The
    // streamed key names the section that differs.
    for (const char* key : {"system_bios", "processor", "memory", "hosts", "drives", "mouse"}) {
      EXPECT_EQ(lf[key], crlf[key]) << key;
    }
  }
}

TEST(ReaderGolden, EveryReportCutShortRoundTripsAndIsIncomplete) {
  const std::string bytes = reader_test::Golden("xp-workstation.txt");
  // Sizes run from 0 to one byte short of the whole, so every proper prefix is tried, the empty
  // string included. ASSERT stops at the first failing size instead of reporting thousands.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::string cut = bytes.substr(0, size);
    const reader::Document doc = reader::Parse(cut);
    ASSERT_EQ(reader::Render(doc), cut) << size;
    ASSERT_FALSE(doc.complete) << size;
    // At most the piece of a line after the cut is not understood.
    ASSERT_LE(doc.unrecognised, 1u) << size;
  }
}

// Pieces of reports written out as the system writes them.
struct Piece {
  const char* what;
  const char* bytes;
  const char* section;
  const char* key;
  Json value;
};

class ReaderPieces : public ::testing::TestWithParam<Piece> {};

TEST_P(ReaderPieces, ParseAsTheSystemMeantThem) {
  const Piece& piece = GetParam();
  // LooksLikeReport accepts only bytes that open with an empty line and the System Bios heading,
  // so each piece is put after that opening.
  const std::string bytes = std::string("\r\n- System Bios : \r\n") + piece.bytes;
  const reader::Document doc = reader::Parse(bytes);
  EXPECT_EQ(reader::Render(doc), bytes);
  EXPECT_EQ(doc.unrecognised, 0u);
  // A default CodePage and Verdict are enough here, since only the parsed value under
  // piece.section and piece.key is checked.
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Verdict());
  EXPECT_EQ(Section(report, piece.section)[piece.key], piece.value);
}

// Values keep everything between the blank after the colon and the closing blank: "  PC 1  " gives
// " PC 1 ". The label is split only once, so a value that repeats the label stays text. The
// up-time piece is the most a 32-bit count of milliseconds gives: 49*86400 + 17*3600 + 2*60 + 47 =
// 4294967 seconds.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderPieces,
    ::testing::Values(
        Piece{"an empty machine name", "\r\n- Windows Network : \r\n\t Machine Name :  \r\n",
              "windows_network", "machine_name", ""},
        Piece{"a name with blanks at both ends",
              "\r\n- Windows Network : \r\n\t Machine Name :  PC 1  \r\n", "windows_network",
              "machine_name", " PC 1 "},
        Piece{
            "a user name that looks like a label",
            "\r\n- Windows Network : \r\n\t Machine Name : A \r\n\t User Name : User Name :  \r\n",
            "windows_network", "user_name", "User Name : "},
        Piece{"a speed", "\r\n- Processor : \r\n\t Speed : 866Mhz \r\n", "processor", "speed_mhz",
              866},
        Piece{"a temporary folder without a closing blank",
              "\r\n- Directory :\r\n\t Temporary: C:\\T \r\n", "directory", "temporary", "C:\\T "},
        Piece{"a negative metric",
              "\r\n- Display Information : \r\n\t Full Screen Size : -1 X 0 \r\n", "display",
              "full_screen_x", -1},
        Piece{"a fail-safe boot with network",
              "\r\n- Boot Type : \r\n\t Fail-Safe With Network\r\n", "boot_type", "boot_type",
              "Fail-Safe With Network"},
        Piece{"the longest up-time",
              "\r\n- Windows Up-Time : \r\n\t 49 Days, 17 Hours, 2 Minutes, 47 Seconds \r\n",
              "uptime", "uptime_seconds", 4294967},
        Piece{"a security verdict left open, closed by the next section's empty line",
              "\r\n- Windows Network : \r\n\t Security Present: \r\n- Memory Information :\r\n",
              "windows_network", "security_present", nullptr},
        Piece{"a mouse verdict left open with the next line on it",
              "\r\n- Mouse Information : \r\n\t Mouse Present : \t Number Of Mouse Buttons: 2 \r\n",
              "mouse", "number_of_mouse_buttons", 2}),
    [](const ::testing::TestParamInfo<Piece>& param) {
      // Test names built from the description keep letters and digits and turn every other
      // character into '_'. For example, "a speed" becomes "a_speed".
      std::string name;
      for (const char* c = param.param.what; *c != '\0'; ++c) {
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

// Two lines that are not understood are put into the processor section. The first is a number with
// a leading zero and the second a label the system never writes.
TEST(ReaderUnrecognised, LinesNotUnderstoodAreKeptWithTheirNumber) {
  std::string bytes = reader_test::Golden("xp-workstation.txt");
  // A line the system never writes, inside the processor section (line 18),
  // and a number with a leading zero, which %d never prints.
  const std::string quantity = "\t Quantity : 1 \r\n";
  // Replacing the single Quantity line with two lines puts the two odd lines next to each other,
  // so they form one run.
  bytes.replace(bytes.find(quantity), quantity.size(),
                "\t Quantity : 01 \r\n\t Cache : 512 KB\r\n");
  const reader::Document doc = reader::Parse(bytes);
  EXPECT_EQ(reader::Render(doc), bytes);
  // Lines not understood in a row are one run.
  EXPECT_EQ(doc.unrecognised, 1u);
  // Assess is used here, unlike the value tests, because the status and its reasons are checked.
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Assess(doc));
  ASSERT_EQ(report["unrecognised"].size(), 1u);
  // The run is reported at its first line, with the text of both lines joined and their CRLFs
  // kept.
  EXPECT_EQ(report["unrecognised"][0],
            (Json{{"line", 17},
                  {"section", "processor"},
                  {"text", "\t Quantity : 01 \r\n\t Cache : 512 KB\r\n"}}));
  // A line that is not understood leaves the report complete but makes the status partial, with
  // one reason per run.
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(report["status"], "partial");
  EXPECT_EQ(report["reasons"], Json::array({"a line not understood at line 17"}));
}

TEST(ReaderOpening, OnlyBytesThatBeginAsAReportDoAreReports) {
  struct Case {
    std::string bytes;
    bool report;
  };
  // A prefix of the opening, even a lone CR, counts as a report cut short. Empty input, a heading
  // with no empty line before it, and a report that opens with another section do not count.
  const Case cases[] = {
      {"\r\n- System Bios : \r\n\t Bios Version : N/A \r\n", true},
      {"\n- System Bios : \n", true},
      {"\r\n- Sys", true},  // cut short in the heading
      {"\r", true},
      {"", false},
      {"- System Bios : \r\n", false},
      {"MZ\x90", false},
      {"\r\n- Processor : \r\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader::LooksLikeReport(c.bytes), c.report) << c.bytes;
  }
}

}  // namespace
