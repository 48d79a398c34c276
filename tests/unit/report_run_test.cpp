// The report run: usage, the report's order, the report file and the outcome
// on the console (the file's save itself: report_file_test.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "app/report_run.h"
#include "tests/support/read_file.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureConsole;
using sim_test::ScratchPath;
using sim_test::WriteFile;
using test_support::ReadFile;

class ReportRunTest : public sim_test::SimTest {};

TEST_F(ReportRunTest, UsageText) {
  EXPECT_EQ(CaptureConsole(tessary::PrintUsage),
            "Brellquist Tessary - (1.0.0.1)\n"
            "\n"
            "\n"
            " Tessary.Exe [Output]\n"
            "---------------------------------------------\n"
            "  [Output] : Destination. File name to be written to.\n");
}

// The report's order: the BIOS sections, then the five groups, each section
// after the empty line its group writes before it. The whole bytes are the
// golden reports'; this is where each section's place is named. The run also
// asks the system for failures instead of dialogs before any section runs.
TEST_F(ReportRunTest, SaveReportWritesTheSectionsInTheReportOrder) {
  struct Section {
    const char* calledBy;
    const char* function;
    const char* opening;  // the end of the line before, the empty line, the heading
  };
  const Section sections[] = {
      {"SaveReport", "ReportBios", "\r\n- System Bios : \r\n"},
      {"ReportSystemGroup", "ReportOSVersion", "\r\n\r\n- Os Version : \r\n"},
      {"ReportSystemGroup", "ReportProcessor", "\r\n\r\n- Processor : \r\n"},
      {"ReportSystemGroup", "ReportWindowsNetwork", "\r\n\r\n- Windows Network : \r\n"},
      {"ReportSystemGroup", "ReportMemory", "\r\n\r\n- Memory Information :\r\n"},
      {"ReportNetworkGroup", "ReportWinsock", "\r\n\r\n- Winsock Information : \r\n"},
      {"ReportNetworkGroup", "ReportHosts", "\r\n\r\n\r\n-Local Host WORKSTATION01 Info :\r\n"},
      {"ReportEnvironmentGroup", "ReportBootType", "\r\n\r\n- Boot Type : \r\n"},
      {"ReportEnvironmentGroup", "ReportCommandAndDirectories", "\r\n\r\n- Command :\r\n"},
      {"ReportEnvironmentGroup", "ReportUpTime", "\r\n\r\n- Windows Up-Time : \r\n"},
      {"ReportStorageGroup", "ReportDrives", "\r\n\r\n\r\nDrive A:/ (Removable Disk) :\r\n"},
      {"ReportDisplayGroup", "ReportDisplay", "\r\n\r\n- Display Information : \r\n"},
      {"ReportDisplayGroup", "ReportMouse", "\r\n\r\n- Mouse Information : \r\n"},
  };
  const std::string report = sim_test::SavedReport();
  EXPECT_EQ(report.find(sections[0].opening), 0u);  // the report's first line is empty
  std::size_t from = 0;
  for (const Section& section : sections) {
    const std::size_t at = report.find(section.opening, from);
    ASSERT_NE(at, std::string::npos)
        << section.calledBy << " " << section.function << " after " << from << "\n"
        << report;
    from = at + 1;
  }
  // The mouse metrics end the report.
  const std::string last = "\t Begin Drag Square : 4 X 4 \r\n";
  EXPECT_EQ(report.substr(report.size() - last.size()), last);

  EXPECT_EQ(sim::calls().errorModes,
            std::vector<win32::UINT>{SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX});
  // The two Winsock sections each start and release Winsock for themselves.
  EXPECT_EQ(sim::calls().startups, (std::vector<win32::WORD>{0x0101, 0x0101}));
  EXPECT_EQ(sim::calls().cleanups, 2);
}

TEST_F(ReportRunTest, SavesTheReportAndSaysSo) {
  const std::string path = ScratchPath("tessary-run-report.txt");
  sim::machine().tickCount = 90061000;
  EXPECT_EQ(CaptureConsole([&] { EXPECT_EQ(tessary::SaveReport(path.c_str()), 0); }),
            "Information successfully saved as : \n \"" + path + "\"\n");
  const std::string report = ReadFile(path);
  EXPECT_EQ(report.substr(0, 2), "\r\n");
  EXPECT_NE(report.find("\r\n- Windows Up-Time : \r\n"
                        "\t 1 Days, 1 Hours, 1 Minutes, 1 Seconds \r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  std::remove(path.c_str());
}

TEST_F(ReportRunTest, ReplacesAnExistingFile) {
  const std::string path = ScratchPath("tessary-run-existing.txt");
  // A filler byte that no report line holds (the address lists hold '#').
  WriteFile(path, std::string(100000, '\x01'));
  CaptureConsole([&] { tessary::SaveReport(path.c_str()); });
  const std::string report = ReadFile(path);
  EXPECT_EQ(report.find('\x01'), std::string::npos);
  EXPECT_EQ(report.substr(0, 2), "\r\n");
  std::remove(path.c_str());
}

// Memory that runs out at any one allocation of the run leaves a line cut or
// a text empty: the save failed, whichever allocation it was, and whether
// memory comes back after it or not.
TEST_F(ReportRunTest, MemoryThatRanOutIsAFailedSave) {
  const std::string path = ScratchPath("tessary-run-memory.txt");
  const std::string saved = "Information successfully saved as : \n \"" + path + "\"\n";
  const std::string failed = "An error occured saving to file : \n \"" + path + "\"\n";
  const auto run = [&](std::size_t failAt, bool staysOut) {
    sim::Reset();
    sim::machine().utility = sim::Utility::Project;  // its registry reads allocate too
    sim::machine().allocationFailsAt = failAt;
    sim::machine().memoryStaysOut = staysOut;
    return CaptureConsole([&] { tessary::SaveReport(path.c_str()); });
  };
  EXPECT_EQ(run(0, false), saved);
  const std::size_t allocations = sim::calls().allocations;
  ASSERT_GE(allocations, 18u);  // 9 registry values, the OS name, 4 numbers, 4 variables
  for (std::size_t n = 1; n <= allocations; ++n) {
    for (const bool staysOut : {false, true}) {
      EXPECT_EQ(run(n, staysOut), failed) << "allocation " << n << (staysOut ? " on" : "");
    }
  }
  // Past the run's last allocation, nothing failed.
  EXPECT_EQ(run(allocations + 1, true), saved);
  // The next run starts afresh.
  EXPECT_EQ(run(0, false), saved);
  std::remove(path.c_str());
}

}  // namespace
