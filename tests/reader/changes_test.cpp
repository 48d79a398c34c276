// The diff of facts between two reports, and the changes across two fleets.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "reader/changes.h"
#include "reader/codepage.h"
#include "reader/report.h"
#include "reader/status.h"
#include "tests/reader/golden.h"

namespace {

std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

std::string Lf(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

reader::ReportFacts Facts(const std::string& bytes, const reader::FactOptions& options) {
  const reader::Document doc = reader::Parse(bytes);
  reader::Verdict verdict = reader::Assess(doc);
  return reader::FactsOf(doc, reader::CodePage(), verdict, options);
}

std::string DiffText(const std::string& old, const std::string& now,
                     const reader::FactOptions& options) {
  std::string out;
  reader::AppendDifferences(reader::Compare(Facts(old, options), Facts(now, options)), "", out);
  return out;
}

const std::string kLoopback = "\t\t (# 0) 127.0.0.1\r\n";
const std::string kLan = "\t\t (# 0) 192.168.1.20\r\n";

TEST(ReaderFactDiff, FactsListsAndFiles) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string twoAddresses =
      Replaced(xp, kLan, "\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n");
  struct Case {
    const char* what;
    std::string old;
    std::string now;
    reader::FactOptions options;
    const char* expected;
  };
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
  for (const Case& c : cases) {
    EXPECT_EQ(DiffText(c.old, c.now, c.options), c.expected) << c.what;
  }
}

TEST(ReaderFactDiff, MachineNameAndFingerprint) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const reader::Document doc = reader::Parse(xp);
  EXPECT_EQ(reader::MachineName(doc, reader::CodePage()), "WORKSTATION01");
  EXPECT_EQ(reader::MachineName(reader::Parse(xp.substr(0, 60)), reader::CodePage()), "");
  const reader::FactOptions options;
  EXPECT_EQ(reader::Fingerprint(Facts(xp, options)), reader::Fingerprint(Facts(Lf(xp), options)));
  EXPECT_NE(reader::Fingerprint(Facts(xp, options)),
            reader::Fingerprint(
                Facts(Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n"), options)));
}

TEST(ReaderFactDiff, DifferencesAsJson) {
  const reader::Difference cases[] = {
      {reader::Difference::Kind::Changed, "processor / quantity", "1", "2"},
      {reader::Difference::Kind::Added, "local_host / addresses", "", "\"10.0.0.7\""},
      {reader::Difference::Kind::Removed, "Drive A: / type", "\"Removable Disk\"", ""},
  };
  std::string out;
  for (const auto& d : cases) {
    reader::AppendDifferenceJson(d, out);
    out += '\n';
  }
  EXPECT_EQ(out,
            "{\"change\":\"changed\",\"where\":\"processor / quantity\",\"before\":\"1\","
            "\"after\":\"2\"}\n"
            "{\"change\":\"added\",\"where\":\"local_host / addresses\","
            "\"after\":\"\\\"10.0.0.7\\\"\"}\n"
            "{\"change\":\"removed\",\"where\":\"Drive A: / type\","
            "\"before\":\"\\\"Removable Disk\\\"\"}\n");
}

// Two fleets held in memory: file name to bytes.
class Fleets {
 public:
  void Add(reader::FleetChanges::Side side, const std::string& file, const std::string& bytes) {
    files_[file] = bytes;
    const reader::Document doc = reader::Parse(bytes);
    const reader::Verdict verdict = reader::Assess(doc);
    reader::FleetReport report;
    report.file = file;
    report.machine = reader::MachineName(doc, reader::CodePage());
    report.fingerprint = reader::Fingerprint(reader::FactsOf(doc, reader::CodePage(), verdict, {}));
    if (!verdict.IsWhole()) {
      report.notWhole = reader::CheckLine(file, verdict);
    }
    changes_.Add(side, report);
  }
  // gone: a file that can no longer be read when it is read again.
  std::string Write(bool json, reader::FleetChanges::Outcome* outcome,
                    const std::string& gone = "") {
    std::string out;
    *outcome = changes_.Write(
        json,
        [this, &gone](const reader::FleetReport& report, reader::ReportFacts* facts) {
          if (report.file == gone) {
            return false;
          }
          *facts = Facts(files_.at(report.file), {});
          return true;
        },
        out, [] {});
    return out;
  }

 private:
  std::map<std::string, std::string> files_;
  reader::FleetChanges changes_;
};

std::string Named(const std::string& xp, const std::string& name) {
  return Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n",
                  "\t Machine Name : " + name + " \r\n");
}

TEST(ReaderFleetChanges, MatchedByMachineNameOrFileName) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string quantity2 = Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  const std::string noName = Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n", "");
  Fleets fleets;
  using S = reader::FleetChanges;
  fleets.Add(S::kOld, "old/a.txt", Named(xp, "PC-A"));
  fleets.Add(S::kOld, "old/b.txt", Named(xp, "PC-B"));
  fleets.Add(S::kOld, "old/gone.txt", Named(xp, "PC-GONE"));
  fleets.Add(S::kOld, "old/Anon.TXT", noName);
  fleets.Add(S::kOld, "old/twin1.txt", Named(xp, "TWIN"));
  fleets.Add(S::kOld, "old/twin2.txt", Named(xp, "TWIN"));
  // Renamed files, one machine name in other letters: matched by name.
  fleets.Add(S::kNew, "new/b-renamed.txt", Named(quantity2, "PC-B"));
  fleets.Add(S::kNew, "new/a-renamed.txt", Named(xp, "pc-a"));
  fleets.Add(S::kNew, "new/anon.txt",
             Replaced(noName, "\t Quantity : 1 \r\n", "\t Quantity : 4 \r\n"));
  fleets.Add(S::kNew, "new/twin1.txt", Named(xp, "TWIN"));
  fleets.Add(S::kNew, "new/twin2.txt", Named(quantity2, "TWIN"));
  fleets.Add(S::kNew, "new/fresh.txt", Named(xp, "PC-NEW"));
  reader::FleetChanges::Outcome outcome{};
  EXPECT_EQ(fleets.Write(false, &outcome),
            "+ machine PC-NEW: new/fresh.txt\n"
            "- machine PC-GONE: old/gone.txt\n"
            "~ machine PC-B: old/b.txt -> new/b-renamed.txt\n"
            "  ~ processor / quantity: 1 -> 2\n"
            "~ machine pc-a: old/a.txt -> new/a-renamed.txt\n"
            "  ~ windows_network / machine_name: \"PC-A\" -> \"pc-a\"\n"
            "~ machine anon.txt: old/Anon.TXT -> new/anon.txt (matched by file name: machine name "
            "missing)\n"
            "  ! old/Anon.TXT: partial: missing Windows Network / Machine Name (compared up to "
            "its cut)\n"
            "  ! new/anon.txt: partial: missing Windows Network / Machine Name (compared up to "
            "its cut)\n"
            "  ~ processor / quantity: 1 -> 4\n"
            "~ machine TWIN: old/twin2.txt -> new/twin2.txt (matched by file name: machine name "
            "repeated)\n"
            "  ~ processor / quantity: 1 -> 2\n"
            "unchanged 1, changed 4, added 1, removed 1, not whole 1\n");
  EXPECT_EQ(outcome, reader::FleetChanges::kChanged);
}

TEST(ReaderFleetChanges, JsonLinesAndNothingChanged) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  Fleets fleets;
  fleets.Add(reader::FleetChanges::kOld, "old/pc.txt", xp);
  fleets.Add(reader::FleetChanges::kNew, "new/pc.txt", Lf(xp));
  reader::FleetChanges::Outcome outcome{};
  EXPECT_EQ(fleets.Write(true, &outcome),
            "{\"machine\":\"WORKSTATION01\",\"state\":\"unchanged\",\"matched_by\":\"machine "
            "name\",\"old\":{\"file\":\"old/pc.txt\",\"whole\":true},\"new\":{\"file\":\"new/"
            "pc.txt\",\"whole\":true},\"changes\":[]}\n"
            "{\"unchanged\":1,\"changed\":0,\"added\":0,\"removed\":0,\"not_whole\":0,"
            "\"not_compared\":0}\n");
  EXPECT_EQ(outcome, reader::FleetChanges::kNothingChanged);
}

// A report that changed between the two readings (removed, or no longer
// readable) is not compared: never counted as unchanged.
TEST(ReaderFleetChanges, APairThatCannotBeReadAgainIsNotCompared) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string quantity2 = Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  for (const bool json : {false, true}) {
    Fleets fleets;
    fleets.Add(reader::FleetChanges::kOld, "old/pc.txt", xp);
    fleets.Add(reader::FleetChanges::kNew, "new/pc.txt", quantity2);
    reader::FleetChanges::Outcome outcome{};
    EXPECT_EQ(fleets.Write(json, &outcome, "new/pc.txt"),
              json ? "{\"machine\":\"WORKSTATION01\",\"state\":\"not compared\",\"matched_by\":"
                     "\"machine name\",\"old\":{\"file\":\"old/pc.txt\",\"whole\":true},\"new\":{"
                     "\"file\":\"new/pc.txt\",\"whole\":true},\"changes\":[]}\n"
                     "{\"unchanged\":0,\"changed\":0,\"added\":0,\"removed\":0,\"not_whole\":0,"
                     "\"not_compared\":1}\n"
                   : "! machine WORKSTATION01: old/pc.txt -> new/pc.txt (not compared: a report "
                     "could not be read again)\n"
                     "unchanged 0, changed 0, added 0, removed 0, not whole 0, not compared 1\n");
    EXPECT_EQ(outcome, reader::FleetChanges::kNotCompared);
  }
}

}  // namespace
