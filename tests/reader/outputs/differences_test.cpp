// The facts two reports are compared by, and the differences between them:
// as diff writes them, as text and as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/outputs/differences.h"
#include "reader/outputs/json_writer.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"

namespace {

using reader_test::Lf;
using reader_test::Replaced;

// The facts of one report's bytes under the given options.
reader::ReportFacts Facts(const std::string& bytes, const reader::FactOptions& options) {
  return reader_test::FactsOf(bytes, options);
}

// Compares the old report's facts with the new ones and returns the differences as diff writes
// them, each line ending in a newline.
std::string DiffText(const std::string& old, const std::string& now,
                     const reader::FactOptions& options) {
  std::string out;
  reader::AppendDifferences(reader::Compare(Facts(old, options), Facts(now, options)), "", out);
  return out;
}

// The golden report's address line in the Local Host block, which the edits below match.
const std::string kLoopback = "\t\t (# 0) 127.0.0.1\r\n";

// The golden report's address line in the Local Machine block.
const std::string kLan = "\t\t (# 0) 192.168.1.20\r\n";

TEST(ReaderFactDiff, FactsListsAndFiles) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string twoAddresses =
      Replaced(xp, kLan, "\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n");
  // what names the case in failure messages; expected is the whole diff text, empty when nothing
  // differs.
  struct Case {
    const char* what;
    std::string old;
    std::string now;
    reader::FactOptions options;
    const char* expected;
  };
  // By the expected lines, + marks an added value, - a removed one and ~ a change shown as old ->
  // new; the first option brings in the up-time and the second the file's own properties, such as
  // line ends and notes.
  const Case cases[] = {
      {"the same report", xp, xp, {true, true}, ""},
      {"one address added is one +",
       xp,
       twoAddresses,
       {},
       "+ local_machine / addresses: \"10.0.0.7\"\n"},
      {"one address gone is one -",
       twoAddresses,
       xp,
       {},
       "- local_machine / addresses: \"10.0.0.7\"\n"},
      {"a reordered list is no change",
       twoAddresses,
       Replaced(xp, kLan, "\t\t (# 0) 10.0.0.7\r\n\t\t (# 1) 192.168.1.20\r\n"),
       {},
       ""},
      {"an address replaced",
       xp,
       Replaced(xp, kLoopback, "\t\t (# 0) 127.0.0.2\r\n"),
       {},
       "+ local_host / addresses: \"127.0.0.2\"\n- local_host / addresses: \"127.0.0.1\"\n"},
      {"a volume flag gone",
       xp,
       Replaced(xp, "\t\t Supports File-Based Compression.\r\n", ""),
       {},
       "- drive C: / flags: \"Supports File-Based Compression.\"\n"},
      {"an LF copy is the same machine", xp, Lf(xp), {}, ""},
      {"an LF copy with the files' properties",
       xp,
       Lf(xp),
       {false, true},
       "~ file / line_ends: \"CRLF\" -> \"LF\"\n+ file / notes: \"line ends: LF\"\n"},
      {"trailing data with the files' properties",
       xp,
       xp + "\x1A",
       {false, true},
       "+ file / notes: \"trailing data: 1 byte\"\n"},
      {"the up-time changes on every run",
       xp,
       Replaced(xp, "\t 0 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n",
                "\t 9 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n"),
       {},
       ""},
      {"the up-time when asked for",
       xp,
       Replaced(xp, "\t 0 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n",
                "\t 0 Days, 1 Hours, 2 Minutes, 4 Seconds \r\n"),
       {true, false},
       "~ uptime / seconds: 3 -> 4\n~ uptime / uptime_seconds: 3723 -> 3724\n"},
      {"drives match by letter",
       xp,
       Replaced(Replaced(xp, "\r\nDrive A:/ (Removable Disk) :\r\n", ""),
                "\r\nDrive D:/ (Cd-Rom Drive) :\r\n", "\r\nDrive D:/ (Removable Disk) :\r\n"),
       {},
       "~ drive D: / type: \"Cd-Rom Drive\" -> \"Removable Disk\"\n"
       "- drive A: / letter: \"A\"\n- drive A: / type: \"Removable Disk\"\n"},
      {"a fact and a figure",
       xp,
       Replaced(Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n"),
                "\t Total Physical Memory: 523760 KB / 511 MB\r\n",
                "\t Total Physical Memory: 1047536 KB / 1022 MB\r\n"),
       {},
       "~ processor / quantity: 1 -> 2\n"
       "~ memory / total_physical_kb: 523760 -> 1047536\n"
       "~ memory / total_physical_mb: 511 -> 1022\n"},
      // Cut in the middle of drive C: what came later is not missing, what
      // went before is still compared.
      {"a report cut short is compared up to its cut",
       xp,
       Replaced(xp.substr(0, xp.find("\t Serial Number : 1C2B-3A4D")), "\t File System: NTFS\r\n",
                "\t File System: FAT32\r\n"),
       {},
       "~ drive C: / file_system: \"NTFS\" -> \"FAT32\"\n"},
      {"an earlier report cut short", xp.substr(0, xp.find("- Boot Type")), xp, {}, ""},
  };
  // A list's order does not count, so a reordered list gives nothing while a replaced value gives
  // a + and a -; drives pair by letter, so a dropped drive lists each of its facts as removed; a
  // cut report is compared only up to its cut; and with the up-time on, one second more shows as 3
  // -> 4 and as 3723 -> 3724.
  for (const Case& c : cases) {
    EXPECT_EQ(DiffText(c.old, c.now, c.options), c.expected) << c.what;
  }
}

TEST(ReaderFactDiff, MachineNameAndFingerprint) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  EXPECT_EQ(Facts(xp, {}).machine, "WORKSTATION01");
  // The machine name comes from the report; its first 60 bytes hold none, which gives an empty
  // name.
  EXPECT_EQ(Facts(xp.substr(0, 60), {}).machine, "");
  const reader::FactOptions options;
  // Under default options the line ends do not count, so an LF copy has the same fingerprint,
  // while a changed quantity gives a different one.
  EXPECT_EQ(reader::Fingerprint(Facts(xp, options)), reader::Fingerprint(Facts(Lf(xp), options)));
  EXPECT_NE(reader::Fingerprint(Facts(xp, options)),
            reader::Fingerprint(
                Facts(Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n"), options)));
  // A file that is no report: by its status, never equal to a report's.
  EXPECT_EQ(reader::Fingerprint(Facts("", options)), reader::Fingerprint(Facts("", options)));
  // An empty file and a one-byte file are both no report, yet their fingerprints differ.
  EXPECT_NE(reader::Fingerprint(Facts("", options)), reader::Fingerprint(Facts("x", options)));
}

// Each difference as JSON: the place in its parts, the values in their own
// types, a null's reason beside it.
TEST(ReaderFactDiff, DifferencesAsJson) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // Three changes at once: a number raised, a value turned N/A and an address added.
  const std::string changed =
      Replaced(Replaced(Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n"),
                        "\t Bios Version : DELL   - 7 \r\n", "\t Bios Version : N/A \r\n"),
               "\t\t (# 0) 192.168.1.20\r\n", "\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n");
  std::string out;
  // A fresh JsonWriter for each difference gives one JSON object per line.
  for (const reader::Difference& d : reader::Compare(Facts(xp, {}), Facts(changed, {}))) {
    reader::JsonWriter w(out);
    reader::WriteDifference(w, d);
    out += '\n';
  }
  // The BIOS comes before the processor although the edits were made the other way round; the
  // quantity stays a number, the N/A value is null with N/A kept as its reason under after, and
  // the added address carries its index and no before.
  EXPECT_EQ(out,
            "{\"change\":\"changed\",\"section\":\"system_bios\",\"key\":\"bios_version\","
            "\"before\":\"DELL   - 7\",\"after\":null,\"null_reasons\":{\"after\":\"N/A\"}}\n"
            "{\"change\":\"changed\",\"section\":\"processor\",\"key\":\"quantity\",\"before\":1,"
            "\"after\":2}\n"
            "{\"change\":\"added\",\"section\":\"local_machine\",\"key\":\"addresses\","
            "\"index\":1,\"after\":\"10.0.0.7\"}\n");
  out.clear();
  const std::string noA = Replaced(xp, "\r\nDrive A:/ (Removable Disk) :\r\n", "");
  // With drive A removed, each of its facts comes as a removal of its own.
  for (const reader::Difference& d : reader::Compare(Facts(xp, {}), Facts(noA, {}))) {
    reader::JsonWriter w(out);
    reader::WriteDifference(w, d);
    out += '\n';
  }
  // A drive's difference carries its letter as a field of its own beside the section, and a
  // removal has only a before value.
  EXPECT_EQ(out,
            "{\"change\":\"removed\",\"section\":\"drive\",\"letter\":\"A\",\"key\":\"letter\","
            "\"before\":\"A\"}\n"
            "{\"change\":\"removed\",\"section\":\"drive\",\"letter\":\"A\",\"key\":\"type\","
            "\"before\":\"Removable Disk\"}\n");
}

}  // namespace
