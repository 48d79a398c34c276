// The diff of facts between two reports, and the changes across two fleets.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "reader/codepage.h"
#include "reader/fleet/changes.h"
#include "reader/fleet/match.h"
#include "reader/load.h"
#include "reader/outputs/differences.h"
#include "reader/page.h"
#include "reader/report.h"
#include "reader/status.h"
#include "tests/reader/golden.h"
#include "tests/support/report_json.h"

namespace {

// Replaces only the first occurrence of from. Where from is absent it records a non-fatal failure
// naming the missing text and returns the bytes unchanged. The test then runs on, and its own
// expectation fails too. For example, Replaced("a\r\nb", "\r\n", "") gives "ab".
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

// Drops every CR byte wherever it stands, not only one before an LF. A CRLF report becomes its LF
// copy, and a lone CR is removed as well.
std::string Lf(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

// Loads the bytes with no file name and reduces them to facts under the given options. It is the
// one way the tests turn bytes into the facts that Compare and Fingerprint take.
reader::ReportFacts Facts(const std::string& bytes, const reader::FactOptions& options) {
  return reader::FactsOf(reader::LoadReport(bytes), options);
}

// Compares the old facts with the new ones and appends each difference as a line to out. The empty
// prefix leaves the lines flush left. No difference gives "", which is what the unchanged cases
// expect.
std::string DiffText(const std::string& old, const std::string& now,
                     const reader::FactOptions& options) {
  std::string out;
  reader::AppendDifferences(reader::Compare(Facts(old, options), Facts(now, options)), "", out);
  return out;
}

// Exact lines of the golden report that the cases search for. If the golden file's text differs,
// Replaced reports the failure first.
const std::string kLoopback = "\t\t (# 0) 127.0.0.1\r\n";
const std::string kLan = "\t\t (# 0) 192.168.1.20\r\n";

TEST(ReaderFactDiff, FactsListsAndFiles) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // Adds a second address right after the LAN address, so the list grows from one entry to two.
  const std::string twoAddresses =
      Replaced(xp, kLan, "\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n");
  // One comparison: two reports, the fact options and the diff text expected. As the cases show,
  // an options value of {true, false} brings in up-time facts and {false, true} brings in the
  // file's own properties.
  struct Case {
    const char* what;
    std::string old;
    std::string now;
    reader::FactOptions options;
    const char* expected;
  };
  // Order in the expected text matters. In "an address replaced" the + line precedes the - line,
  // and in "drives match by letter" the ~ line for D: precedes A:'s - lines.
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
  // Each case's description is attached to its failure, so a mismatch names the case that broke.
  for (const Case& c : cases) {
    EXPECT_EQ(DiffText(c.old, c.now, c.options), c.expected) << c.what;
  }
}

TEST(ReaderFactDiff, MachineNameAndFingerprint) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  EXPECT_EQ(Facts(xp, {}).machine, "WORKSTATION01");
  // The first 60 bytes hold no machine name line, so the machine comes out as the empty string
  // rather than a failure.
  EXPECT_EQ(Facts(xp.substr(0, 60), {}).machine, "");
  const reader::FactOptions options;
  // With default options the fingerprint ignores line ends: the CRLF golden and its LF copy
  // fingerprint alike. A one-fact change, quantity 1 to 2, makes the fingerprints differ.
  EXPECT_EQ(reader::Fingerprint(Facts(xp, options)), reader::Fingerprint(Facts(Lf(xp), options)));
  EXPECT_NE(reader::Fingerprint(Facts(xp, options)),
            reader::Fingerprint(
                Facts(Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n"), options)));
  // A file that is no report: by its status, never equal to a report's.
  EXPECT_EQ(reader::Fingerprint(Facts("", options)), reader::Fingerprint(Facts("", options)));
  // Neither "" nor "x" is a report, yet they fingerprint differently. The load status, empty file
  // against not a report, takes part in the fingerprint.
  EXPECT_NE(reader::Fingerprint(Facts("", options)), reader::Fingerprint(Facts("x", options)));
}

// Each difference as JSON: the place in its parts, the values in their own
// types, a null's reason beside it.
TEST(ReaderFactDiff, DifferencesAsJson) {
  // Three edits at once: a processor quantity, a BIOS version turned to N/A, and a second address.
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string changed =
      Replaced(Replaced(Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n"),
                        "\t Bios Version : DELL   - 7 \r\n", "\t Bios Version : N/A \r\n"),
               "\t\t (# 0) 192.168.1.20\r\n", "\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n");
  std::string out;
  // A fresh JsonWriter on the same string for each difference, followed by a newline, yields one
  // JSON object per line.
  for (const reader::Difference& d : reader::Compare(Facts(xp, {}), Facts(changed, {}))) {
    reader::JsonWriter w(out);
    reader::WriteDifference(w, d);
    out += '\n';
  }
  // The differences come out in the report's order (BIOS, processor, then addresses), not the
  // order of the edits. "N/A" becomes null, with its reason under null_reasons. The added address
  // carries its list index, 1.
  EXPECT_EQ(out,
            "{\"change\":\"changed\",\"section\":\"system_bios\",\"key\":\"bios_version\","
            "\"before\":\"DELL   - 7\",\"after\":null,\"null_reasons\":{\"after\":\"N/A\"}}\n"
            "{\"change\":\"changed\",\"section\":\"processor\",\"key\":\"quantity\",\"before\":1,"
            "\"after\":2}\n"
            "{\"change\":\"added\",\"section\":\"local_machine\",\"key\":\"addresses\","
            "\"index\":1,\"after\":\"10.0.0.7\"}\n");
  out.clear();
  // The header line is replaced by a bare "\r\n", so one line break stays between the neighbouring
  // sections.
  const std::string noA = Replaced(xp, "\r\nDrive A:/ (Removable Disk) :\r\n", "\r\n");
  // A removed drive is keyed by its letter in the JSON, and each of its facts is its own removed
  // line.
  for (const reader::Difference& d : reader::Compare(Facts(xp, {}), Facts(noA, {}))) {
    reader::JsonWriter w(out);
    reader::WriteDifference(w, d);
    out += '\n';
  }
  EXPECT_EQ(out,
            "{\"change\":\"removed\",\"section\":\"drive\",\"letter\":\"A\",\"key\":\"letter\","
            "\"before\":\"A\"}\n"
            "{\"change\":\"removed\",\"section\":\"drive\",\"letter\":\"A\",\"key\":\"type\","
            "\"before\":\"Removable Disk\"}\n");
}

// Two fleets held in memory: each side's files, their path and bytes.
class Fleets {
 public:
  using Side = reader::FleetChanges::Side;
  // relative: the file's path below the argument it came from (position).
  void Add(Side side, const std::string& file, const std::string& bytes,
           const std::string& relative = "", std::size_t position = 0) {
    // Keeps the bytes by file name, so Write's second reading finds them. Rewrite can change them
    // between Add and Write.
    files_[file] = bytes;
    const reader::LoadedReport report = reader::LoadReport(bytes, file);
    // The relative path defaults to the file name after its first slash. Pairing by path compares
    // these relative paths, not the full names under old/ and new/.
    changes_.Add(side, reader::FleetReportOf(report, reader::FactsOf(report, {}), position,
                                             relative.empty() ? Base(file) : relative));
  }
  // The bytes a file holds when it is read again.
  void Rewrite(const std::string& file, const std::string& bytes) { files_[file] = bytes; }
  // WriteChanges reads each paired report again through the lambda, which looks the file up in
  // files_. std::map::at throws if Write meets a file name that was never added.
  std::string Write(bool json, reader::ChangesOutcome* outcome) {
    std::string out;
    *outcome = reader::WriteChanges(
        changes_, json,
        [this](const reader::FleetReport& report) { return Facts(files_.at(report.file), {}); },
        out, [] {});
    return out;
  }
  const reader::FleetChanges& Changes() const { return changes_; }

 private:
  // The text after the first '/'. "old/a.txt" gives "a.txt". With no slash, find yields npos, npos
  // + 1 wraps to 0, and the whole name is kept.
  static std::string Base(const std::string& file) { return file.substr(file.find('/') + 1); }
  std::map<std::string, std::string> files_;
  reader::FleetChanges changes_;
};

// Renames the golden workstation by replacing its machine name line. The test fails if that exact
// line is absent.
std::string Named(const std::string& xp, const std::string& name) {
  return Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n",
                  "\t Machine Name : " + name + " \r\n");
}

TEST(ReaderFleetChanges, MatchedByMachineNameOrPath) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string quantity2 = Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  // Removing the machine name line makes the report partial, and it can then be paired only by
  // path.
  const std::string noName = Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n", "");
  Fleets fleets;
  using S = reader::FleetChanges;
  fleets.Add(S::kOld, "old/a.txt", Named(xp, "PC-A"));
  fleets.Add(S::kOld, "old/b.txt", Named(xp, "PC-B"));
  fleets.Add(S::kOld, "old/gone.txt", Named(xp, "PC-GONE"));
  // Its relative path "Anon.TXT" differs from the new side's "anon.txt" only in case. The expected
  // output still pairs them by path.
  fleets.Add(S::kOld, "old/Anon.TXT", noName);
  // Two old reports share the name TWIN, as do two new ones. A repeated name forces pairing by
  // path: twin1 pairs unchanged, twin2 shows its quantity change.
  fleets.Add(S::kOld, "old/twin1.txt", Named(xp, "TWIN"));
  fleets.Add(S::kOld, "old/twin2.txt", Named(xp, "TWIN"));
  // Renamed files, one machine name in other letters: matched by name.
  fleets.Add(S::kNew, "new/b-renamed.txt", Named(quantity2, "PC-B"));
  // "pc-a" differs from "PC-A" only in case. The expected output pairs them by name and shows the
  // renaming as a fact change.
  fleets.Add(S::kNew, "new/a-renamed.txt", Named(xp, "pc-a"));
  fleets.Add(S::kNew, "new/anon.txt",
             Replaced(noName, "\t Quantity : 1 \r\n", "\t Quantity : 4 \r\n"));
  fleets.Add(S::kNew, "new/twin1.txt", Named(xp, "TWIN"));
  fleets.Add(S::kNew, "new/twin2.txt", Named(quantity2, "TWIN"));
  fleets.Add(S::kNew, "new/fresh.txt", Named(xp, "PC-NEW"));
  reader::ChangesOutcome outcome{};
  // Expected order: added, removed, then changed pairs. The summary counts the twin1 pair as
  // unchanged 1. The Anon pair counts once under not whole 1, though both of its sides are
  // partial.
  EXPECT_EQ(fleets.Write(false, &outcome),
            "+ machine PC-NEW: new/fresh.txt\n"
            "- machine PC-GONE: old/gone.txt\n"
            "~ machine PC-B: old/b.txt -> new/b-renamed.txt\n"
            "  ~ processor / quantity: 1 -> 2\n"
            "~ machine pc-a: old/a.txt -> new/a-renamed.txt\n"
            "  ~ windows_network / machine_name: \"PC-A\" -> \"pc-a\"\n"
            "~ machine anon.txt: old/Anon.TXT -> new/anon.txt (matched by path: no machine name)\n"
            "  ! old/Anon.TXT: partial: missing Windows Network / Machine Name (compared up to "
            "its cut)\n"
            "  ! new/anon.txt: partial: missing Windows Network / Machine Name (compared up to "
            "its cut)\n"
            "  ~ processor / quantity: 1 -> 4\n"
            "~ machine TWIN: old/twin2.txt -> new/twin2.txt (matched by path: machine name "
            "repeated)\n"
            "  ~ processor / quantity: 1 -> 2\n"
            "unchanged 1, changed 4, added 1, removed 1, not whole 1\n");
  // Any change, addition or removal makes the outcome kChanged.
  EXPECT_EQ(outcome, reader::ChangesOutcome::kChanged);
}

// The matcher's rule on the cases users meet: a name repeated across site
// folders, reports of one name that swapped files, a failed run's empty file.
TEST(ReaderFleetChanges, OneRuleForEveryPair) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string pc1 = Named(xp, "PC1");
  const std::string pc1Two = Replaced(pc1, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  using S = reader::FleetChanges;
  // An empty relative path makes Fleets::Add fall back to the file name after its first slash.
  struct File {
    S::Side side;
    std::string name;
    std::string bytes;
    std::string relative;
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    const char* expected;
    reader::ChangesOutcome outcome;
  };
  // Each case lists every file of both fleets, the text expected and the outcome. The outcome
  // differs from the text only where a not-whole file leaves every pair unchanged.
  const Case cases[] = {
      {"one name in two site folders on each side: by their paths",
       {{S::kOld, "old/north/PC1.txt", pc1, "north/PC1.txt"},
        {S::kOld, "old/south/PC1.txt", pc1, "south/PC1.txt"},
        {S::kNew, "new/north/PC1.txt", pc1, "north/PC1.txt"},
        {S::kNew, "new/south/PC1.txt", pc1, "south/PC1.txt"}},
       "unchanged 2, changed 0, added 0, removed 0, not whole 0\n",
       reader::ChangesOutcome::kNothingChanged},
      {"one name twice, no path in common: never paired by order",
       {{S::kOld, "old/a.txt", pc1, ""},
        {S::kOld, "old/b.txt", pc1Two, ""},
        {S::kNew, "new/c.txt", pc1Two, ""},
        {S::kNew, "new/d.txt", pc1, ""}},
       "+ machine PC1: new/c.txt\n+ machine PC1: new/d.txt\n- machine PC1: old/a.txt\n"
       "- machine PC1: old/b.txt\n"
       "unchanged 0, changed 0, added 2, removed 2, not whole 0\n",
       reader::ChangesOutcome::kChanged},
      {"one name once on one side, twice on the other, no path in common",
       {{S::kOld, "old/a.txt", pc1, ""},
        {S::kNew, "new/b.txt", pc1, ""},
        {S::kNew, "new/c.txt", pc1Two, ""}},
       "+ machine PC1: new/b.txt\n+ machine PC1: new/c.txt\n- machine PC1: old/a.txt\n"
       "unchanged 0, changed 0, added 2, removed 1, not whole 0\n",
       reader::ChangesOutcome::kChanged},
      {"the same, with one path in common: that pair, and the other added",
       {{S::kOld, "old/a.txt", pc1, ""},
        {S::kNew, "new/a.txt", pc1Two, ""},
        {S::kNew, "new/c.txt", pc1, ""}},
       "+ machine PC1: new/c.txt\n"
       "~ machine PC1: old/a.txt -> new/a.txt (matched by path: machine name repeated)\n"
       "  ~ processor / quantity: 1 -> 2\n"
       "unchanged 0, changed 1, added 1, removed 0, not whole 0\n",
       reader::ChangesOutcome::kChanged},
      {"an empty file where a report was: paired by its path, named by the other side",
       {{S::kOld, "old/c.txt", Named(xp, "PCC"), ""}, {S::kNew, "new/c.txt", "", ""}},
       "! machine PCC: old/c.txt -> new/c.txt (matched by path: no machine name)\n"
       "  ! new/c.txt: not a report: empty file\n"
       "unchanged 1, changed 0, added 0, removed 0, not whole 1\n",
       reader::ChangesOutcome::kChanged},
      {"a file that is no report on the old side",
       {{S::kOld, "old/c.txt", "hello\r\n", ""}, {S::kNew, "new/c.txt", Named(xp, "PCC"), ""}},
       "! machine PCC: old/c.txt -> new/c.txt (matched by path: no machine name)\n"
       "  ! old/c.txt: not a report: does not begin as a report does (an empty line, then "
       "\"- System Bios : \")\n"
       "unchanged 1, changed 0, added 0, removed 0, not whole 1\n",
       reader::ChangesOutcome::kChanged},
      {"an empty file nothing pairs with: under its file name",
       {{S::kOld, "old/c.txt", pc1, ""}, {S::kNew, "new/d.txt", "", ""}},
       "+ machine d.txt: new/d.txt\n  ! new/d.txt: not a report: empty file\n"
       "- machine PC1: old/c.txt\n"
       "unchanged 0, changed 0, added 1, removed 1, not whole 1\n",
       reader::ChangesOutcome::kChanged},
  };
  // A fresh Fleets for each case, so no file or pairing carries over from the case before.
  for (const Case& c : cases) {
    Fleets fleets;
    for (const File& f : c.files) {
      fleets.Add(f.side, f.name, f.bytes, f.relative);
    }
    reader::ChangesOutcome outcome{};
    EXPECT_EQ(fleets.Write(false, &outcome), c.expected) << c.what;
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

TEST(ReaderFleetChanges, JsonLinesNameHowEachPairWasMatched) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  Fleets fleets;
  // Both new reports are compared against old ones of the same relative path: pc.txt by name,
  // c.txt by path.
  fleets.Add(reader::FleetChanges::kOld, "old/pc.txt", xp);
  fleets.Add(reader::FleetChanges::kOld, "old/c.txt", Named(xp, "PCC"));
  fleets.Add(reader::FleetChanges::kNew, "new/pc.txt", Lf(xp));
  // The empty new file still pairs with old/c.txt. The pair shows as unchanged with no changes,
  // but the outcome is kChanged because one side is not whole.
  fleets.Add(reader::FleetChanges::kNew, "new/c.txt", "");
  reader::ChangesOutcome outcome{};
  // The path field reads "0/c.txt": the default position 0 and the relative path c.txt.
  EXPECT_EQ(fleets.Write(true, &outcome),
            "{\"machine\":\"WORKSTATION01\",\"state\":\"unchanged\",\"matched_by\":\"machine "
            "name\",\"old\":{\"file\":\"old/pc.txt\",\"whole\":true},\"new\":{\"file\":\"new/"
            "pc.txt\",\"whole\":true},\"changes\":[]}\n"
            "{\"machine\":\"PCC\",\"state\":\"unchanged\",\"matched_by\":\"path\",\"because\":"
            "\"no machine name\",\"path\":\"0/c.txt\",\"old\":{\"file\":\"old/c.txt\",\"whole\":"
            "true},\"new\":{\"file\":\"new/c.txt\",\"whole\":false,\"check\":\"new/c.txt: not a "
            "report: empty file\"},\"changes\":[]}\n"
            "{\"unchanged\":2,\"changed\":0,\"added\":0,\"removed\":0,\"not_whole\":1,"
            "\"changed_while_read\":0}\n");
  EXPECT_EQ(outcome, reader::ChangesOutcome::kChanged);
}

// A file that no longer holds at its second reading what the pairing saw,
// or is gone, makes its machine "changed while read": never unchanged.
TEST(ReaderFleetChanges, AFileThatChangesBetweenItsReadingsIsChangedWhileRead) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string quantity2 = Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  const std::string quantity4 = Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 4 \r\n");
  // The second reading sees either a different report, quantity 4 where pairing saw 2, or a string
  // with no bytes. Both end as changed while read.
  for (const std::string& later : {quantity4, std::string()}) {
    // The text and JSON writers are checked alike for each later content.
    for (const bool json : {false, true}) {
      Fleets fleets;
      fleets.Add(reader::FleetChanges::kOld, "old/pc.txt", xp);
      fleets.Add(reader::FleetChanges::kNew, "new/pc.txt", quantity2);
      // Pairing saw quantity 2 at Add. Only Write's reading gets the rewritten bytes.
      fleets.Rewrite("new/pc.txt", later);
      reader::ChangesOutcome outcome{};
      // The machine is counted only under changed while read. No fact change is listed: the
      // changes array stays empty.
      EXPECT_EQ(fleets.Write(json, &outcome),
                json ? "{\"machine\":\"WORKSTATION01\",\"state\":\"changed while read\","
                       "\"matched_by\":\"machine name\",\"file_changed_while_read\":\"new/pc.txt\","
                       "\"old\":{\"file\":\"old/pc.txt\",\"whole\":true},\"new\":{\"file\":\"new/"
                       "pc.txt\",\"whole\":true},\"changes\":[]}\n"
                       "{\"unchanged\":0,\"changed\":0,\"added\":0,\"removed\":0,\"not_whole\":0,"
                       "\"changed_while_read\":1}\n"
                     : "! machine WORKSTATION01: old/pc.txt -> new/pc.txt (changed while read: "
                       "new/pc.txt)\n"
                       "unchanged 0, changed 0, added 0, removed 0, not whole 0, changed while "
                       "read 1\n");
      // This outcome wins over kChanged, even though the quantity also differs from the old side.
      EXPECT_EQ(outcome, reader::ChangesOutcome::kChangedWhileRead);
    }
  }
}

// The page and changes pair with the one matcher: for generated fleets of
// repeated names, missing names and renamed files, the page's counts of
// machines added, removed, changed and unchanged are those of changes.
TEST(ReaderFleetChanges, ThePageCountsWhatChangesCounts) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // "pc2" differs from "PC2" only in case, and "" stands for a report with no machine name line.
  // Between them they give folded duplicates and nameless reports.
  const std::string names[] = {"PC1", "PC2", "pc2", "PC3", ""};
  // A fixed seed makes all 40 rounds the same on every run, so a failure repeats.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    Fleets fleets;
    reader::FleetPage page;
    page.ExpectPrevious();
    std::map<std::string, std::string> files;
    for (const auto side : {reader::FleetChanges::kOld, reader::FleetChanges::kNew}) {
      // From 0 to 5 files on each side, so empty fleets and one-sided fleets occur too.
      const int count = static_cast<int>(random() % 6);
      for (int i = 0; i < count; ++i) {
        const std::string& name = names[random() % std::size(names)];
        // One file in five is empty. The rest are named, or nameless when the drawn name is "".
        std::string bytes = random() % 5 == 0 ? std::string()
                            : name.empty()
                                ? Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n", "")
                                : Named(xp, name);
        // Half of the non-empty files get a second processor, so pairs of one name can differ.
        if (!bytes.empty() && random() % 2 == 0) {
          bytes = Replaced(bytes, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
        }
        // Only four relative paths exist, so paths repeat within a side and across sides. The
        // index i keeps each full name distinct; for example, i = 2 with relative "3.txt" gives
        // "new/2/3.txt".
        const std::string relative = std::to_string(random() % 4) + ".txt";
        const std::string file = (side == reader::FleetChanges::kOld ? "old/" : "new/") +
                                 std::to_string(i) + "/" + relative;
        files[file] = bytes;
        fleets.Add(side, file, bytes, relative);
        const reader::LoadedReport report = reader::LoadReport(bytes, file);
        // Built the same way Fleets::Add builds its report, with position 0, so the page and
        // changes pair the same inputs.
        reader::FleetReport remembered =
            reader::FleetReportOf(report, reader::FactsOf(report, {}), 0, relative);
        if (side == reader::FleetChanges::kOld) {
          // Old reports are the page's previous run. New ones are added with their view, as a
          // current report would be.
          page.AddPrevious(std::move(remembered));
        } else {
          page.Add(reader::ViewOf(report), std::move(remembered));
        }
      }
    }
    // One read function serves both, so the page and changes see the same second reading of every
    // file.
    const auto read = [&files](const reader::FleetReport& report) {
      return Facts(files.at(report.file), {});
    };
    std::string out;
    reader::ChangesOutcome outcome{};
    reader::WriteChanges(fleets.Changes(), true, read, out, [] {});
    // The summary is the last JSON line. rfind('{') finds its opening brace because the summary
    // object holds no nested object.
    const reader_test::Json counts = reader_test::Json::parse(out.substr(out.rfind('{')));
    const reader_test::Json previous =
        reader_test::Json::parse(page.Island(read))["summary"]["previous"];
    // The full changes output is attached, so a mismatch shows the round's fleets.
    EXPECT_EQ(previous["added"].size(), counts["added"]) << out;
    EXPECT_EQ(previous["removed"].size(), counts["removed"]) << out;
    EXPECT_EQ(previous["changed"], counts["changed"]) << out;
    EXPECT_EQ(previous["unchanged"], counts["unchanged"]) << out;
    (void)outcome;
  }
}

}  // namespace
