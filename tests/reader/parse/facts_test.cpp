// The typed facts of a report, looked up by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "reader/encoding/code_page.h"
#include "reader/parse/document.h"
#include "reader/parse/facts.h"
#include "reader/parse/status.h"
#include "tests/reader/golden.h"

namespace {

// One expected fact. letter picks a drive and is 0 for sections that have none. value is nullptr
// when the fact must be null, and nullReason then gives the reason text expected.
struct Expected {
  const char* section;
  const char* key;
  char letter;
  const char* value;       // nullptr: null
  const char* nullReason;  // when null
  reader::FactType type;
};

// Parses the named golden report, assesses it and builds its facts with the verdict. Each case is
// then looked up by section, key and letter.
void CheckFacts(const std::string& golden, const Expected* cases, std::size_t count) {
  const reader::Document doc = reader::Parse(reader_test::Golden(golden));
  const reader::Verdict verdict = reader::Assess(doc);
  const std::vector<reader::Fact> facts = reader::Facts(doc, reader::CodePage(), &verdict);
  for (std::size_t i = 0; i < count; ++i) {
    const Expected& c = cases[i];
    const reader::Fact* f = reader::FindFact(facts, c.section, c.key, c.letter);
    // FindFact returns nullptr for a missing fact. ASSERT stops the case before f is dereferenced.
    ASSERT_NE(f, nullptr) << golden << " " << c.section << "." << c.key;
    EXPECT_EQ(f->type, c.type) << c.section << "." << c.key;
    if (c.value == nullptr) {
      EXPECT_TRUE(f->IsNull()) << c.section << "." << c.key << " = " << f->value;
      EXPECT_STREQ(f->nullReason, c.nullReason) << c.section << "." << c.key;
      // FactValue must give nullptr for a fact that is null, matching IsNull on the fact itself.
      EXPECT_EQ(reader::FactValue(facts, c.section, c.key, c.letter), nullptr);
    } else {
      EXPECT_FALSE(f->IsNull()) << c.section << "." << c.key;
      EXPECT_EQ(f->value, c.value) << c.section << "." << c.key;
    }
  }
}

using T = reader::FactType;

// The memory figures are derived from each other: 523760 KB / 1024 = 511.48, which is kept as the
// integer 511. The up-time of 0 days, 1 hour, 2 minutes and 3 seconds totals 3600 + 120 + 3 = 3723
// seconds.
TEST(ReaderFacts, ValuesOfAWholeReportByKey) {
  const Expected cases[] = {
      {"processor", "speed_mhz", 0, "2793", nullptr, T::Integer},
      {"memory", "total_physical_kb", 0, "523760", nullptr, T::Integer},
      {"memory", "total_physical_mb", 0, "511", nullptr, T::Integer},
      {"memory", "free_mb", 0, "205", nullptr, T::Integer},
      {"winsock", "winsock_installed", 0, "true", nullptr, T::Boolean},
      {"local_host", "host", 0, "WORKSTATION01", nullptr, T::String},
      {"local_machine", "addresses", 0, "192.168.1.20", nullptr, T::String},
      {"boot_type", "boot_type", 0, "Normal", nullptr, T::String},
      {"uptime", "hours", 0, "1", nullptr, T::Integer},
      {"uptime", "uptime_seconds", 0, "3723", nullptr, T::Integer},
      {"drive", "type", 'A', "Removable Disk", nullptr, T::String},
      {"drive", "type", 'C', "Fixed Disk", nullptr, T::String},
      {"drive", "flags", 'C', "File Case Is Preserved.", nullptr, T::String},
      {"drive", "bytes_total_gb", 'C', "37.26", nullptr, T::Number},
      {"drive", "bytes_free_mb", 'C', "12288", nullptr, T::Integer},
      {"display", "full_screen_x", 0, "1024", nullptr, T::Integer},
      {"display", "full_screen_y", 0, "768", nullptr, T::Integer},
      {"mouse", "mouse_present", 0, "true", nullptr, T::Boolean},
  };
  CheckFacts("xp-workstation.txt", cases, std::size(cases));
}

// Null reasons are kept as the report wrote them, so "N/A" and "N/A." stay distinct. An empty
// machine name is the string "", not a null. Error texts such as the WSAStartup failure are
// ordinary string values.
TEST(ReaderFacts, NullsCarryTheirReason) {
  const Expected cases[] = {
      {"system_bios", "bios_version", 0, nullptr, "N/A", T::String},
      {"processor", "speed_mhz", 0, nullptr, "N/A.", T::Integer},
      {"os_version", "name", 0, nullptr, "empty", T::String},
      {"os_version", "dbcs_user_exe_version", 0, nullptr, "open", T::Boolean},
      {"windows_network", "machine_name", 0, "", nullptr, T::String},
      {"boot_type", "boot_type", 0, nullptr, "left out", T::String},
      {"command", "version", 0, nullptr, "left out", T::String},
      {"directory", "temporary", 0, nullptr, "left out", T::String},
      {"host_error", "failure", 0, "WSAStartup() Error.", nullptr, T::String},
      {"winsock", "errors", 0, "Winsock Version Out Of Date Or Error", nullptr, T::String},
      {"drive", "errors", 'C', "Volume Information Error", nullptr, T::String},
      {"drive", "max_file_name_length", 'X', "12", nullptr, T::Integer},
      {"drive", "volume_name", 'Z', "RAMDISK", nullptr, T::String},
  };
  CheckFacts("hostile-machine.txt", cases, std::size(cases));
}

TEST(ReaderFacts, ListElementsAreNumberedInReportOrder) {
  const reader::Document doc = reader::Parse(reader_test::Golden("xp-workstation.txt"));
  // Facts is called without a verdict here, since only the order of the list elements matters.
  const std::vector<reader::Fact> facts = reader::Facts(doc, reader::CodePage());
  std::vector<std::string> flags;
  for (const reader::Fact& f : facts) {
    // Only the letter and the key are matched, which is enough to pick out drive C's flags.
    if (f.letter == 'C' && std::string(f.key) == "flags") {
      // index counts from 0 for each element of the list, in the order the lines appear, so it
      // must equal the number of flags collected so far.
      EXPECT_EQ(f.index, static_cast<int>(flags.size()));
      flags.push_back(f.value);
    }
  }
  ASSERT_GE(flags.size(), 2U);
  EXPECT_EQ(flags[0], "File Case Is Preserved.");
}

// Exactly the memory use, the up-time and the drive used, free and quota figures are volatile.
// Totals such as memory.total_physical_kb are not.
TEST(ReaderFacts, VolatileFactsAreThoseThatChangeEveryRun) {
  std::set<std::string> changing;
  for (const reader::KeyInfo& k : reader::FactKeys()) {
    if (k.isVolatile) {
      // Keys are compared as section.key, because the same key can appear in more than one
      // section.
      changing.insert(std::string(reader::SectionKey(k.kind)) + "." + k.key);
    }
  }
  const std::set<std::string> expected = {
      "memory.used_kb",        "memory.used_mb",       "memory.free_kb",      "memory.free_mb",
      "uptime.days",           "uptime.hours",         "uptime.minutes",      "uptime.seconds",
      "uptime.uptime_seconds", "drive.bytes_used_gb",  "drive.bytes_used_mb", "drive.bytes_free_gb",
      "drive.bytes_free_mb",   "drive.bytes_quota_gb", "drive.bytes_quota_mb"};
  EXPECT_EQ(changing, expected);
}

TEST(ReaderFacts, EveryKeyIsStable) {
  // A stable key uses only lower-case letters, digits and underscores, and so does its section
  // key.
  const std::regex stable("[a-z0-9_]+");
  std::set<std::string> seen;
  for (const reader::KeyInfo& k : reader::FactKeys()) {
    EXPECT_TRUE(std::regex_match(std::string(k.key), stable)) << k.key;
    EXPECT_TRUE(std::regex_match(std::string(reader::SectionKey(k.kind)), stable));
    // The insert fails on a second key of the same name in one section, so every section.key pair
    // must be unique.
    EXPECT_TRUE(seen.insert(std::string(reader::SectionKey(k.kind)) + "." + k.key).second)
        << "twice: " << k.key;
  }
  // The key table must hold more than 80 keys.
  EXPECT_GT(seen.size(), 80U);
}

}  // namespace
