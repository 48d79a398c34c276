// The report run: usage, the report file and the outcome on the console.
#include <cstdio>
#include <string>

#include "app/report_run.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureConsole;
using sim_test::FileExists;
using sim_test::ReadFile;
using sim_test::ScratchPath;
using sim_test::WriteFile;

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

TEST_F(ReportRunTest, AFileThatCannotBeOpenedGivesTheErrorMessage) {
  const std::string missing = "no-such-folder-for-tessary/report.txt";
  EXPECT_EQ(CaptureConsole([&] { EXPECT_EQ(tessary::SaveReport(missing.c_str()), 0); }),
            "An error occured saving to file : \n \"no-such-folder-for-tessary/report.txt\"\n");
  EXPECT_FALSE(FileExists(missing));

  EXPECT_EQ(CaptureConsole([] { tessary::SaveReport(""); }),
            "An error occured saving to file : \n \"\"\n");
}

TEST_F(ReportRunTest, WritesThatFailAreNotReportedAsSuccess) {
  // A device on which every write fails, as a full disk does.
#ifdef _WIN32
  const char* device = "Z:\\dev\\full";
#else
  const char* device = "/dev/full";
#endif
  if (!FileExists(device)) {
    GTEST_SKIP() << "no " << device << " here";
  }
  EXPECT_EQ(CaptureConsole([&] { tessary::SaveReport(device); }),
            std::string("An error occured saving to file : \n \"") + device + "\"\n");
}

}  // namespace
