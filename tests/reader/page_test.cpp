// The fleet page's parts that need no browser: the hash its security policy
// names, the escaping of its data island, the facts it takes from a report
// and what it makes of a fleet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/codepage.h"
#include "reader/fleet_view.h"
#include "reader/json.h"
#include "reader/page.h"
#include "reader/report.h"
#include "reader/sha256.h"
#include "tests/reader/golden.h"

namespace {

// Each byte becomes two lowercase hex digits, high nibble first. For example, 0xE3 gives "e3".
std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// The cases cover an empty input, a short one, inputs that need a second padding block and a
// million bytes that run through many blocks.
TEST(PageHash, Sha256GivesTheStandardsVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first padding block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(reader::Sha256(c.input)), c.digest) << c.input.size() << " bytes";
  }
}

// Padding follows the input length modulo 3: 1 byte gives two characters and "==", 2 bytes give
// three and "=", and 3 bytes give four with none. The last case uses bytes above 0x7F.
TEST(PageHash, Base64GivesTheStandardsVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE", "//4="},
  };
  for (const auto& [input, output] : cases) {
    // Base64 takes raw bytes, so the string's data is passed as unsigned bytes with its size.
    EXPECT_EQ(reader::Base64(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
              output);
  }
}

// A chart's tally: each key counted in one place, also when keys come after a
// sort has moved them.
TEST(PageTally, CountsEachKeyInOnePlaceBeforeAndAfterASort) {
  // After the first sort, b has 2 and a and c have 1 each. Adding c, c and a must find keys the
  // sort may have moved, giving c 3, a 2 and b 2, with the tie shown in key order.
  reader::Tally tally;
  for (const char* key : {"a", "b", "b", "c"}) {
    tally.Add(key);
  }
  tally.Sort();
  for (const char* key : {"c", "c", "a"}) {
    tally.Add(key);
  }
  tally.Sort();
  const std::vector<std::pair<std::string, long long>> expected = {{"c", 3}, {"a", 2}, {"b", 2}};
  EXPECT_EQ(tally.counts, expected);
}

TEST(PageIsland, StringsCannotCloseTheScriptOrBreakALine) {
  const std::pair<std::string, std::string> cases[] = {
      {"PC01", "\"PC01\""},
      {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
      {"a&b \"q\" \\", "\"a\\u0026b \\\"q\\\" \\\\\""},
      {"\x01\t\r\n\x1F", "\"\\u0001\\u0009\\u000d\\u000a\\u001f\""},
      // U+2028 and U+2029 escaped; U+2027 and U+0085 (C1) kept as they are.
      {"\xE2\x80\xA8|\xE2\x80\xA9|\xE2\x80\xA7|\xC2\x85",
       "\"\\u2028|\\u2029|\xE2\x80\xA7|\xC2\x85\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const auto& [input, output] : cases) {
    std::string out;
    reader::AppendIslandString(input, out);
    EXPECT_EQ(out, output);
    // Each escaped string must parse back to its exact input.
    EXPECT_EQ(reader::Json::parse(out).get<std::string>(), input);
  }
}

TEST(PageFileName, InvalidUtf8BytesShowAsEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"fleet/PC \xC3\xA9 \xE2\x82\xAC.txt", "fleet/PC \xC3\xA9 \xE2\x82\xAC.txt"},
      {"PC \xE9.txt", "PC \\xE9.txt"},
      {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong slash
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xE2\x82", "\\xE2\\x82"},           // cut short
  };
  for (const auto& [input, output] : cases) {
    // Valid UTF-8 passes unchanged, and each byte of an invalid sequence is shown as \x with two
    // upper-case hex digits.
    EXPECT_EQ(reader::ShownFileName(input), output);
  }
}

// Views are built straight from a parsed document, with the same code page and verdict for the
// view and its facts. The facts are filled here because the change tests read them through .facts.
reader::MachineView View(std::string bytes, const char* file = "fleet/pc.txt") {
  reader::Document doc = reader::Parse(std::move(bytes));
  reader::Verdict verdict = reader::Assess(doc);
  reader::MachineView m = reader::ViewOf(doc, file, reader::CodePage(), verdict);
  m.facts = reader::FactsOf(doc, reader::CodePage(), verdict, reader::FactOptions());
  return m;
}

std::string Replaced(std::string text, const std::string& before, const std::string& after) {
  const std::size_t at = text.find(before);
  // A missing pattern is reported here, and the text comes back unchanged, so the test goes on and
  // fails on its own checks.
  EXPECT_NE(at, std::string::npos) << before;
  return at == std::string::npos ? text : text.replace(at, before.size(), after);
}

TEST(PageFacts, TheWorkstationsRowFacts) {
  const reader::MachineView m = View(reader_test::Golden("xp-workstation.txt"));
  EXPECT_EQ(m.name, "WORKSTATION01");
  EXPECT_EQ(m.user, "Administrator");
  EXPECT_EQ(m.os, "Windows XP 5.1 (Build 2600) Service Pack 2");
  EXPECT_EQ(m.processorName, "Intel(R) Pentium(R) 4 CPU 2.80GHz");
  EXPECT_EQ(m.processors, 1);
  EXPECT_EQ(m.memoryKb, 523760);
  EXPECT_EQ(m.upTimeSeconds, 3723);
  EXPECT_EQ(m.systemLetter, 'C');
  // Here winsockError is a truth value, false for a machine whose Winsock worked.
  EXPECT_FALSE(m.winsockError);
  ASSERT_EQ(m.drives.size(), 3u);
  EXPECT_EQ(std::string() + m.drives[0].letter + m.drives[1].letter + m.drives[2].letter, "ACD");
  ASSERT_NE(m.SystemDrive(), nullptr);
  long long tenths = 0;
  EXPECT_EQ(reader::FreeSpace(*m.SystemDrive(), &tenths), reader::Space::Known);
  // 12.00 / 37.26 = 0.3221, so 322 tenths of a percent free.
  EXPECT_EQ(tenths, 322);  // 12.00 GB of 37.26 GB
  EXPECT_EQ(reader::FreeSpace(m.drives[0], &tenths), reader::Space::Unknown);
}

// What follows a whole report (line ends, a Ctrl-Z, a second report) is no
// part of it: the machine is the first report's, with its three drives.
TEST(PageFacts, WhatFollowsTheReportIsNoPartOfTheMachine) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  for (const std::string& after :
       {std::string("\r\n"), std::string("\x1a"), reader_test::Golden("hostile-machine.txt")}) {
    const reader::MachineView m = View(xp + after);
    EXPECT_EQ(m.name, "WORKSTATION01");
    EXPECT_EQ(m.drives.size(), 3u);
  }
}

TEST(PageFacts, TheHostileMachinesFailuresAndCaps) {
  const reader::MachineView m = View(reader_test::Golden("hostile-machine.txt"));
  EXPECT_EQ(m.name, "");
  EXPECT_TRUE(m.hasOs);
  EXPECT_EQ(m.os, "");  // named by no line: Vista or later
  EXPECT_FALSE(m.hasProcessorName);
  EXPECT_EQ(m.processors, 32);
  EXPECT_EQ(m.memoryKb, 4194303);
  EXPECT_TRUE(m.winsockError);
  EXPECT_EQ(m.hostErrors, std::vector<std::string>{"WSAStartup() Error."});
  EXPECT_EQ(m.systemLetter, 'C');  // no Windows directory line
  struct Expected {
    char letter;
    reader::Space space;
    long long tenths;
  };
  // X at 1000 tenths is 100.0 % free and Z at 0 is 0.0 % free, yet both are Known. C failed, and Y
  // gives no figure.
  const Expected expected[] = {{'C', reader::Space::Error, 0},
                               {'X', reader::Space::Known, 1000},
                               {'Y', reader::Space::Unknown, 0},
                               {'Z', reader::Space::Known, 0}};
  ASSERT_EQ(m.drives.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    long long tenths = 0;
    EXPECT_EQ(m.drives[i].letter, expected[i].letter);
    EXPECT_EQ(reader::FreeSpace(m.drives[i], &tenths), expected[i].space) << expected[i].letter;
    if (expected[i].space == reader::Space::Known) {
      EXPECT_EQ(tenths, expected[i].tenths) << expected[i].letter;
    }
  }
  // Drive C carries both failures at once, the volume one and the free space one.
  EXPECT_TRUE(m.drives[0].volumeError && m.drives[0].spaceError);
}

TEST(PageFacts, TheSystemDriveIsTheWindowsDirectorysAndATotalOfZeroIsAnError) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  std::string onD = Replaced(xp, "\t Windows: C:\\WINDOWS \r\n", "\t Windows: d:\\WINNT \r\n");
  // A lower-case d still gives 'D', and the system drive becomes the CD-ROM drive.
  EXPECT_EQ(View(onD).systemLetter, 'D');
  EXPECT_EQ(View(onD).SystemDrive()->type, "Cd-Rom Drive");
  // A byte that is no letter names no drive, and stays out of the page's data.
  for (const char* windows : {"\t Windows: \xFF:\\WINDOWS \r\n", "\t Windows: 1:\\WINDOWS \r\n"}) {
    const reader::MachineView none = View(Replaced(xp, "\t Windows: C:\\WINDOWS \r\n", windows));
    EXPECT_EQ(none.systemLetter, '?');
    EXPECT_EQ(none.SystemDrive(), nullptr);
    reader::FleetPage page;
    page.Add(none);
    // The island must parse though the report held a non-letter byte, and the drive shows only as
    // '?'.
    const std::string island = page.Island();
    ASSERT_TRUE(reader::Json::accept(island));
    EXPECT_NE(island.find(R"("sl":"?:","sx":"no drive ?:")"), std::string::npos) << island;
  }
  const std::string empty =
      Replaced(xp, "\t Bytes Total 37.26 GB / 38154 MB\r\n", "\t Bytes Total 0.00 GB / 0 MB\r\n");
  long long tenths = 0;
  // A total of zero makes the drive an Error rather than a percentage of nothing.
  EXPECT_EQ(reader::FreeSpace(*View(empty).SystemDrive(), &tenths), reader::Space::Error);
}

TEST(PageFacts, TheDetailKeepsEverySectionAndLineAsTheReportGivesThem) {
  const reader::MachineView m = View(reader_test::Golden("xp-workstation.txt"));
  std::vector<std::string> titles;
  for (const auto& section : m.detail) {
    titles.push_back(section.title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "System Bios", "Video Bios", "Os Version", "Processor", "Windows Network",
                        "Memory Information", "Winsock Information", "Local Host WORKSTATION01",
                        "Local Machine workstation01", "Boot Type", "Command", "Directory",
                        "Windows Up-Time", "Drive A: (Removable Disk)", "Drive C: (Fixed Disk)",
                        "Drive D: (Cd-Rom Drive)", "Display Information", "Mouse Information",
                        "Mouse Metrics"}));
  const auto& memory = m.detail[5].lines;
  ASSERT_EQ(memory.size(), 3u);
  EXPECT_EQ(memory[0].label, "Total Physical Memory");
  EXPECT_EQ(memory[0].value, "523760 KB / 511 MB");
  const auto& drive = m.detail[14].lines;
  std::vector<std::string> lines;
  for (const auto& line : drive) {
    lines.push_back(line.label + "=" + line.value);
  }
  // In this view each flag line is labelled "Volume Flag", with the flag text as its value.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Volume Name=SYSTEM", "File System=NTFS", "Serial Number=1C2B-3A4D",
                       "Max File Name Length=255", "Volume Flag=File Case Is Preserved.",
                       "Volume Flag=Supports Case Sensitive Names.",
                       "Volume Flag=Supports Unicode In Filenames.",
                       "Volume Flag=Security Is Preserved And Enforced.",
                       "Volume Flag=Supports File-Based Compression.",
                       "Bytes Total=37.26 GB / 38154 MB", "Bytes Used=25.26 GB / 25866 MB",
                       "Bytes Free=12.00 GB / 12288 MB", "Bytes Quota=12.00 GB / 12288 MB"}));
  EXPECT_EQ(m.detail[7].lines[0].label + "=" + m.detail[7].lines[0].value, "Address #0=127.0.0.1");
}

TEST(PageFacts, WhatFollowsTheReportAndLongRunsOfJunkShowInPart) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  const std::string junk(5000, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    const char* label;
    std::size_t longest;
  };
  const Case cases[] = {
      {"two reports in one file", xp + xp, ", after the report", xp.size()},
      {"a long line not understood",
       Replaced(xp, "- Boot Type : \r\n", "- Boot Type : \r\n" + junk + "\r\n"), ", not understood",
       420},
  };
  for (const Case& c : cases) {
    const reader::MachineView m = View(c.bytes);
    EXPECT_EQ(m.name, "WORKSTATION01") << c.name;
    std::size_t found = 0;
    for (const auto& section : m.detail) {
      for (const auto& line : section.lines) {
        if (line.label.find(c.label) != std::string::npos) {
          ++found;
          EXPECT_TRUE(line.missing) << c.name;
          EXPECT_LE(line.value.size(), c.longest) << c.name;
        }
      }
    }
    EXPECT_EQ(found, 1u) << c.name;
  }
}

TEST(PageChanges, WhatMattersAndWhatChangesOnEveryRun) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // The unchanged workstation's facts stand for the previous run.
  const reader::ReportFacts old = View(xp).facts;
  struct Case {
    const char* name;
    std::string now;
    std::vector<std::string> matters;  // WhyItMatters of each change, "" for none
  };
  const Case cases[] = {
      {"the same report", xp, {}},
      {"volatile facts only",
       Replaced(Replaced(xp, "Free Memory: 210144 KB / 205 MB", "Free Memory: 1 KB / 0 MB"),
                "Bytes Free 12.00 GB / 12288 MB", "Bytes Free 2.00 GB / 2048 MB"),
       {}},
      // The figure in KB matters; the same in MB is one change more.
      {"memory",
       Replaced(xp, "523760 KB / 511 MB", "1047536 KB / 1023 MB"),
       {"memory changed", ""}},
      {"processors", Replaced(xp, "Quantity : 1 ", "Quantity : 2 "), {"processor changed"}},
      {"system", Replaced(xp, "Service Pack 2", "Service Pack 3"), {"OS changed"}},
      {"a drive gone",
       Replaced(xp, "Drive D:/ (Cd-Rom Drive) :\r\n", ""),
       {"drive gone", ""}},  // its letter, then its type
      {"a user", Replaced(xp, "User Name : Administrator", "User Name : Guest"), {""}},
  };
  // Two failures of one drive are one fact, not a failure changed into another.
  const std::string hostile = reader_test::Golden("hostile-machine.txt");
  const reader::ReportFacts failures = View(hostile).facts;
  // A report compared with itself gives no difference, even with two failures on one drive, and
  // dropping one of them gives exactly one.
  EXPECT_TRUE(reader::Compare(failures, failures).empty());
  EXPECT_EQ(
      reader::Compare(failures, View(Replaced(hostile, "Disk Free Space Error\r\n", "")).facts)
          .size(),
      1u);
  for (const Case& c : cases) {
    const std::vector<reader::Difference> changes = reader::Compare(old, View(c.now).facts);
    std::vector<std::string> matters;
    for (const auto& change : changes) {
      // WhyItMatters returns nullptr for a change with no reason, such as the user change or the
      // MB twin of the memory change.
      const char* why = reader::WhyItMatters(change);
      matters.push_back(why == nullptr ? "" : why);
    }
    EXPECT_EQ(matters, c.matters) << c.name;
  }
}

TEST(PageIsland, TheNewestAndOldestFilesByTheirTimesInUtc) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  reader::FleetPage page;
  // The -1 time is picked neither as newest nor as oldest. The expected strings check conversion
  // across a leap day and a century year that has none.
  for (const auto& [file, time] :
       {std::pair("fleet/a.txt", 1797119475LL), std::pair("fleet/leap.txt", 951868799LL),
        std::pair("fleet/unknown.txt", -1LL), std::pair("fleet/2100.txt", 4107542400LL)}) {
    reader::MachineView m = View(xp, file);
    m.time = time;
    page.Add(m);
  }
  const reader::Json summary = reader::Json::parse(page.Island())["summary"];
  EXPECT_EQ(summary["newest"].dump(),
            R"j({"time":"2100-03-01T00:00:00Z","file":"fleet/2100.txt"})j");
  EXPECT_EQ(summary["oldest"].dump(),
            R"j({"time":"2000-02-29T23:59:59Z","file":"fleet/leap.txt"})j");
}

TEST(PageIsland, TheFleetsSummaryChartsAndProblems) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  reader::FleetPage page;
  // The previous fleet holds this workstation with 2 processors, so the current one gives the
  // change 2 → 1.
  reader::MachineView old = View(Replaced(xp, "Quantity : 1 ", "Quantity : 2 "));
  page.AddPrevious(old);
  page.AddPrevious(View(Replaced(xp, "WORKSTATION01 ", "GONE ")));
  page.Add(View(xp));
  page.Add(View(reader_test::Golden("hostile-machine.txt"), "fleet/hostile.txt"));
  page.Add(View(Replaced(Replaced(xp, "Machine Name : WORKSTATION01", "Machine Name : </script>"),
                         "Bytes Free 12.00 GB", "Bytes Free 3.00 GB")));
  page.Add(View(xp.substr(0, 700)));
  // A default view with only a file and a failed verdict stands for a file that is not a report
  // and yields no machine.
  reader::MachineView junk;
  junk.file = "fleet/junk.txt";
  junk.verdict.Fail(reader::Status::NotAReport, "binary: holds NUL bytes");
  page.Add(junk);

  const std::string island = page.Island();
  // Although a machine is named "</script>", the island must hold no "</" that could end the
  // script element.
  EXPECT_EQ(island.find("</"), std::string::npos);
  const reader::Json data = reader::Json::parse(island);
  // 5 files give 4 machines, because junk is not counted. No view here has a time, so newest and
  // oldest are null. The cut copy of WORKSTATION01 counts as added because the previous one
  // already matched the first machine.
  EXPECT_EQ(
      data["summary"].dump(),
      R"j({"files":5,"machines":4,"whole":3,"partial":1,"not_report":1,"unreadable":0,)j"
      R"j("partial_reasons":[["cut short",1]],)j"
      R"j("newest":null,"oldest":null,"previous":{"files":2,"added":[[1,"fleet/hostile.txt"],)j"
      R"j([2,"</script>"],[3,"WORKSTATION01"]],"removed":["GONE"],"changed":1,"unchanged":0}})j");
  const reader::Json& charts = data["charts"];
  EXPECT_EQ(charts["os"].dump(), R"j([["Windows XP 5.1 (Build 2600) Service Pack 2",3],)j"
                                 R"j(["not named by the report (Vista or later)",1]])j");
  EXPECT_EQ(charts["memory"].dump(),
            R"j([["under 256 MB",0],["256 to 511 MB",2],["512 to 1023 MB",0],["1 to 2 GB",0],)j"
            R"j(["2 to 4 GB",0],["4 GB or more",1]])j");
  // 3.00 / 37.26 = 0.0805, so 81 tenths of a percent for machine 2.
  EXPECT_EQ(charts["free"]["low"].dump(), "[[2,81]]");  // 3.00 of 37.26 GB
  EXPECT_EQ(charts["free"]["error"], 1);
  EXPECT_EQ(charts["free"]["unknown"], 1);  // the cut report has no drives
  EXPECT_EQ(charts["free"]["bins"][0].dump(), R"j(["0–10 %",1])j");
  EXPECT_EQ(charts["free"]["bins"][3].dump(), R"j(["30–40 %",1])j");
  EXPECT_EQ(charts["cpu_count"].dump(), R"j([["1",3],["32",1]])j");
  EXPECT_EQ(charts["failures"].dump(),
            R"j([["Winsock error",1],["host look-up: WSAStartup() Error.",1],)j"
            R"j(["volume: Disk Free Space Error",1],["volume: Volume Information Error",1]])j");
  std::vector<std::string> problems;
  // Each problem is flattened to machine index, kind and text. The index is -1 for the file that
  // yields no machine.
  for (const auto& p : data["problems"]) {
    problems.push_back(std::to_string(p[0].get<int>()) + " " + p[1].get<std::string>() + ": " +
                       p[2].get<std::string>());
  }
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "0 changed: WORKSTATION01: processor changed (processor / quantity: 2 \u2192 1)",
                "1 failure: fleet/hostile.txt: Winsock Version Out Of Date Or Error",
                "1 failure: fleet/hostile.txt: WSAStartup() Error.",
                "1 failure: fleet/hostile.txt: drive C: Volume Information Error",
                "1 failure: fleet/hostile.txt: drive C: Disk Free Space Error",
                "2 low disk: </script>: drive C: 8.1 % free",
                "3 not whole: WORKSTATION01: partial: cut short after line 29",
                "-1 not a report: fleet/junk.txt: not a report: binary: holds NUL bytes"}));
  const reader::Json& first = data["machines"][0];
  EXPECT_EQ(first["n"], "WORKSTATION01");
  // 12.00 of 37.26 GB free gives 322 tenths.
  EXPECT_EQ(first["s"], 322);
  EXPECT_EQ(first["t"], 3723);
  EXPECT_EQ(first["ch"].dump(), R"j([["~","processor / quantity","2","1"]])j");
  EXPECT_EQ(data["machines"][3]["k"], -1);

  // The finished page has no inline "<script>window" and names a sha256 script hash in its
  // security policy.
  const std::string html = page.Finish();
  EXPECT_EQ(html.find("<script>window"), std::string::npos);
  EXPECT_NE(html.find("script-src 'sha256-"), std::string::npos);
}

}  // namespace
