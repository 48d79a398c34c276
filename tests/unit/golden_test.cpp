// Whole reports of scripted machines, compared byte for byte with the reports
// checked in under tests/golden/.
#include <cstdio>
#include <functional>
#include <string>

#include "app/report_run.h"
#include "tests/support/read_file.h"
#include "tests/unit/sim_test.h"

namespace {

using test_support::ReadFile;

// Every query fails or answers what no healthy machine would: the failure
// texts, the silent cases and the verdict lines left open all show.
void HostileMachine() {
  sim::Machine& m = sim::machine();
  m.versionExFails = true;
  m.packedVersion = 0;
  m.numberOfProcessors = 32;
  m.processorType = 8664;
  m.allocationGranularity = 1000;
  m.processorRevision = 65535;
  m.totalPhys = 0xFFFFFFFFu;
  m.availPhys = 0;
  m.metrics = {
      {SM_CXSCREEN, -2147483647 - 1},
      {SM_CYSCREEN, 2147483647},
      {SM_DBCSENABLED, 2},
      {SM_DEBUG, -1},
      {SM_SLOWMACHINE, 5},
      {SM_SECURE, 7},
      {SM_CLEANBOOT, 3},
      {SM_MOUSEPRESENT, 2},
      {SM_SWAPBUTTON, 3},
      {SM_MOUSEWHEELPRESENT, 9},
  };
  m.registry.clear();
  m.machineName = "";
  m.userName = "";
  m.systemDirectory = "C:\\";
  m.environment.clear();
  m.tickCount = 4294967295u;

  m.drives = {};
  sim::Drive& c = m.drives['C' - 'A'];
  c.type = DRIVE_FIXED;
  c.volume.answers = false;
  c.space.answers = false;
  sim::Drive& x = m.drives['X' - 'A'];
  x.type = DRIVE_REMOTE;
  x.volume = {true, "", "FAT", 0, 12, 0};
  x.space = {true, 1ull << 51, 1ull << 51, 1ull << 51};
  m.drives['Y' - 'A'].type = DRIVE_UNKNOWN;
  sim::Drive& z = m.drives['Z' - 'A'];
  z.type = DRIVE_RAMDISK;
  z.volume = {true,        "RAMDISK", "FAT32",
              0xFFFFFFFFu, 255,       FILE_FILE_COMPRESSION | FILE_VOLUME_IS_COMPRESSED};
  z.space = {true, 0, 134217728, 0};

  m.startupResult = 10091;  // the network subsystem is not ready
}

struct Golden {
  const char* file;
  std::function<void()> machine;
};

class GoldenReportTest : public sim_test::SimTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenReportTest, MatchesTheCheckedInReport) {
  GetParam().machine();
  const std::string report = sim_test::SavedReport();
  const std::string expected = ReadFile(std::string(TESSARY_GOLDEN_DIR) + "/" + GetParam().file);
  ASSERT_FALSE(expected.empty()) << GetParam().file;
  EXPECT_EQ(report, expected);
}

// The project's own utility library, reading the same machine through the
// registry, name and directory calls, writes the same bytes.
TEST_P(GoldenReportTest, TheProjectsUtilityLibraryWritesTheSameReport) {
  GetParam().machine();
  sim::machine().utility = sim::Utility::Project;
  const std::string report = sim_test::SavedReport();
  EXPECT_EQ(report, ReadFile(std::string(TESSARY_GOLDEN_DIR) + "/" + GetParam().file));
  EXPECT_EQ(sim::calls().keysOpen, 0);  // every key it opened, it closed
}

INSTANTIATE_TEST_SUITE_P(Machines, GoldenReportTest,
                         ::testing::Values(Golden{"xp-workstation.txt", [] {}},
                                           Golden{"hostile-machine.txt", HostileMachine}),
                         [](const ::testing::TestParamInfo<Golden>& param) {
                           return param.index == 0 ? std::string("XpWorkstation")
                                                   : std::string("HostileMachine");
                         });

}  // namespace
