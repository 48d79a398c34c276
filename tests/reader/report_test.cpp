// Parsing a report and rendering it back: every byte kept, every line
// understood or flagged.
#include "reader/report.h"

#include <gtest/gtest.h>

#include <cctype>

#include <fstream>
#include <sstream>
#include <string>

#include "reader/json.h"
#include "tests/reader/golden.h"

namespace {

using reader::Json;

Json Parsed(const std::string& bytes) {
  return reader::ToJson(reader::Parse(bytes), "r.txt", reader::CodePage(), reader::Verdict());
}

// The section of a report's JSON with this name (and drive letter).
Json Section(const Json& report, const std::string& name, const std::string& letter = "") {
  for (const Json& section : report["sections"]) {
    if (section["name"] == name && (letter.empty() || section.value("letter", "") == letter)) {
      return section;
    }
  }
  ADD_FAILURE() << "no section " << name << letter;
  return Json::object();
}

std::string ToLf(std::string bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
      out += bytes[i];
    }
  }
  return out;
}

TEST(ReaderGolden, EveryGoldenReportRoundTripsWithNoUnrecognisedLine) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = reader_test::Golden(name);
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
    const std::string bytes = ToLf(reader_test::Golden(name));
    const reader::Document doc = reader::Parse(bytes);
    EXPECT_EQ(reader::Render(doc), bytes);
    EXPECT_EQ(doc.unrecognised, 0u);
    EXPECT_TRUE(doc.complete);
    EXPECT_EQ(doc.lineEnds, reader::LineEnds::LF);
    Json crlf = Parsed(reader_test::Golden(name));
    Json lf = Parsed(bytes);
    EXPECT_EQ(lf["line_ends"], "LF");
    EXPECT_EQ(lf["sections"], crlf["sections"]);
  }
}

TEST(ReaderGolden, EveryReportCutShortRoundTripsAndIsIncomplete) {
  const std::string bytes = reader_test::Golden("xp-workstation.txt");
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::string cut = bytes.substr(0, size);
    const reader::Document doc = reader::Parse(cut);
    ASSERT_EQ(reader::Render(doc), cut) << size;
    ASSERT_FALSE(doc.complete) << size;
    // At most the piece of a line after the cut is not understood.
    ASSERT_LE(doc.unrecognised, 1u) << size;
  }
}

// The JSON Lines writer gives what the library's own dump gives.
void ExpectSameJsonLine(const std::string& bytes) {
  const reader::Document doc = reader::Parse(bytes);
  std::string line;
  reader::AppendJsonLine(doc, "dir/r \xC3\xA9.txt", reader::CodePage(), reader::Verdict(), line);
  ASSERT_EQ(
      line,
      reader::ToJson(doc, "dir/r \xC3\xA9.txt", reader::CodePage(), reader::Verdict()).dump());
}

TEST(ReaderJsonLines, EachLineIsTheLibrarysDumpOfTheObject) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = reader_test::Golden(name);
    for (std::size_t size = 0; size <= bytes.size(); size += 7) {
      ExpectSameJsonLine(bytes.substr(0, size));
    }
    ExpectSameJsonLine(bytes);
    ExpectSameJsonLine(ToLf(bytes));
  }
  ExpectSameJsonLine(
      std::string("\r\n- System Bios : \r\n\t Bios Version : \"q\\ \x01\x7F\x81 \r\nx\r\n"));
}

TEST(ReaderFacts, TheWorkstationsValuesAreTyped) {
  const Json report = Parsed(reader_test::Golden("xp-workstation.txt"));
  EXPECT_EQ(report["schema_version"], 1);
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(Section(report, "System Bios")["facts"]["Bios Version"], "DELL   - 7");
  EXPECT_EQ(Section(report, "Os Version")["facts"]["Name"],
            "Windows XP 5.1 (Build 2600) Service Pack 2");
  EXPECT_EQ(Section(report, "Os Version")["facts"]["(DBCS) User.Exe Version"], false);
  const Json processor = Section(report, "Processor")["facts"];
  EXPECT_EQ(processor["Quantity"], 1);
  EXPECT_EQ(processor["Speed"], 2793);
  EXPECT_EQ(processor["Granularity"], 64);
  EXPECT_EQ(processor["High-End Processor"], true);
  EXPECT_EQ(Section(report, "Windows Network")["facts"]["Machine Name"], "WORKSTATION01");
  EXPECT_EQ(Section(report, "Memory Information")["facts"]["Total Physical Memory"],
            (Json{{"KB", 523760}, {"MB", 511}}));
  EXPECT_EQ(Section(report, "Winsock Information")["facts"]["Winsock Installed"], true);
  EXPECT_EQ(Section(report, "Local Host")["host"], "WORKSTATION01");
  EXPECT_EQ(Section(report, "Local Machine")["addresses"], Json::array({"192.168.1.20"}));
  EXPECT_EQ(Section(report, "Boot Type")["facts"]["Boot Type"], "Normal");
  EXPECT_EQ(Section(report, "Command")["facts"]["Version"], "10.40");
  EXPECT_EQ(Section(report, "Windows Up-Time")["facts"]["Up-Time"]["total_seconds"], 3723);
  const Json c = Section(report, "Drive", "C");
  EXPECT_EQ(c["type"], "Fixed Disk");
  EXPECT_EQ(c["facts"]["Serial Number"], "1C2B-3A4D");
  EXPECT_EQ(c["facts"]["Bytes Total"], (Json{{"GB", 37.26}, {"MB", 38154}}));
  EXPECT_EQ(c["flags"].size(), 5u);
  EXPECT_EQ(c["flags"][0], "File Case Is Preserved.");
  EXPECT_EQ(Section(report, "Drive", "D")["type"], "Cd-Rom Drive");
  EXPECT_EQ(Section(report, "Display Information")["facts"]["Full Screen Size"],
            (Json{{"X", 1024}, {"Y", 768}}));
  EXPECT_EQ(Section(report, "Mouse Information")["facts"]["Mouse Present"], true);
}

TEST(ReaderFacts, FailuresOpenVerdictsAndLeftOutLinesAreNullWithTheirReason) {
  const Json report = Parsed(reader_test::Golden("hostile-machine.txt"));
  EXPECT_EQ(report["unrecognised"], Json::array());
  const Json os = Section(report, "Os Version");
  EXPECT_EQ(os["facts"]["Name"], nullptr);
  EXPECT_EQ(os["failures"]["Name"], "empty");
  EXPECT_EQ(os["failures"]["(DBCS) User.Exe Version"], "open");
  EXPECT_EQ(os["failures"]["Debugging User.Exe Version"], "open");
  EXPECT_EQ(Section(report, "System Bios")["failures"]["Bios Version"], "N/A");
  EXPECT_EQ(Section(report, "Processor")["failures"]["Speed"], "N/A.");
  EXPECT_EQ(Section(report, "Windows Network")["facts"]["Machine Name"], "");
  EXPECT_EQ(Section(report, "Winsock Information")["errors"],
            Json::array({"Winsock Version Out Of Date Or Error"}));
  EXPECT_EQ(Section(report, "Host Error")["failure"], "WSAStartup() Error.");
  EXPECT_EQ(Section(report, "Boot Type")["failures"]["Boot Type"], "left out");
  EXPECT_EQ(Section(report, "Command")["failures"]["Interpreter"], "left out");
  EXPECT_EQ(Section(report, "Directory")["failures"]["Path"], "left out");
  EXPECT_EQ(Section(report, "Drive", "C")["errors"],
            Json::array({"Volume Information Error", "Disk Free Space Error"}));
  EXPECT_EQ(Section(report, "Drive", "X")["facts"]["Bytes Total"],
            (Json{{"GB", 2097152.0}, {"MB", -2147483648LL}}));
  EXPECT_EQ(Section(report, "Drive", "X")["flags"], Json::array());
  const Json mouse = Section(report, "Mouse Information");
  EXPECT_EQ(mouse["failures"]["Mouse Present"], "open");
  EXPECT_EQ(mouse["facts"]["Number Of Mouse Buttons"], 0);
  EXPECT_EQ(mouse["failures"]["Mouse Wheel Present"], "open");
}

// Pieces of reports written out as the system writes them.
struct Piece {
  const char* what;
  const char* bytes;
  const char* section;
  const char* label;
  Json value;
};

class ReaderPieces : public ::testing::TestWithParam<Piece> {};

TEST_P(ReaderPieces, ParseAsTheSystemMeantThem) {
  const Piece& piece = GetParam();
  const std::string bytes = std::string("\r\n- System Bios : \r\n") + piece.bytes;
  const reader::Document doc = reader::Parse(bytes);
  EXPECT_EQ(reader::Render(doc), bytes);
  EXPECT_EQ(doc.unrecognised, 0u);
  const Json report = reader::ToJson(doc, "r.txt", reader::CodePage(), reader::Verdict());
  EXPECT_EQ(Section(report, piece.section)["facts"][piece.label], piece.value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderPieces,
    ::testing::Values(
        Piece{"an empty machine name", "\r\n- Windows Network : \r\n\t Machine Name :  \r\n",
              "Windows Network", "Machine Name", ""},
        Piece{"a name with blanks at both ends",
              "\r\n- Windows Network : \r\n\t Machine Name :  PC 1  \r\n", "Windows Network",
              "Machine Name", " PC 1 "},
        Piece{
            "a user name that looks like a label",
            "\r\n- Windows Network : \r\n\t Machine Name : A \r\n\t User Name : User Name :  \r\n",
            "Windows Network", "User Name", "User Name : "},
        Piece{"a speed", "\r\n- Processor : \r\n\t Speed : 866Mhz \r\n", "Processor", "Speed", 866},
        Piece{"a temporary folder without a closing blank",
              "\r\n- Directory :\r\n\t Temporary: C:\\T \r\n", "Directory", "Temporary", "C:\\T "},
        Piece{"a negative metric",
              "\r\n- Display Information : \r\n\t Full Screen Size : -1 X 0 \r\n",
              "Display Information", "Full Screen Size", (Json{{"X", -1}, {"Y", 0}})},
        Piece{"a fail-safe boot with network",
              "\r\n- Boot Type : \r\n\t Fail-Safe With Network\r\n", "Boot Type", "Boot Type",
              "Fail-Safe With Network"},
        Piece{"the longest up-time",
              "\r\n- Windows Up-Time : \r\n\t 49 Days, 17 Hours, 2 Minutes, 47 Seconds \r\n",
              "Windows Up-Time", "Up-Time",
              (Json{{"days", 49},
                    {"hours", 17},
                    {"minutes", 2},
                    {"seconds", 47},
                    {"total_seconds", 4294967}})},
        Piece{"a security verdict left open, closed by the next section's empty line",
              "\r\n- Windows Network : \r\n\t Security Present: \r\n- Memory Information :\r\n",
              "Windows Network", "Security Present", nullptr},
        Piece{"a mouse verdict left open with the next line on it",
              "\r\n- Mouse Information : \r\n\t Mouse Present : \t Number Of Mouse Buttons: 2 \r\n",
              "Mouse Information", "Number Of Mouse Buttons", 2}),
    [](const ::testing::TestParamInfo<Piece>& param) {
      std::string name;
      for (const char* c = param.param.what; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

TEST(ReaderUnrecognised, LinesNotUnderstoodAreKeptWithTheirNumber) {
  std::string bytes = reader_test::Golden("xp-workstation.txt");
  // A line the system never writes, inside the processor section (line 18),
  // and a number with a leading zero, which %d never prints.
  const std::string quantity = "\t Quantity : 1 \r\n";
  bytes.replace(bytes.find(quantity), quantity.size(),
                "\t Quantity : 01 \r\n\t Cache : 512 KB\r\n");
  const reader::Document doc = reader::Parse(bytes);
  EXPECT_EQ(reader::Render(doc), bytes);
  // Lines not understood in a row are one run.
  EXPECT_EQ(doc.unrecognised, 1u);
  const Json report = reader::ToJson(doc, "r.txt", reader::CodePage(), reader::Assess(doc));
  ASSERT_EQ(report["unrecognised"].size(), 1u);
  EXPECT_EQ(report["unrecognised"][0],
            (Json{{"line", 17},
                  {"section", "Processor"},
                  {"text", "\t Quantity : 01 \r\n\t Cache : 512 KB\r\n"}}));
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(report["status"], "partial");
  EXPECT_EQ(report["reasons"], Json::array({"a line not understood at line 17"}));
}

TEST(ReaderOpening, OnlyBytesThatBeginAsAReportDoAreReports) {
  struct Case {
    std::string bytes;
    bool report;
  };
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
    std::string why;
    EXPECT_EQ(reader::LooksLikeReport(c.bytes, &why), c.report) << c.bytes;
    EXPECT_EQ(why.empty(), c.report) << c.bytes;
  }
}

}  // namespace
