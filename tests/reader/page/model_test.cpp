// What the page shows of each report: every value from the report's facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/load.h"
#include "reader/page/model.h"
#include "reader/page/page.h"
#include "tests/reader/edit.h"
#include "tests/reader/golden.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::Replaced;

// Each view goes through LoadReport with a file name and then ViewOf, so every figure comes from
// the report's own facts.
reader::MachineView View(std::string bytes, const char* file = "fleet/pc.txt") {
  return reader::ViewOf(reader::LoadReport(std::move(bytes), file));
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
  // A machine with no Winsock failure has an empty error text.
  EXPECT_EQ(m.winsockError, "");
  ASSERT_EQ(m.drives.size(), 3u);
  // Drives keep the report's order, A then C then D.
  EXPECT_EQ(std::string() + m.drives[0].letter + m.drives[1].letter + m.drives[2].letter, "ACD");
  ASSERT_NE(m.SystemDrive(), nullptr);
  long long tenths = 0;
  // Free space comes back in tenths of a percent: 12.00 / 37.26 = 0.3221, so 322.
  EXPECT_EQ(reader::FreeSpace(*m.SystemDrive(), &tenths), reader::Space::Known);
  EXPECT_EQ(tenths, 322);  // 12.00 GB of 37.26 GB
  // Drive A gives Unknown, which is kept apart from both Error and a known 0.
  EXPECT_EQ(reader::FreeSpace(m.drives[0], &tenths), reader::Space::Unknown);
}

// What follows a whole report (line ends, a Ctrl-Z, a second report) is no
// part of it: the machine is the first report's, with its three drives.
TEST(PageFacts, WhatFollowsTheReportIsNoPartOfTheMachine) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  for (const std::string& after :
       {std::string("\r\n"), std::string("\x1a"), reader_test::Golden("hostile-machine.txt")}) {
    // Each tail is appended to the whole workstation report. The name and drive count must stay as
    // for the report alone, so the appended bytes add no third report's drives.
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
  // The hostile report's processor count and memory are taken as given, 32 and 4194303 KB.
  EXPECT_EQ(m.processors, 32);
  EXPECT_EQ(m.memoryKb, 4194303);
  EXPECT_EQ(m.winsockError, "Winsock Version Out Of Date Or Error");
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
    // tenths is reset for each drive and checked only when Known, since the other outcomes promise
    // nothing about it.
    long long tenths = 0;
    EXPECT_EQ(m.drives[i].letter, expected[i].letter);
    EXPECT_EQ(reader::FreeSpace(m.drives[i], &tenths), expected[i].space) << expected[i].letter;
    if (expected[i].space == reader::Space::Known) {
      EXPECT_EQ(tenths, expected[i].tenths) << expected[i].letter;
    }
  }
  EXPECT_EQ(m.drives[0].volumeError, "Volume Information Error");
  EXPECT_EQ(m.drives[0].spaceError, "Disk Free Space Error");
}

TEST(PageFacts, TheSystemDriveIsTheWindowsDirectorysAndATotalOfZeroIsAnError) {
  const std::string xp = reader_test::Golden("xp-workstation.txt");
  // The Windows directory's letter picks the system drive. A lower-case d still gives 'D', which
  // here is the CD-ROM drive.
  std::string onD = Replaced(xp, "\t Windows: C:\\WINDOWS \r\n", "\t Windows: d:\\WINNT \r\n");
  EXPECT_EQ(View(onD).systemLetter, 'D');
  EXPECT_EQ(View(onD).SystemDrive()->type, "Cd-Rom Drive");
  // A byte that is no letter names no drive, and stays out of the page's data.
  for (const char* windows : {"\t Windows: \xFF:\\WINDOWS \r\n", "\t Windows: 1:\\WINDOWS \r\n"}) {
    const reader::MachineView none = View(Replaced(xp, "\t Windows: C:\\WINDOWS \r\n", windows));
    EXPECT_EQ(none.systemLetter, '?');
    EXPECT_EQ(none.SystemDrive(), nullptr);
    reader::FleetPage page;
    page.Add(none);
    // The island must still parse as JSON although the report held a non-letter byte. The drive
    // shows only as '?' in "sl" and "sx".
    const std::string island = page.Island();
    ASSERT_TRUE(reader_test::Json::accept(island));
    EXPECT_NE(island.find(R"("sl":"?:","sx":"no drive ?:")"), std::string::npos) << island;
  }
  // A total of zero makes the drive an Error rather than a percentage of nothing.
  const std::string empty =
      Replaced(xp, "\t Bytes Total 37.26 GB / 38154 MB\r\n", "\t Bytes Total 0.00 GB / 0 MB\r\n");
  long long tenths = 0;
  EXPECT_EQ(reader::FreeSpace(*View(empty).SystemDrive(), &tenths), reader::Space::Error);
}

TEST(PageFacts, TheDetailKeepsEverySectionAndLineAsTheReportGivesThem) {
  const reader::MachineView m = View(reader_test::Golden("xp-workstation.txt"));
  std::vector<std::string> titles;
  for (const auto& section : m.detail) {
    titles.push_back(section.title);
  }
  // Titles come in report order and are spelled as the report spells them, such as the lower-case
  // name in "Local Machine workstation01".
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "System Bios", "Video Bios", "Os Version", "Processor", "Windows Network",
                        "Memory Information", "Winsock Information", "Local Host WORKSTATION01",
                        "Local Machine workstation01", "Boot Type", "Command", "Directory",
                        "Windows Up-Time", "Drive A: (Removable Disk)", "Drive C: (Fixed Disk)",
                        "Drive D: (Cd-Rom Drive)", "Display Information", "Mouse Information",
                        "Mouse Metrics"}));
  // Index 5 is Memory Information and index 14 is Drive C, by the title list above.
  const auto& memory = m.detail[5].lines;
  ASSERT_EQ(memory.size(), 3u);
  EXPECT_EQ(memory[0].label, "Total Physical Memory");
  EXPECT_EQ(memory[0].value, "523760 KB / 511 MB");
  const auto& drive = m.detail[14].lines;
  std::vector<std::string> lines;
  for (const auto& line : drive) {
    lines.push_back(line.label + "=" + line.value);
  }
  // Each volume flag is its own line, with the flag text as label and an empty value.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Volume Name=SYSTEM", "File System=NTFS", "Serial Number=1C2B-3A4D",
                       "Max File Name Length=255", "File Case Is Preserved.=",
                       "Supports Case Sensitive Names.=", "Supports Unicode In Filenames.=",
                       "Security Is Preserved And Enforced.=", "Supports File-Based Compression.=",
                       "Bytes Total=37.26 GB / 38154 MB", "Bytes Used=25.26 GB / 25866 MB",
                       "Bytes Free=12.00 GB / 12288 MB", "Bytes Quota=12.00 GB / 12288 MB"}));
  // Index 7 is the Local Host section, whose first line is address #0.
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
    // Each case gives exactly one such line, not one per piece of the extra text.
    EXPECT_EQ(found, 1u) << c.name;
  }
}

}  // namespace
