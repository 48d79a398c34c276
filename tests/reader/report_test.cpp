// Parsing a report and rendering it back: every byte kept, every line
// understood or flagged.
#include "reader/report.h"
#include "tests/support/report_json.h"

#include <gtest/gtest.h>

#include <cctype>

#include <fstream>
#include <sstream>
#include <string>

#include "reader/json.h"
#include "tests/reader/golden.h"

namespace {

using reader_test::Json;

// Parses the bytes into the report's JSON under a fixed file name, a default code page and a
// default verdict, so each test compares only what the parse itself yields.
Json Parsed(const std::string& bytes) {
  return reader_test::ToJson(reader::Parse(bytes), "r.txt", reader::CodePage(), reader::Verdict());
}

// The section of a report's JSON with this key: a drive by its letter, a
// host block by its block, the others by their key.
Json Section(const Json& report, const std::string& key, const std::string& letter = "") {
  // Drives carry a letter but no block, so the default "drive" lets the key "drive" pick a drive
  // by its letter; host blocks carry no letter, so they match the empty letter and are picked by
  // their block.
  for (const char* list : {"drives", "hosts"}) {
    for (const Json& section : report[list]) {
      if (section.value("letter", "") == letter && section.value("block", "drive") == key) {
        return section;
      }
    }
  }
  // Any other key names a top-level object. A missing key, or one that is not an object, records a
  // test failure and returns an empty object so the test can go on.
  if (report.contains(key) && report[key].is_object()) {
    return report[key];
  }
  ADD_FAILURE() << "no section " << key << letter;
  return Json::object();
}

// Drops each CR that stands right before an LF and keeps any other CR. For example, "a\r\r\nb"
// becomes "a\r\nb".
std::string ToLf(std::string bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
      out += bytes[i];
    }
  }
  return out;
}

// Both golden files must render back byte for byte, with every line matched to a template and CRLF
// found as the line ending.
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
    // The same file read with CRLF and with LF endings must give equal sections. Only the recorded
    // line ending differs.
    Json crlf = Parsed(reader_test::Golden(name));
    Json lf = Parsed(bytes);
    EXPECT_EQ(lf["line_ends"], "LF");
    for (const char* key : {"system_bios", "processor", "memory", "hosts", "drives", "mouse"}) {
      EXPECT_EQ(lf[key], crlf[key]) << key;
    }
  }
}

// Sizes run from 0 to one byte short of the file, so the full file is never among them and every
// cut must read as incomplete.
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

// Each line is one JSON object, which the library accepts: whatever the
// report holds, the writer's escapes, numbers and keys are JSON's own.
void ExpectJsonLine(const std::string& bytes) {
  const reader::Document doc = reader::Parse(bytes);
  std::string line;
  // The file name holds a space and bytes above 0x7F. The line must still be valid JSON, and the
  // name must come back unchanged after parsing.
  reader::AppendJsonLine(doc, "dir/r \xC3\xA9.txt", reader::CodePage(), reader::Assess(doc), line);
  // The writer adds no line break of its own and must escape any inside a value, so one report is
  // always one line.
  ASSERT_EQ(line.find('\n'), std::string::npos);
  ASSERT_TRUE(Json::accept(line)) << line;
  const Json object = Json::parse(line);
  EXPECT_EQ(object["schema_version"], 2);
  EXPECT_EQ(object["file"], "dir/r \xC3\xA9.txt");
}

TEST(ReaderJsonLines, EachLineIsOneJsonObject) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = reader_test::Golden(name);
    // Cuts every 7 bytes, landing mid-heading, mid-label and mid-line-ending. The full file is
    // checked on its own below, since its size need not be a multiple of 7.
    for (std::size_t size = 0; size <= bytes.size(); size += 7) {
      ExpectJsonLine(bytes.substr(0, size));
    }
    ExpectJsonLine(bytes);
    ExpectJsonLine(ToLf(bytes));
  }
  // A hand-made report whose value holds a quote, a backslash, a control byte, the DEL byte and a
  // byte above 0x7F, followed by a line x that no template matches.
  ExpectJsonLine(
      std::string("\r\n- System Bios : \r\n\t Bios Version : \"q\\ \x01\x7F\x81 \r\nx\r\n"));
}

TEST(ReaderFacts, TheWorkstationsValuesAreTypedScalars) {
  const Json report = Parsed(reader_test::Golden("xp-workstation.txt"));
  EXPECT_EQ(report["schema_version"], 2);
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(report["system_bios"]["bios_version"], "DELL   - 7");
  EXPECT_EQ(report["os_version"]["name"], "Windows XP 5.1 (Build 2600) Service Pack 2");
  EXPECT_EQ(report["os_version"]["dbcs_user_exe_version"], false);
  const Json processor = report["processor"];
  EXPECT_EQ(processor["quantity"], 1);
  // Numbers come out as JSON integers, with the unit carried by the key rather than the value.
  EXPECT_EQ(processor["speed_mhz"], 2793);
  EXPECT_EQ(processor["granularity_kb"], 64);
  EXPECT_EQ(processor["high_end_processor"], true);
  EXPECT_EQ(report["windows_network"]["machine_name"], "WORKSTATION01");
  EXPECT_EQ(report["memory"]["total_physical_kb"], 523760);
  // 523760 KB over 1024 is 511.48, and the MB key holds the whole number 511.
  EXPECT_EQ(report["memory"]["total_physical_mb"], 511);
  EXPECT_EQ(report["winsock"]["winsock_installed"], true);
  EXPECT_EQ(Section(report, "local_host")["host"], "WORKSTATION01");
  EXPECT_EQ(Section(report, "local_machine")["addresses"], Json::array({"192.168.1.20"}));
  EXPECT_EQ(report["boot_type"]["boot_type"], "Normal");
  EXPECT_EQ(report["command"]["version"], "10.40");
  // 3723 seconds is 1 hour, 2 minutes and 3 seconds, so minutes reads 2 beside the total.
  EXPECT_EQ(report["uptime"]["uptime_seconds"], 3723);
  EXPECT_EQ(report["uptime"]["minutes"], 2);
  const Json c = Section(report, "drive", "C");
  EXPECT_EQ(c["type"], "Fixed Disk");
  EXPECT_EQ(c["serial_number"], "1C2B-3A4D");
  // Compared exactly against the double 37.26, so the parse must give that same double.
  EXPECT_EQ(c["bytes_total_gb"], 37.26);
  EXPECT_EQ(c["bytes_total_mb"], 38154);
  // The drive's flag lines form an array in report order, five of them for C.
  EXPECT_EQ(c["flags"].size(), 5u);
  EXPECT_EQ(c["flags"][0], "File Case Is Preserved.");
  EXPECT_EQ(Section(report, "drive", "D")["type"], "Cd-Rom Drive");
  EXPECT_EQ(report["display"]["full_screen_x"], 1024);
  EXPECT_EQ(report["display"]["full_screen_y"], 768);
  EXPECT_EQ(report["mouse"]["mouse_present"], true);
}

TEST(ReaderFacts, AValueThatDoesNotFitItsTypeIsNeverAnotherType) {
  std::string bytes = reader_test::Golden("xp-workstation.txt");
  const auto replace = [&bytes](const std::string& from, const std::string& to) {
    bytes.replace(bytes.find(from), from.size(), to);
  };
  replace("Speed : 2793Mhz", "Speed : 2.8GHz");
  // 390 nines is far past the largest double, about 1.8e308, so this total cannot become a number.
  replace("Bytes Total 37.26", "Bytes Total " + std::string(390, '9') + ".26");
  const Json report = Parsed(bytes);
  // Passes when the key is absent or null; a number or a string there would fail.
  EXPECT_FALSE(report["processor"].contains("speed_mhz") &&
               !report["processor"]["speed_mhz"].is_null());
  const Json c = Section(report, "drive", "C");
  EXPECT_FALSE(c.contains("bytes_total_gb") && !c["bytes_total_gb"].is_null());
  // The rejected lines are not lost: their text shows, unchanged, in the unrecognised list.
  const std::string unrecognised = report["unrecognised"].dump();
  EXPECT_NE(unrecognised.find("2.8GHz"), std::string::npos) << unrecognised;
  EXPECT_NE(unrecognised.find(std::string(390, '9')), std::string::npos);
}

TEST(ReaderFacts, FailuresOpenVerdictsAndLeftOutLinesAreNullWithTheirReason) {
  const Json report = Parsed(reader_test::Golden("hostile-machine.txt"));
  // Every line of this file matches a template, so all of its odd values come through typed facts
  // and null reasons.
  EXPECT_EQ(report["unrecognised"], Json::array());
  const Json os = report["os_version"];
  EXPECT_EQ(os["name"], nullptr);
  // Each null carries its cause: an empty value, a verdict left open, a failure text such as N/A
  // (with or without its period), or left out.
  EXPECT_EQ(os["null_reasons"]["name"], "empty");
  EXPECT_EQ(os["null_reasons"]["dbcs_user_exe_version"], "open");
  EXPECT_EQ(os["null_reasons"]["debugging_user_exe_version"], "open");
  EXPECT_EQ(report["system_bios"]["null_reasons"]["bios_version"], "N/A");
  EXPECT_EQ(report["processor"]["speed_mhz"], nullptr);
  EXPECT_EQ(report["processor"]["null_reasons"]["speed_mhz"], "N/A.");
  EXPECT_EQ(report["windows_network"]["machine_name"], "");
  EXPECT_EQ(report["winsock"]["errors"], Json::array({"Winsock Version Out Of Date Or Error"}));
  EXPECT_EQ(Section(report, "host_error")["failure"], "WSAStartup() Error.");
  // left out marks lines that this file omits and that the templates allow to be omitted.
  EXPECT_EQ(report["boot_type"]["null_reasons"]["boot_type"], "left out");
  EXPECT_EQ(report["command"]["null_reasons"]["interpreter"], "left out");
  EXPECT_EQ(report["directory"]["null_reasons"]["path"], "left out");
  EXPECT_EQ(Section(report, "drive", "C")["errors"],
            Json::array({"Volume Information Error", "Disk Free Space Error"}));
  // Drive X's extreme totals come through as plain numbers, the negative MB included, and its
  // missing flags as an empty array.
  EXPECT_EQ(Section(report, "drive", "X")["bytes_total_gb"], 2097152.0);
  EXPECT_EQ(Section(report, "drive", "X")["bytes_total_mb"], -2147483648LL);
  EXPECT_EQ(Section(report, "drive", "X")["flags"], Json::array());
  const Json mouse = report["mouse"];
  EXPECT_EQ(mouse["null_reasons"]["mouse_present"], "open");
  EXPECT_EQ(mouse["number_of_mouse_buttons"], 0);
  EXPECT_EQ(mouse["null_reasons"]["mouse_wheel_present"], "open");
}

// Pieces of reports written out as the system writes them.
struct Piece {
  // what names the case and becomes the test's name. section and key pick the JSON value that is
  // compared with value.
  const char* what;
  const char* bytes;
  const char* section;
  const char* key;
  Json value;
};

class ReaderPieces : public ::testing::TestWithParam<Piece> {};

TEST_P(ReaderPieces, ParseAsTheSystemMeantThem) {
  const Piece& piece = GetParam();
  // Each piece is placed after the opening blank line and the System Bios heading, because only
  // bytes that begin that way are read as a report.
  const std::string bytes = std::string("\r\n- System Bios : \r\n") + piece.bytes;
  const reader::Document doc = reader::Parse(bytes);
  EXPECT_EQ(reader::Render(doc), bytes);
  EXPECT_EQ(doc.unrecognised, 0u);
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Verdict());
  EXPECT_EQ(Section(report, piece.section)[piece.key], piece.value);
}

// The up-time case is 49*86400 + 17*3600 + 2*60 + 47 = 4294967 seconds.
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
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // _. For example, "a speed" becomes a_speed.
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
  // "01" does not match the %d template and Cache has no template, so two lines in a row go
  // unmatched.
  bytes.replace(bytes.find(quantity), quantity.size(),
                "\t Quantity : 01 \r\n\t Cache : 512 KB\r\n");
  const reader::Document doc = reader::Parse(bytes);
  EXPECT_EQ(reader::Render(doc), bytes);
  // Lines not understood in a row are one run.
  EXPECT_EQ(doc.unrecognised, 1u);
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Assess(doc));
  ASSERT_EQ(report["unrecognised"].size(), 1u);
  EXPECT_EQ(report["unrecognised"][0],
            (Json{{"line", 17},
                  {"section", "processor"},
                  {"text", "\t Quantity : 01 \r\n\t Cache : 512 KB\r\n"}}));
  // A report can be complete and still partial. The unrecognised run alone lowers the status, and
  // the reason names its line.
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(report["status"], "partial");
  EXPECT_EQ(report["reasons"], Json::array({"a line not understood at line 17"}));
}

TEST(ReaderOpening, OnlyBytesThatBeginAsAReportDoAreReports) {
  struct Case {
    std::string bytes;
    bool report;
  };
  // Only a leading line break followed by the System Bios heading, or a cut-short prefix of that,
  // marks a report. The empty string, a missing break, other bytes or another first section do
  // not.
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
