// A report as one JSON object: its values typed scalars under stable keys,
// every key documented, one line per report.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/load.h"
#include "reader/outputs/json.h"
#include "reader/parse/document.h"
#include "reader/parse/facts.h"
#include "reader/parse/status.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::Json;

using reader_test::Parsed;
using reader_test::Section;

// Each line is one JSON object, which the library accepts: whatever the
// report holds, the writer's escapes, numbers and keys are JSON's own.
void ExpectJsonLine(const std::string& bytes) {
  // The file name handed to the writer holds bytes above 0x7F, so the "file" check below shows
  // that such bytes come back unchanged after a JSON parse.
  const reader::Document doc = reader::Parse(bytes);
  std::string line;
  reader::AppendJsonLine(doc, "dir/r \xC3\xA9.txt", reader::CodePage(), reader::Assess(doc), line);
  // No newline may appear, not even a closing one: a raw line break inside a value would split one
  // report over two lines of a JSON-lines file.
  ASSERT_EQ(line.find('\n'), std::string::npos);
  // accept only validates and does not throw, so a bad line fails here and is printed; the parse
  // below would throw instead.
  ASSERT_TRUE(Json::accept(line)) << line;
  const Json object = Json::parse(line);
  EXPECT_EQ(object["schema_version"], 2);
  EXPECT_EQ(object["file"], "dir/r \xC3\xA9.txt");
}

// Every prefix of each golden report stands for a report cut at an arbitrary byte, often in
// mid-line, and each cut must still give one valid JSON object.
TEST(ReaderJsonLines, EachLineIsOneJsonObject) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = reader_test::Golden(name);
    // A step of 7 starts at the empty string, and the last prefix falls short of the whole file
    // unless its size is a multiple of 7. For example, 100 bytes gives prefixes up to 98, so the
    // whole text is checked separately below.
    for (std::size_t size = 0; size <= bytes.size(); size += 7) {
      ExpectJsonLine(bytes.substr(0, size));
    }
    ExpectJsonLine(bytes);
    // The same bytes as changed by reader_test::Lf must also give one valid line.
    ExpectJsonLine(reader_test::Lf(bytes));
  }
  // A hand-made section whose value holds a quote, a backslash, control bytes and a byte above
  // 0x7F, followed by a bare line, makes the writer escape everything JSON forbids raw.
  ExpectJsonLine(
      std::string("\r\n- System Bios : \r\n\t Bios Version : \"q\\ \x01\x7F\x81 \r\nx\r\n"));
}

// Figures stay JSON numbers, flags JSON booleans and text JSON strings. A figure the report gives
// in two units keeps both, as total_physical_kb and total_physical_mb do.
TEST(ReaderFacts, TheWorkstationsValuesAreTypedScalars) {
  const Json report = Parsed(reader_test::Golden("xp-workstation.txt"));
  EXPECT_EQ(report["schema_version"], 2);
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(report["system_bios"]["bios_version"], "DELL   - 7");
  EXPECT_EQ(report["os_version"]["name"], "Windows XP 5.1 (Build 2600) Service Pack 2");
  EXPECT_EQ(report["os_version"]["dbcs_user_exe_version"], false);
  const Json processor = report["processor"];
  EXPECT_EQ(processor["quantity"], 1);
  EXPECT_EQ(processor["speed_mhz"], 2793);
  EXPECT_EQ(processor["granularity_kb"], 64);
  EXPECT_EQ(processor["high_end_processor"], true);
  EXPECT_EQ(report["windows_network"]["machine_name"], "WORKSTATION01");
  EXPECT_EQ(report["memory"]["total_physical_kb"], 523760);
  EXPECT_EQ(report["memory"]["total_physical_mb"], 511);
  EXPECT_EQ(report["winsock"]["winsock_installed"], true);
  EXPECT_EQ(Section(report, "local_host")["host"], "WORKSTATION01");
  EXPECT_EQ(Section(report, "local_machine")["addresses"], Json::array({"192.168.1.20"}));
  EXPECT_EQ(report["boot_type"]["boot_type"], "Normal");
  EXPECT_EQ(report["command"]["version"], "10.40");
  // 3723 seconds is 1 h 2 min 3 s. The minutes field holds the 2 of that split, not the 62 whole
  // minutes.
  EXPECT_EQ(report["uptime"]["uptime_seconds"], 3723);
  EXPECT_EQ(report["uptime"]["minutes"], 2);
  const Json c = Section(report, "drive", "C");
  EXPECT_EQ(c["type"], "Fixed Disk");
  EXPECT_EQ(c["serial_number"], "1C2B-3A4D");
  // 37.26 is compared as a double, so the writer's number text must parse back to exactly the
  // value of this literal.
  EXPECT_EQ(c["bytes_total_gb"], 37.26);
  EXPECT_EQ(c["bytes_total_mb"], 38154);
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
  // "2.8GHz" is no whole number of MHz, so speed_mhz cannot be filled from it.
  replace("Speed : 2793Mhz", "Speed : 2.8GHz");
  // 390 nines before the point exceed the largest double, about 1.8e308 with 309 digits, so the
  // total in GB cannot be a number either.
  replace("Bytes Total 37.26", "Bytes Total " + std::string(390, '9') + ".26");
  const Json report = Parsed(bytes);
  // The key may be absent or null. Only a value of some other type fails.
  EXPECT_FALSE(report["processor"].contains("speed_mhz") &&
               !report["processor"]["speed_mhz"].is_null());
  const Json c = Section(report, "drive", "C");
  EXPECT_FALSE(c.contains("bytes_total_gb") && !c["bytes_total_gb"].is_null());
  // Rejected text is kept word for word under "unrecognised", so nothing the report said is lost.
  const std::string unrecognised = report["unrecognised"].dump();
  EXPECT_NE(unrecognised.find("2.8GHz"), std::string::npos) << unrecognised;
  EXPECT_NE(unrecognised.find(std::string(390, '9')), std::string::npos);
}

TEST(ReaderFacts, FailuresOpenVerdictsAndLeftOutLinesAreNullWithTheirReason) {
  const Json report = Parsed(reader_test::Golden("hostile-machine.txt"));
  // Every line of the hostile report is understood, so "unrecognised" is present as an empty array
  // rather than left out.
  EXPECT_EQ(report["unrecognised"], Json::array());
  const Json os = report["os_version"];
  // A null value keeps its cause in null_reasons under the same key, such as "empty", "open",
  // "N/A" or "left out".
  EXPECT_EQ(os["name"], nullptr);
  EXPECT_EQ(os["null_reasons"]["name"], "empty");
  EXPECT_EQ(os["null_reasons"]["dbcs_user_exe_version"], "open");
  EXPECT_EQ(os["null_reasons"]["debugging_user_exe_version"], "open");
  EXPECT_EQ(report["system_bios"]["null_reasons"]["bios_version"], "N/A");
  EXPECT_EQ(report["processor"]["speed_mhz"], nullptr);
  EXPECT_EQ(report["processor"]["null_reasons"]["speed_mhz"], "N/A.");
  // An empty machine name stays the string "", with no null or reason, unlike the empty OS name
  // above.
  EXPECT_EQ(report["windows_network"]["machine_name"], "");
  EXPECT_EQ(report["winsock"]["errors"], Json::array({"Winsock Version Out Of Date Or Error"}));
  EXPECT_EQ(Section(report, "host_error")["failure"], "WSAStartup() Error.");
  EXPECT_EQ(report["boot_type"]["null_reasons"]["boot_type"], "left out");
  EXPECT_EQ(report["command"]["null_reasons"]["interpreter"], "left out");
  EXPECT_EQ(report["directory"]["null_reasons"]["path"], "left out");
  EXPECT_EQ(Section(report, "drive", "C")["errors"],
            Json::array({"Volume Information Error", "Disk Free Space Error"}));
  EXPECT_EQ(Section(report, "drive", "X")["bytes_total_gb"], 2097152.0);
  // A negative megabyte figure is kept as the report gives it rather than becoming null.
  EXPECT_EQ(Section(report, "drive", "X")["bytes_total_mb"], -2147483648LL);
  EXPECT_EQ(Section(report, "drive", "X")["flags"], Json::array());
  const Json mouse = report["mouse"];
  EXPECT_EQ(mouse["null_reasons"]["mouse_present"], "open");
  EXPECT_EQ(mouse["number_of_mouse_buttons"], 0);
  EXPECT_EQ(mouse["null_reasons"]["mouse_wheel_present"], "open");
}

// The schema document, beside the golden reports.
std::string SchemaDocument() {
  // The path climbs from where reader_test::Golden reads to the docs folder, so the schema must
  // stay at that relative place.
  return reader_test::Golden("../../docs/report-schema.md");
}

TEST(ReaderSchema, EveryFactKeyIsDocumentedBesideItsSection) {
  const std::string doc = SchemaDocument();
  // A missing or empty document would make every lookup below fail, so the test stops early
  // instead.
  ASSERT_FALSE(doc.empty());
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < doc.size()) {
    // On a last line with no newline, find gives npos and min clamps it to the size. Then at
    // becomes size + 1 and the loop ends.
    const std::size_t end = std::min(doc.find('\n', at), doc.size());
    // Only Markdown table rows, which start with "| ", are kept. compare with a count past the end
    // uses what is left, so a one-byte last line is handled.
    if (doc.compare(at, 2, "| ") == 0) {
      rows.push_back(doc.substr(at, end - at));
    }
    at = end + 1;
  }
  for (const reader::KeyInfo& k : reader::FactKeys()) {
    const std::string section = std::string("`") + reader::SectionKey(k.kind) + "`";
    // The key must stand as its own backticked cell that opens a row, so a mention inside prose or
    // in a later column does not count.
    const std::string key = std::string("| `") + k.key + "` |";
    // Section and key must share one row, so a key documented only under another section still
    // fails.
    const bool documented = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
      return row.find(section) != std::string::npos && row.find(key) != std::string::npos;
    });
    EXPECT_TRUE(documented) << reader::SectionKey(k.kind) << "." << k.key;
  }
}

// Every key of every object the JSON writer gives, at any depth.
void CollectKeys(const reader_test::Json& value, std::set<std::string>& keys) {
  // The walk goes into arrays as well as objects, so keys of objects inside lists are collected.
  // The set drops the many repeats.
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      keys.insert(it.key());
      CollectKeys(it.value(), keys);
    }
  } else if (value.is_array()) {
    for (const reader_test::Json& element : value) {
      CollectKeys(element, keys);
    }
  }
}

TEST(ReaderSchema, EveryKeyTheJsonHoldsIsStableAndDocumented) {
  const std::string doc = SchemaDocument();
  std::set<std::string> keys;
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    const std::string bytes = reader_test::Golden(name);
    // Whole, cut in a drive, and with a line not understood.
    for (const std::string& text : {bytes, bytes.substr(0, bytes.size() / 2),
                                    std::string("\r\n- System Bios : \r\nodd\r\n")}) {
      const reader::Document parsed = reader::Parse(text);
      CollectKeys(reader_test::ToJson(parsed, "r.txt", reader::CodePage(), reader::Assess(parsed)),
                  keys);
    }
  }
  // An empty input adds the keys that a load of nothing gives.
  CollectKeys(reader_test::ToJson(reader::LoadReport("")), keys);
  // regex_match must cover the whole key, so one capital, space or dash fails it.
  const std::regex stable("[a-z0-9_]+");
  // More than 60 distinct keys shows that the walk reached the nested sections and not only the
  // top level.
  EXPECT_GT(keys.size(), 60U);
  for (const std::string& key : keys) {
    EXPECT_TRUE(std::regex_match(key, stable)) << key;
    // Here a key only has to appear in backticks somewhere in the document, which is weaker than
    // the per-section row check above.
    EXPECT_NE(doc.find("`" + key + "`"), std::string::npos) << "undocumented: " << key;
  }
}

}  // namespace
