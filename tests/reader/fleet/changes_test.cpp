// The changes across two fleets: the one matcher's pairs, each machine's
// outcome as changes writes it, and the page counting what changes counts.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "reader/fleet/changes.h"
#include "reader/fleet/compare.h"
#include "reader/load.h"
#include "reader/page/model.h"
#include "reader/page/page.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::FactsOf;
using reader_test::Lf;
using reader_test::Named;
using reader_test::Replaced;

// Facts from a report's bytes with the given options; the second reading that WriteChanges asks
// for goes through it.
reader::ReportFacts Facts(const std::string& bytes, const reader::FactOptions& options) {
  return reader_test::FactsOf(bytes, options);
}

// Two fleets held in memory: each side's files, their path and bytes.
class Fleets {
 public:
  using Side = reader::FleetChanges::Side;
  // relative: the file's path below the argument it came from (position).
  void Add(Side side, const std::string& file, const std::string& bytes,
           const std::string& relative = "", std::size_t position = 0) {
    // files_ keeps the bytes for the second reading, while the report given to changes_ below is
    // built now; a later Rewrite therefore makes the two readings disagree.
    files_[file] = bytes;
    const reader::LoadedReport report = reader::LoadReport(bytes, file);
    // An empty relative falls back to Base, so old/a.txt and new/a.txt both get a.txt and can pair
    // by path; position records which argument the file came from.
    changes_.Add(side, reader::FleetReportOf(report, reader::FactsOf(report, {}), position,
                                             relative.empty() ? Base(file) : relative));
  }
  // The bytes a file holds when it is read again.
  void Rewrite(const std::string& file, const std::string& bytes) { files_[file] = bytes; }
  // WriteChanges appends to out and returns the outcome. Its reader callback looks each report's
  // file up in files_, where at throws for a file never added. The last argument is a callback
  // that does nothing here.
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
  // The path after the first '/': old/a.txt gives a.txt. With no '/', find returns npos, npos + 1
  // wraps to 0, and the whole name is kept.
  static std::string Base(const std::string& file) { return file.substr(file.find('/') + 1); }
  std::map<std::string, std::string> files_;
  reader::FleetChanges changes_;
};

// Pairs come by machine name with letter case ignored (PC-A with pc-a). They fall back to path
// when a report has no name or the name repeats on a side. Unchanged 1 is twin1; changed 4 are
// PC-B, pc-a, anon and TWIN's second file. Not whole 1 counts the anon pair once, though both its
// files are partial.
TEST(ReaderFleetChanges, MatchedByMachineNameOrPath) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string quantity2 = Replaced(xp, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  const std::string noName = Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n", "");
  Fleets fleets;
  using S = reader::FleetChanges;
  fleets.Add(S::kOld, "old/a.txt", Named(xp, "PC-A"));
  fleets.Add(S::kOld, "old/b.txt", Named(xp, "PC-B"));
  fleets.Add(S::kOld, "old/gone.txt", Named(xp, "PC-GONE"));
  // Its relative Anon.TXT pairs with the new side's anon.txt, so the path match ignores case as
  // well.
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
  reader::ChangesOutcome outcome{};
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
  EXPECT_EQ(outcome, reader::ChangesOutcome::kChanged);
}

// The matcher's rule on the cases users meet: a name repeated across site
// folders, reports of one name that swapped files, a failed run's empty file.
TEST(ReaderFleetChanges, OneRuleForEveryPair) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // pc1 and pc1Two differ only in the processor quantity, so a pair of them is changed and a pair
  // of equals unchanged.
  const std::string pc1 = Named(xp, "PC1");
  const std::string pc1Two = Replaced(pc1, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
  using S = reader::FleetChanges;
  // One file to add; an empty relative lets Add fall back to the name after its first folder.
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
  // With one name repeated, only a shared path makes a pair. The empty new/c.txt pairs by path
  // with old/c.txt and takes PCC from it. It counts as unchanged and not whole, yet the outcome is
  // kChanged with nothing added, removed or changed, so a report that is not whole is enough for
  // it. An unpaired empty file is named by its file name, d.txt.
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
  // A fresh Fleets for each case, so no file of one case reaches the next.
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

// One JSON object per machine, then a summary object. The LF copy of the report stays unchanged
// beside the CR LF one, so line ends alone are no change. A path match's path joins position and
// relative: 0 and c.txt give 0/c.txt.
TEST(ReaderFleetChanges, JsonLinesNameHowEachPairWasMatched) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  Fleets fleets;
  fleets.Add(reader::FleetChanges::kOld, "old/pc.txt", xp);
  fleets.Add(reader::FleetChanges::kOld, "old/c.txt", Named(xp, "PCC"));
  fleets.Add(reader::FleetChanges::kNew, "new/pc.txt", Lf(xp));
  fleets.Add(reader::FleetChanges::kNew, "new/c.txt", "");
  reader::ChangesOutcome outcome{};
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
  // later is what the new file holds at its second reading: a third quantity, or nothing. Either
  // way the pair is changed while read rather than changed. The new side still shows whole, as the
  // first reading found it, and not whole stays 0.
  for (const std::string& later : {quantity4, std::string()}) {
    for (const bool json : {false, true}) {
      Fleets fleets;
      fleets.Add(reader::FleetChanges::kOld, "old/pc.txt", xp);
      fleets.Add(reader::FleetChanges::kNew, "new/pc.txt", quantity2);
      // Only files_ changes, so the pairing keeps quantity 2 while the second reading sees later.
      fleets.Rewrite("new/pc.txt", later);
      reader::ChangesOutcome outcome{};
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
      EXPECT_EQ(outcome, reader::ChangesOutcome::kChangedWhileRead);
    }
  }
}

// The page and changes pair with the one matcher: for generated fleets of
// repeated names, names in other letters' case, missing names, empty files
// and renamed files, the page's counts of machines added, removed, changed
// and unchanged are those of changes.
TEST(ReaderFleetChanges, ThePageCountsWhatChangesCounts) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // PC2 and pc2 differ only in case; the empty name stands for a report whose machine-name line is
  // removed.
  const std::string names[] = {"PC1", "PC2", "pc2", "PC3", ""};
  // A fixed seed of 7, so the 60 rounds are the same on every run.
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    Fleets fleets;
    reader::FleetPage page;
    page.ExpectPrevious();
    std::map<std::string, std::string> files;
    for (const auto side : {reader::FleetChanges::kOld, reader::FleetChanges::kNew}) {
      // Zero to five files a side, so either side can be empty.
      const int count = static_cast<int>(random() % 6);
      for (int i = 0; i < count; ++i) {
        const std::string& name = names[random() % std::size(names)];
        // About one file in five is empty; the rest carry the chosen name, or no machine-name line
        // for the empty one.
        std::string bytes = random() % 5 == 0 ? std::string()
                            : name.empty()
                                ? Replaced(xp, "\t Machine Name : WORKSTATION01 \r\n", "")
                                : Named(xp, name);
        if (!bytes.empty() && random() % 2 == 0) {
          bytes = Replaced(bytes, "\t Quantity : 1 \r\n", "\t Quantity : 2 \r\n");
        }
        // The file's path below the argument it came from, and which one.
        const std::string relative = std::to_string(random() % 4) + ".txt";
        // Relatives are drawn from four names and positions from two, so paths repeat across files
        // and arguments; the i folder keeps each file's path distinct on its side.
        const std::size_t position = random() % 2;
        const std::string file = (side == reader::FleetChanges::kOld ? "old/" : "new/") +
                                 std::to_string(i) + "/" + relative;
        // The test's own copy of the bytes, because Fleets keeps files_ private; read below looks
        // reports up here.
        files[file] = bytes;
        fleets.Add(side, file, bytes, relative, position);
        const reader::LoadedReport report = reader::LoadReport(bytes, file);
        // Each report also goes to the page: the old side as its previous fleet, which
        // ExpectPrevious above prepares for, and the new side with its view.
        reader::FleetReport remembered =
            reader::FleetReportOf(report, reader::FactsOf(report, {}), position, relative);
        if (side == reader::FleetChanges::kOld) {
          page.AddPrevious(std::move(remembered));
        } else {
          page.Add(reader::ViewOf(report), std::move(remembered));
        }
      }
    }
    const auto read = [&files](const reader::FleetReport& report) {
      return Facts(files.at(report.file), {});
    };
    std::string out;
    reader::WriteChanges(fleets.Changes(), true, read, out, [] {});
    // The summary is the last line and holds no nested object, so the text from the last '{'
    // parses as it alone.
    const reader_test::Json counts = reader_test::Json::parse(out.substr(out.rfind('{')));
    const reader_test::Json previous =
        reader_test::Json::parse(page.Island(read))["summary"]["previous"];
    // The page lists added and removed machines, so their sizes are compared with the counts;
    // changed and unchanged are counts on both sides.
    EXPECT_EQ(previous["added"].size(), counts["added"]) << out;
    EXPECT_EQ(previous["removed"].size(), counts["removed"]) << out;
    EXPECT_EQ(previous["changed"], counts["changed"]) << out;
    EXPECT_EQ(previous["unchanged"], counts["unchanged"]) << out;
  }
}

}  // namespace
