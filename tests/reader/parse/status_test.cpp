// What the reader says of a file a share holds: whole, or partial with its
// reasons, and its notes; and what it still gets right of a report cut short.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/outputs/csv.h"
#include "reader/outputs/json.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "tests/reader/golden.h"
#include "tests/support/cut_report.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::Json;

// X and H give fresh copies of the two golden reports, so each case can cut or edit its own copy.
std::string X() {
  return reader_test::Golden("xp-workstation.txt");
}

std::string H() {
  return reader_test::Golden("hostile-machine.txt");
}

// Replaces only the first occurrence of from.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // When from is missing, the failed EXPECT is recorded and the bytes come back unchanged, so the
  // case still runs and also fails on its status.
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

// The bytes from the first line that begins with from up to the first line
// after it that begins with to.
std::string Between(const std::string& bytes, const std::string& from, const std::string& to) {
  // The +1 skips the newline, so a is where the line that begins with from starts.
  const std::size_t a = bytes.find("\n" + from) + 1;
  // The search for to starts at a, so only a line after from's line can end the range.
  const std::size_t b = bytes.find("\n" + to, a) + 1;
  return bytes.substr(a, b - a);
}

// Removes the lines from the one that begins with from up to, but not including, the one that
// begins with to.
std::string Without(const std::string& bytes, const std::string& from, const std::string& to) {
  return Replaced(bytes, Between(bytes, from, to), "");
}

// bytes is a function, so each case's input is built only when its turn comes in the loop.
struct Case {
  const char* what;
  std::function<std::string()> bytes;
  const char* status;
  std::vector<std::string> reasons;
  std::vector<std::string> notes;
};

// Each case is checked for an exact round trip, its status name, and its reasons and notes in
// order.
TEST(ReaderStatus, FilesMadeFromTheGoldenReports) {
  // Trailing data counts every byte after the first report: three copies give 5052 bytes, twice
  // the 2526-byte workstation report. A CR LF, a Ctrl-Z or appended text only adds a note and
  // leaves the status whole; "Copied from PC-7 by admin\r\nok\r\n" is 25 + 2 + 2 + 2 = 31 bytes. A
  // report cut short still ends as partial even when the cut falls at a line end. Drive letters
  // must rise with no letter twice.
  const Case cases[] = {
      {"the workstation's report", X, "whole", {}, {}},
      {"the hostile machine's report, with its empty sections and open verdicts",
       H,
       "whole",
       {},
       {}},
      {"cut in an address",
       [] { return X().substr(0, 1234); },
       "partial",
       {"cut short after line 52"},
       {}},
      {"cut between the last line's CR and LF",
       [] { return X().substr(0, X().size() - 1); },
       "partial",
       {"cut short after line 107"},
       {}},
      {"cut at a line end",
       [] { return X().substr(0, X().find("- Boot Type")); },
       "partial",
       {"cut short after line 53"},
       {}},
      {"two reports, one after the other",
       [] { return X() + H(); },
       "partial",
       {"holds 2 reports"},
       {"trailing data: 2031 bytes"}},
      {"a report cut short, then another",
       [] { return X().substr(0, 1000) + H(); },
       "partial",
       // The cut line ends with the second report's first line end.
       {"cut short after line 41", "holds 2 reports", "a line not understood at line 41"},
       {}},
      {"three copies",
       [] { return X() + X() + X(); },
       "partial",
       {"holds 3 reports"},
       {"trailing data: 5052 bytes"}},
      {"the memory section removed",
       [] { return Without(X(), "- Memory Information", "- Winsock"); },
       "partial",
       {"missing Memory Information"},
       {}},
      {"the machine name's line removed",
       [] { return Replaced(X(), "\t Machine Name : WORKSTATION01 \r\n", ""); },
       "partial",
       {"missing Windows Network / Machine Name"},
       {}},
      {"the first heading and the last section alone",
       [] { return "\r\n- System Bios : \r\n" + X().substr(X().find("\r\n- Mouse Metrics")); },
       "partial",
       {"missing Video Bios", "missing Os Version", "missing Processor", "missing Windows Network",
        "missing Memory Information", "missing Winsock Information", "missing Local Host",
        "missing Boot Type", "missing Command", "missing Directory", "missing Windows Up-Time",
        "missing Display Information", "missing Mouse Information",
        "missing System Bios / Bios Version"},
       {}},
      {"two C: drives",
       [] { return Replaced(X(), "Drive D:/ (Cd-Rom Drive) :", "Drive C:/ (Cd-Rom Drive) :"); },
       "partial",
       {"repeated Drive C: at line 91"},
       {}},
      {"drives out of letter order",
       [] { return Replaced(X(), "Drive D:/ (Cd-Rom Drive) :", "Drive B:/ (Cd-Rom Drive) :"); },
       "partial",
       {"out of order at line 91"},
       {}},
      {"the processor and the network sections swapped",
       [] {
         // Between gives the whole processor section, from its heading up to the network heading.
         const std::string processor = Between(X(), "- Processor", "- Windows Network");
         const std::string network = Between(X(), "- Windows Network", "- Memory");
         // Swapping the two adjacent sections keeps every line and changes only their order.
         return Replaced(X(), processor + network, network + processor);
       },
       "partial",
       {"out of order at line 21"},
       {}},
      {"the local machine block removed",
       [] { return Without(X(), "-Local Machine", "- Boot Type"); },
       "partial",
       {"missing Local Machine"},
       {}},
      {"a volume block without its space lines",
       [] { return Without(X(), "\t Bytes Total", "Drive D:"); },
       "partial",
       {"missing Drive C: / Bytes Total"},
       {}},
      {"a CR LF after the report",
       [] { return X() + "\r\n"; },
       "whole",
       {},
       {"trailing data: 2 bytes"}},
      {"the Ctrl-Z of a copy in text mode",
       [] { return H() + "\x1A"; },
       "whole",
       {},
       {"trailing data: 1 byte"}},
      {"text appended",
       [] { return X() + "Copied from PC-7 by admin\r\nok\r\n"; },
       "whole",
       {},
       {"trailing data: 31 bytes"}},
      {"a speed that is no number of megahertz",
       [] { return Replaced(X(), "Speed : 2793Mhz", "Speed : 2.8GHz"); },
       "partial",
       {"a line not understood at line 21"},
       {}},
      {"a figure of 390 digits",
       [] {
         // 390 nines stretch the total far past any figure the program can write, so the line must
         // not be understood.
         return Replaced(X(), "Bytes Total 37.26", "Bytes Total " + std::string(390, '9') + ".26");
       },
       "partial",
       {"a line not understood at line 86"},
       {}},
      {"a copy with LF line ends",
       [] {
         std::string lf = X();
         // Each pass erases only the CR of the first CRLF left, until none remains.
         for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) {
           lf.erase(at, 1);
         }
         return lf;
       },
       "whole",
       {},
       {"line ends: LF"}},
  };
  // SCOPED_TRACE puts the case's description on every failure inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.bytes();
    const reader::Document doc = reader::Parse(bytes);
    EXPECT_EQ(reader::Render(doc), bytes);
    const reader::Verdict verdict = reader::Assess(doc);
    // StatusName's result is compared as a std::string, so the text is compared rather than the
    // pointers.
    EXPECT_EQ(reader::StatusName(verdict.status), std::string(c.status));
    EXPECT_EQ(reader::Words(verdict.reasons), c.reasons);
    EXPECT_EQ(reader::Words(verdict.notes), c.notes);
  }
}

// A second report in the file is kept as bytes: no second machine's values.
TEST(ReaderStatus, ASecondReportGivesNoValues) {
  // The first report is cut inside its early sections and the second follows whole. This is the
  // case whose reasons include "holds 2 reports".
  const std::string bytes = X().substr(0, 1000) + H();
  const reader::Document doc = reader::Parse(bytes);
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Assess(doc));
  EXPECT_TRUE(report["system_bios"].is_object());
  // The drives list is empty because the cut comes before the first report's drives, and the
  // second report yields no values.
  EXPECT_EQ(report["drives"], Json::array());
  std::string drives;
  // The CSV drive table likewise has no rows for this file.
  reader::CsvRows(reader::Table::Drives, doc, "r.txt", reader::CodePage(), reader::Assess(doc),
                  drives);
  EXPECT_EQ(drives, "");
}

TEST(ReaderStatus, TheCutSectionAndItsListsArePartialAndTheRestIsNot) {
  // Cut after the second flag of drive C.
  const std::string bytes = X().substr(0, X().find("\t\t Supports Unicode"));
  // The cut falls after drive C's second flag, so C is the only drive cut short.
  const reader::Document doc = reader::Parse(bytes);
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Assess(doc));
  EXPECT_EQ(report["status"], "partial");
  EXPECT_EQ(report["reasons"], Json::array({"cut short after line 81"}));
  const Json& drives = report["drives"];
  ASSERT_EQ(drives.size(), 2u);
  const Json& c = drives[1];
  EXPECT_EQ(c["letter"], "C");
  // Only the block the cut falls in is partial in the JSON. Drive A is complete, and its partial
  // field is false.
  EXPECT_EQ(c["partial"], true);
  EXPECT_EQ(c["flags"], Json::array({"File Case Is Preserved.", "Supports Case Sensitive Names."}));
  EXPECT_EQ(drives[0]["letter"], "A");
  EXPECT_EQ(drives[0]["partial"], false);
  std::string row;
  reader::CsvRows(reader::Table::Drives, doc, "r.txt", reader::CodePage(), reader::Assess(doc),
                  row);
  // C's flags are joined with "; " into one CSV field. Both rows end in partial, as the report's
  // status is, even though only C is partial in the JSON.
  EXPECT_EQ(row,
            "r.txt,WORKSTATION01,A,Removable Disk,,,,,,,,,,,,,,,partial\r\n"
            "r.txt,WORKSTATION01,C,Fixed Disk,SYSTEM,NTFS,1C2B-3A4D,255,File Case Is Preserved.; "
            "Supports Case Sensitive Names.,,,,,,,,,,partial\r\n");
}

TEST(ReaderStatus, TheLastLineWithoutItsEndGivesNoValueAndIsKept) {
  const std::string bytes = X().substr(0, X().find("192.168.1.20") + 11);  // "192.168.1.2"
  const reader::Document doc = reader::Parse(bytes);
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), reader::Assess(doc));
  const Json& machine = report["hosts"].back();
  EXPECT_EQ(machine["block"], "local_machine");
  EXPECT_EQ(machine["addresses"], Json::array());
  EXPECT_EQ(machine["partial"], true);
  // The piece is kept as unrecognised text without a line end, under the block it falls in.
  EXPECT_EQ(report["unrecognised"],
            Json::array({Json{
                {"line", 52}, {"section", "local_machine"}, {"text", "\t\t (# 0) 192.168.1.2"}}}));
}

TEST(ReaderStatus, TheUpTimeIsTheSameNumberOfSecondsInJsonAndCsv) {
  // The longest up-time a 32-bit count of milliseconds gives.
  const std::string bytes = Replaced(X(), "\t 0 Days, 1 Hours, 2 Minutes, 3 Seconds ",
                                     "\t 49 Days, 17 Hours, 2 Minutes, 47 Seconds ");
  // 49 days, 17 hours, 2 minutes and 47 seconds total 4233600 + 61200 + 120 + 47 = 4294967
  // seconds. The report stays whole, since the program can write this up-time.
  const reader::Document doc = reader::Parse(bytes);
  const reader::Verdict verdict = reader::Assess(doc);
  const Json report = reader_test::ToJson(doc, "r.txt", reader::CodePage(), verdict);
  EXPECT_EQ(report["status"], "whole");
  EXPECT_EQ(report["uptime"]["uptime_seconds"], 4294967);
  EXPECT_EQ(report["uptime"]["days"], 49);
  std::string row;
  reader::CsvRows(reader::Table::Machines, doc, "r.txt", reader::CodePage(), verdict, row);
  // In the machines row, the up-time seconds follow the boot type, and the code page and the
  // status close the row.
  EXPECT_NE(row.find(",Normal,4294967,1.1,cp1252,whole\r\n"), std::string::npos) << row;
}

// Whole means a report the program could have written: a line whose
// values its code cannot give, or an empty line where it writes none, is a
// line not understood, and gives no value.
TEST(ReaderStatus, LinesTheProgramCannotWriteAreNotUnderstood) {
  // The address and up-time lines as they appear in the workstation report, used as the text each
  // edit replaces.
  const std::string lan = "\t\t (# 0) 192.168.1.20\r\n";
  const std::string uptime = "\t 0 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n";
  struct Edit {
    const char* what;
    std::string from;
    std::string to;
    const char* status;
  };
  const Edit cases[] = {
      {"addresses numbered with a gap", lan, "\t\t (# 0) 192.168.1.20\r\n\t\t (# 5) 10.0.0.7\r\n",
       "partial: a line not understood at line 53"},
      {"an address numbered from 1", lan, "\t\t (# 1) 192.168.1.20\r\n",
       "partial: a line not understood at line 52"},
      {"no dotted address", lan, "\t\t (# 0) 999.1.x\r\n",
       "partial: a line not understood at line 52"},
      {"a number of the address with a leading zero", lan, "\t\t (# 0) 192.168.01.20\r\n",
       "partial: a line not understood at line 52"},
      {"the addresses the system gives without one", lan,
       "\t\t (# 0) N/A.\r\n\t\t (# 1) (null)\r\n\t\t (# 2) 255.0.0.0\r\n", "whole"},
      {"99 hours", uptime, "\t 0 Days, 99 Hours, 99 Minutes, 2 Seconds \r\n",
       "partial: a line not understood at line 68"},
      {"a day too many", uptime, "\t 50 Days, 0 Hours, 0 Minutes, 0 Seconds \r\n",
       "partial: a line not understood at line 68"},
      {"a negative up-time", uptime, "\t -1 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n",
       "partial: a line not understood at line 68"},
      {"an empty line inside the processor section", "\t Level : 586 \r\n",
       "\t Level : 586 \r\n\r\n", "partial: a line not understood at line 23"},
      {"three empty lines before a heading", "\r\n- Boot Type : \r\n",
       "\r\n\r\n\r\n- Boot Type : \r\n", "partial: a line not understood at line 53"},
  };
  for (const Edit& c : cases) {
    const reader::Document doc = reader::Parse(Replaced(X(), c.from, c.to));
    // StatusText joins the status and its reasons as "partial: reason", or gives "whole" alone.
    EXPECT_EQ(reader::StatusText(reader::Assess(doc)), c.status) << c.what;
  }
}

// Runs of lines not understood, runs of empty lines and what follows the
// report are one item each, however many lines they hold.
TEST(ReaderStatus, RunsOfOddLinesAreOneItemEach) {
  // Each input starts with the opening that LooksLikeReport needs, then adds 100000 lines.
  const std::string opening = "\r\n- System Bios : \r\n";
  std::string junk = opening;
  std::string blank = opening;
  std::string mixed = opening;
  for (int i = 0; i < 100000; ++i) {
    junk += "x\n";
    blank += "\r\n";
    mixed += i % 2 == 0 ? "junk\r\n" : "\r\n";
  }
  // A whole report followed by 100000 LFs tests data after the report rather than runs inside it.
  const std::string after = X() + std::string(100000, '\n');
  struct Size {
    const char* what;
    const std::string* bytes;
    std::size_t items;
    std::uint32_t lines;
  };
  const Size sizes[] = {
      {"junk lines", &junk, 3, 100002},
      {"empty lines", &blank, 3, 100002},
      {"junk and empty lines by turns", &mixed, 4, 100002},
      {"empty lines after a whole report", &after, 0, 100107},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.what);
    const reader::Document doc = reader::Parse(*s.bytes);
    EXPECT_EQ(reader::Render(doc), *s.bytes);
    // lines counts the empty first line and the heading with the added lines: 2 + 100000 = 100002.
    // For the whole report it is 107 + 100000 = 100107.
    EXPECT_EQ(doc.lines, s.lines);
    // When items is 0, the case is the one with data after the report, and only the last item is
    // checked.
    if (s.items != 0) {
      // The empty first line, the heading, the run (and its last empty line).
      EXPECT_EQ(doc.items.size(), s.items);
    } else {
      // All 100000 trailing bytes must end up in the single kRest item.
      EXPECT_EQ(doc.items.back().tmpl, reader::kRest);
      EXPECT_EQ(doc.items.back().size, 100000u);
    }
  }
}

TEST(ReaderCut, EveryCutPointOfBothGoldenReports) {
  for (const std::string& whole : {X(), H()}) {
    const test_support::CutReport report(whole);
    // Every cut size from 20 bytes up to the whole report is checked, the uncut size included.
    for (std::size_t size = 20; size <= whole.size(); ++size) {
      // Check returns an empty string when the cut report reads as expected, and otherwise a
      // description of what went wrong.
      const std::string broken = report.Check(size);
      ASSERT_EQ(broken, "") << "cut to " << size << " bytes";
    }
  }
}

}  // namespace
