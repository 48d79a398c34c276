// The fleet page's data: the summary, the charts, the problems, each
// machine's row and its changes since the previous fleet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/fleet/compare.h"
#include "reader/load.h"
#include "reader/page/model.h"
#include "reader/page/page.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::FactsOf;
using reader_test::Replaced;

// Views go through LoadReport with a file name and then ViewOf, as the page's own loading does.
reader::MachineView View(std::string bytes, const char* file = "fleet/pc.txt") {
  return reader::ViewOf(reader::LoadReport(std::move(bytes), file));
}

// What the changes remember of a file, by its path below its folder.
reader::FleetReport Remembered(std::string bytes, const char* file) {
  // The remembered form gets index 0 and the path after the first '/', so "old/pc.txt" is kept as
  // "pc.txt". With no '/', find gives npos and npos + 1 wraps to 0, keeping the whole name.
  const reader::LoadedReport report = reader::LoadReport(std::move(bytes), file);
  const std::string name(file);
  return reader::FleetReportOf(report, reader::FactsOf(report, reader::FactOptions()), 0,
                               name.substr(name.find('/') + 1));
}

TEST(PageChanges, WhatMattersAndWhatChangesOnEveryRun) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // The unchanged workstation stands for the previous run, and each case is compared against it.
  const reader::ReportFacts old = FactsOf(xp);
  struct Case {
    const char* name;
    std::string now;
    std::vector<std::string> matters;  // WhyItMatters of each change, "" for none
  };
  // Each change gives the reason WhyItMatters returns. Free memory and bytes free change on every
  // run and give no difference at all. A user change is a difference with no reason.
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
  const reader::ReportFacts failures = FactsOf(hostile);
  // A report compared with itself gives no difference, even with two failures on one drive.
  EXPECT_TRUE(reader::Compare(failures, failures).empty());
  // Dropping one of drive C's two errors gives exactly one difference.
  EXPECT_EQ(
      reader::Compare(failures, FactsOf(Replaced(hostile, "Disk Free Space Error\r\n", ""))).size(),
      1u);
  for (const Case& c : cases) {
    const std::vector<reader::Difference> changes = reader::Compare(old, FactsOf(c.now));
    std::vector<std::string> matters;
    for (const auto& change : changes) {
      const char* why = reader::WhyItMatters(change);
      // WhyItMatters returns nullptr for a change that carries no reason, kept here as "".
      matters.push_back(why == nullptr ? "" : why);
    }
    EXPECT_EQ(matters, c.matters) << c.name;
  }
}

TEST(PageIsland, TheNewestAndOldestFilesByTheirTimesInUtc) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  reader::FleetPage page;
  // The -1 time is picked neither as newest nor as oldest. The expected strings check date
  // conversion across a leap day and a century year that has none.
  for (const auto& [file, time] :
       {std::pair("fleet/a.txt", 1797119475LL), std::pair("fleet/leap.txt", 951868799LL),
        std::pair("fleet/unknown.txt", -1LL), std::pair("fleet/2100.txt", 4107542400LL)}) {
    reader::MachineView m = View(xp, file);
    m.time = time;
    page.Add(m);
  }
  const reader_test::Json summary = reader_test::Json::parse(page.Island())["summary"];
  EXPECT_EQ(summary["newest"].dump(),
            R"j({"time":"2100-03-01T00:00:00Z","file":"fleet/2100.txt"})j");
  EXPECT_EQ(summary["oldest"].dump(),
            R"j({"time":"2000-02-29T23:59:59Z","file":"fleet/leap.txt"})j");
}

TEST(PageIsland, TheFleetsSummaryChartsAndProblems) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  reader::FleetPage page;
  // The previous fleet holds this workstation with 2 processors and a machine named GONE that no
  // longer reports.
  page.AddPrevious(Remembered(Replaced(xp, "Quantity : 1 ", "Quantity : 2 "), "old/pc.txt"));
  page.AddPrevious(Remembered(Replaced(xp, "WORKSTATION01 ", "GONE "), "old/gone.txt"));
  // Each file is added both as its view and as what the next run would remember of it.
  const auto add = [&page](std::string bytes, const char* file) {
    page.Add(View(bytes, file), Remembered(bytes, file));
  };
  add(xp, "fleet/pc.txt");
  add(reader_test::Golden("hostile-machine.txt"), "fleet/hostile.txt");
  add(Replaced(Replaced(xp, "Machine Name : WORKSTATION01", "Machine Name : </script>"),
               "Bytes Free 12.00 GB", "Bytes Free 3.00 GB"),
      "fleet/low.txt");
  add(xp.substr(0, 700), "fleet/cut.txt");
  // The length 3 is needed: built from a plain C string, the text would stop at the NUL and the
  // NUL byte would be lost.
  add(std::string("\r\n\0", 3), "fleet/junk.txt");

  // The page asks this callback for the facts of a remembered report. old/pc.txt is rebuilt with 2
  // processors, so the change 2 → 1 is found.
  const auto read = [&xp](const reader::FleetReport& report) {
    return FactsOf(report.file == "old/pc.txt" ? Replaced(xp, "Quantity : 1 ", "Quantity : 2 ")
                                               : xp);
  };
  const std::string island = page.Island(read);
  // Although a machine is named "</script>", the island must hold no "</" that could end the
  // script element.
  EXPECT_EQ(island.find("</"), std::string::npos);
  const reader_test::Json data = reader_test::Json::parse(island);
  // 5 files give 4 machines, because junk is no report. The cut copy of WORKSTATION01 counts as
  // added because the previous machine of that name already matched fleet/pc.txt. Each added entry
  // starts with its index, and junk's is -1.
  EXPECT_EQ(
      data["summary"].dump(),
      R"j({"files":5,"machines":4,"whole":3,"partial":1,"not_report":1,"unreadable":0,)j"
      R"j("partial_reasons":[["cut short",1]],)j"
      R"j("newest":null,"oldest":null,"previous":{"files":2,"added":[[1,"hostile.txt"],)j"
      R"j([2,"</script>"],[3,"WORKSTATION01"],[-1,"junk.txt"]],"removed":["GONE"],"changed":1,)j"
      R"j("unchanged":0}})j");
  const reader_test::Json& charts = data["charts"];
  EXPECT_EQ(charts["os"].dump(), R"j([["Windows XP 5.1 (Build 2600) Service Pack 2",3],)j"
                                 R"j(["not named by the report (Vista or later)",1]])j");
  // Only three machines reach the memory chart, because the cut report adds none.
  EXPECT_EQ(charts["memory"].dump(),
            R"j([["under 256 MB",0],["256 to 511 MB",2],["512 to 1023 MB",0],["1 to 2 GB",0],)j"
            R"j(["2 to 4 GB",0],["4 GB or more",1]])j");
  // 3.00 / 37.26 = 0.0805, so 81 tenths of a percent for machine 2.
  EXPECT_EQ(charts["free"]["low"].dump(), "[[2,81]]");  // 3.00 of 37.26 GB
  EXPECT_EQ(charts["free"]["error"], 1);
  EXPECT_EQ(charts["free"]["unknown"], 1);  // the cut report has no drives
  // The 8.1 % drive falls in the first bin and the 32.2 % drive in the fourth.
  EXPECT_EQ(charts["free"]["bins"][0].dump(), R"j(["0–10 %",1])j");
  EXPECT_EQ(charts["free"]["bins"][3].dump(), R"j(["30–40 %",1])j");
  EXPECT_EQ(charts["cpu_count"].dump(), R"j([["1",3],["32",1]])j");
  EXPECT_EQ(charts["failures"].dump(),
            R"j([["Winsock error",1],["host look-up: WSAStartup() Error.",1],)j"
            R"j(["volume: Disk Free Space Error",1],["volume: Volume Information Error",1]])j");
  // Each problem is flattened to machine index, kind and text. The index is -1 for a file that
  // yields no machine.
  std::vector<std::string> problems;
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
  const reader_test::Json& first = data["machines"][0];
  EXPECT_EQ(first["n"], "WORKSTATION01");
  // 12.00 of 37.26 GB free gives 322 tenths.
  EXPECT_EQ(first["s"], 322);
  EXPECT_EQ(first["t"], 3723);
  EXPECT_EQ(first["ch"].dump(), R"j([["~","processor / quantity","2","1"]])j");
  EXPECT_EQ(data["machines"][3]["k"], -1);

  // The finished page loads its data with no inline "<script>window" and names a sha256 script
  // hash in its security policy.
  const std::string html = page.Finish(read);
  EXPECT_EQ(html.find("<script>window"), std::string::npos);
  EXPECT_NE(html.find("script-src 'sha256-"), std::string::npos);
}

}  // namespace
