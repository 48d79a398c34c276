// The operating-system version section: the name table and the printed
// numbers (its two verdict lines are in the writer's table of verdict lines).
#include <string>

#include "sections/sections.h"
#include "sections/system/os_version.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class OSVersionTest : public sim_test::SimTest {
 protected:
  // A record and the packed value of GetVersion (major in the lowest byte,
  // minor in the second).
  static void SetVersion(sim::DWORD platform, sim::DWORD major, sim::DWORD minor, sim::DWORD packed,
                         sim::DWORD build, const std::string& servicePack) {
    sim::Machine& m = sim::machine();
    m.platformId = platform;
    m.majorVersion = major;
    m.minorVersion = minor;
    m.packedVersion = packed;
    m.buildNumber = build;
    m.servicePack = servicePack;
  }

  static std::string Section(const std::string& nameLine) {
    return "- Os Version : \r\n" + nameLine +
           "\t (DBCS) User.Exe Version : False\r\n"
           "\t Debugging User.Exe Version : False\r\n";
  }
};

struct VersionCase {
  sim::DWORD platform, major, minor, packed, build;
  const char* servicePack;
  std::string nameLine;
};

TEST_F(OSVersionTest, NamesEverySystemOfTheTable) {
  const std::string longPack(127, 'S');
  const std::string unterminatedPack = std::string(128, 'S') + "BEYOND";
  const VersionCase cases[] = {
      // Platform 1 is named by its minor version alone; the upper half of its
      // build number holds version numbers that are never printed.
      {1, 4, 0, 0xC3B60004, 0x040003B6, "", "\t Windows 95 4.0 (Build 950) \r\n"},
      {1, 4, 0, 0xC3B60004, 0x040003B6, " B", "\t Windows 95 4.0 (Build 950)  B\r\n"},
      {1, 0, 0, 0x00000000, 0, "", "\t Windows 95 0.0 (Build 0) \r\n"},
      {1, 4, 10, 0xC0000A04, 0x040A08AE, " A ", "\t Windows 98 4.10 (Build 2222)  A \r\n"},
      {1, 7, 10, 0x00000A07, 1998, "", "\t Windows 98 7.10 (Build 1998) \r\n"},
      {1, 4, 90, 0xC0005A04, 0x045A0BB8, " ", "\t Windows ME 4.90 (Build 3000)  \r\n"},
      // Platform 2 by its major version, and by the minor one under 5.
      {2, 3, 51, 0x04213303, 1057, "Service Pack 5",
       "\t Windows NT 3.51 (Build 1057) Service Pack 5\r\n"},
      {2, 4, 0, 0x05650004, 1381, "Service Pack 6",
       "\t Windows NT 4.0 (Build 1381) Service Pack 6\r\n"},
      {2, 4, 7, 0x00000704, 1381, "", "\t Windows NT 4.7 (Build 1381) \r\n"},
      {2, 5, 0, 0x08930005, 2195, "Service Pack 4",
       "\t Windows 2000 5.0 (Build 2195) Service Pack 4\r\n"},
      {2, 5, 1, 0x0A280105, 2600, "Service Pack 2",
       "\t Windows XP 5.1 (Build 2600) Service Pack 2\r\n"},
      {2, 5, 2, 0x0ECE0205, 3790, "", "\t Windows .NET 5.2 (Build 3790) \r\n"},
      // The row comes from the record, the numbers from GetVersion.
      {2, 5, 1, 0x00000006, 2600, "", "\t Windows XP 6.0 (Build 2600) \r\n"},
      {1, 4, 10, 0xFFFF0B03, 67766, "", "\t Windows 98 3.11 (Build 2230) \r\n"},
      // The longest name: 162 characters.
      {2, 5, 0, 0x0000FFFF, 0xFFFFFFFF, longPack.c_str(),
       "\t Windows 2000 255.255 (Build 65535) " + longPack + "\r\n"},
      // A service-pack text that runs to the field's last byte, without a
      // terminator: the 127 characters a terminated text holds, and nothing
      // behind the record.
      {2, 5, 1, 0x0A280105, 2600, unterminatedPack.c_str(),
       "\t Windows XP 5.1 (Build 2600) " + longPack + "\r\n"},
  };
  for (const VersionCase& c : cases) {
    sim::Reset();
    SetVersion(c.platform, c.major, c.minor, c.packed, c.build, c.servicePack);
    EXPECT_EQ(CaptureReport(tessary::ReportOSVersion), Section(c.nameLine))
        << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST_F(OSVersionTest, AnUnknownSystemGetsTheEmptyName) {
  const VersionCase cases[] = {
      {0, 3, 10, 0x00000A03, 0, "", ""},    // Win32s
      {1, 4, 1, 0x00000104, 950, "", ""},   // platform 1, minor 1
      {1, 4, 11, 0x00000B04, 950, "", ""},  // platform 1, minor 11
      {1, 4, 91, 0x00005B04, 950, "", ""},  // platform 1, minor 91
      {2, 2, 0, 0x00000002, 807, "", ""},   // NT before 3
      {2, 5, 3, 0x00000305, 3790, "", ""},  // 5.3
      {2, 6, 0, 0x17700006, 6000, "", ""},  // Vista
      {2, 6, 1, 0x1DB10106, 7601, "Service Pack 1", ""},
      {2, 10, 0, 0x4A61000A, 19041, "", ""},              // 10.0
      {3, 5, 1, 0x0A280105, 2600, "Service Pack 2", ""},  // unknown platform
  };
  for (const VersionCase& c : cases) {
    sim::Reset();
    SetVersion(c.platform, c.major, c.minor, c.packed, c.build, c.servicePack);
    EXPECT_EQ(CaptureReport(tessary::ReportOSVersion), Section("\t \r\n"))
        << c.platform << " " << c.major << "." << c.minor;
  }

  sim::Reset();
  sim::machine().versionExFails = true;
  EXPECT_EQ(CaptureReport(tessary::ReportOSVersion), Section("\t \r\n"));
}

TEST_F(OSVersionTest, EveryNameIsANewZeroFilledText) {
  char* first = tessary::GetOSVersionName();
  char* second = tessary::GetOSVersionName();
  EXPECT_NE(first, second);
  EXPECT_EQ(std::string(first), "Windows XP 5.1 (Build 2600) Service Pack 2");
  EXPECT_EQ(std::string(second), std::string(first));
  EXPECT_EQ(std::string(first + 43, first + 257), std::string(214, '\0'));

  sim::machine().versionExFails = true;
  char* empty = tessary::GetOSVersionName();
  EXPECT_EQ(std::string(empty, empty + 257), std::string(257, '\0'));
}

// A record that the call reports as filled but leaves unwritten reads as the
// zeroed record (no row, the empty name); one of 0xFF bytes names no row
// either; a service pack filled to the field's end is cut there.
TEST_F(OSVersionTest, RecordsThatAreFilledBadlyStillGiveOneLine) {
  struct Case {
    sim::Fill fill;
    std::string nameLine;
  };
  const Case cases[] = {
      {sim::Fill::Proper, "\t Windows XP 5.1 (Build 2600) s\r\n"},
      {sim::Fill::Unterminated, "\t Windows XP 5.1 (Build 2600) " + std::string(127, 's') + "\r\n"},
      {sim::Fill::Stale, "\t \r\n"},
      {sim::Fill::Ones, "\t \r\n"},
      {sim::Fill::Extremes, "\t \r\n"},
  };
  for (const Case& c : cases) {
    SetVersion(2, 5, 1, 0x0A280105, 2600, "s");
    sim::machine().versionFill = c.fill;
    EXPECT_EQ(CaptureReport(tessary::ReportOSVersion), Section(c.nameLine))
        << sim::FillName(c.fill);
  }
}

}  // namespace
