// A value that holds CR or LF, wherever the report writes it, stays on its
// line: each CR and LF is written as a blank, and the value can neither end
// its line nor add one, not even a heading or a whole second report.
#include <functional>
#include <string>

#include "app/report_run.h"
#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class ValueLineBreaksTest : public sim_test::SimTest {};

// Both prefixes end in a backslash, so a value name is appended directly to form the registry
// map's key.
const char kSystem[] = "HARDWARE\\DESCRIPTION\\System\\";
const char kProcessor[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";

// Each case plants CR and LF in one source and looks for the section's line with each of them
// turned into a blank. For TEMP, "\r\n\r\n" becomes four blanks and the tab is kept.
TEST_F(ValueLineBreaksTest, EveryKindOfValueStaysOnItsLine) {
  struct Case {
    const char* value;
    std::function<void(sim::Machine&)> setUp;
    void (*section)();
    const char* line;
  };
  const Case cases[] = {
      {"TEMP",
       [](sim::Machine& m) {
         // The value copies a heading and the report's last line, so written unchanged it would
         // forge the report's end.
         m.environment["TEMP"] = "C:\\T\r\n\r\n- Mouse Metrics : \r\n\t Begin Drag Square : 4 X 4";
       },
       tessary::ReportCommandAndDirectories,
       "\t Temporary: C:\\T    - Mouse Metrics :   \t Begin Drag Square : 4 X 4\r\n"},
      {"PATH", [](sim::Machine& m) { m.environment["Path"] = "C:\\A;\nC:\\B\r"; },
       tessary::ReportCommandAndDirectories, "\t Path: C:\\A; C:\\B  \r\n"},
      {"COMSPEC", [](sim::Machine& m) { m.environment["COMSPEC"] = "\r\ncmd.exe"; },
       tessary::ReportCommandAndDirectories, "\t Interpreter:   cmd.exe \r\n"},
      {"registry text",
       [](sim::Machine& m) {
         m.registry[std::string(kSystem) + "SystemBiosDate"] =
             sim::RegistryValue::String("01/01/01\r\n\r\n- Video Bios : ");
       },
       tessary::ReportBios, "\t Bios Date : 01/01/01    - Video Bios :  \r\n"},
      {"registry multi-string through the project's library",
       [](sim::Machine& m) {
         // The project's library joins multi-string parts with ", ". Here "x86\r" becomes "x86 ",
         // then comes ", ", and "Family\n6" becomes "Family 6".
         m.utility = sim::Utility::Project;
         m.registry[std::string(kProcessor) + "Identifier"] =
             sim::RegistryValue::Raw(REG_MULTI_SZ, std::string("x86\r\0Family\n6\0\0", 15));
       },
       tessary::ReportProcessor, "\t Identifier : x86 , Family 6 \r\n"},
      {"machine name", [](sim::Machine& m) { m.machineName = "PC\r"; },
       tessary::ReportWindowsNetwork, "\t Machine Name : PC  \r\n"},
      {"user name", [](sim::Machine& m) { m.userName = "\nroot"; }, tessary::ReportWindowsNetwork,
       "\t User Name :  root \r\n"},
      {"system directory", [](sim::Machine& m) { m.systemDirectory = "C:\\W\r\nS"; },
       tessary::ReportCommandAndDirectories, "\t System: C:\\W  S \r\n"},
      {"service pack", [](sim::Machine& m) { m.servicePack = "SP2\r\nX"; },
       tessary::ReportOSVersion, "\t Windows XP 5.1 (Build 2600) SP2  X\r\n"},
      {"Winsock description", [](sim::Machine& m) { m.wsDescription = "Win\r\nSock"; },
       tessary::ReportWinsock, "\t Winsock Description : Win  Sock \r\n"},
      {"host name", [](sim::Machine& m) { m.hosts["localhost"].name = "local\nhost"; },
       tessary::ReportHosts, "\r\n-Local Host local host Info :\r\n"},
      {"volume name", [](sim::Machine& m) { m.drives[2].volume.name = "DATA\r\n"; },
       tessary::ReportDrives, "\t Volume Name: DATA  \r\n"},
      {"file system", [](sim::Machine& m) { m.drives[2].volume.fileSystem = "\rNTFS"; },
       tessary::ReportDrives, "\t File System:  NTFS\r\n"},
  };
  for (const Case& c : cases) {
    // The machine is reset for each case so one case's setup does not carry into the next.
    sim::Reset();
    c.setUp(sim::machine());
    const std::string written = CaptureReport(c.section);
    // A search rather than an equality check: only the one affected line of the section is
    // checked.
    EXPECT_NE(written.find(c.line), std::string::npos) << c.value << "\n" << written;
  }
}

// The whole report of a machine whose every text ends in CR LF has exactly
// the lines of the well-behaved machine's report.
TEST_F(ValueLineBreaksTest, TheReportKeepsItsLines) {
  // Lines are counted as CR LF pairs, so any CR LF that got through from a value would add one.
  const auto lineCount = [](const std::string& report) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = report.find("\r\n", at)) != std::string::npos; at += 2) {
      ++count;
    }
    return count;
  };
  const std::string plain = sim_test::SavedReport();
  // SavedReport does not reset the machine, so the plain report is taken first and the machine is
  // then reset before being altered.
  sim::Reset();
  sim::Machine& m = sim::machine();
  // Every registry value's text and every environment variable gets a CR LF appended.
  for (auto& value : m.registry) {
    value.second.text += "\r\n";
  }
  for (auto& variable : m.environment) {
    variable.second += "\r\n";
  }
  m.machineName += "\r\n";
  m.userName += "\r\n";
  m.systemDirectory += "\r\n";
  m.servicePack += "\r\n";
  m.wsDescription += "\r\n";
  m.drives[2].volume.name += "\r\n";
  const std::string broken = sim_test::SavedReport();
  EXPECT_EQ(lineCount(broken), lineCount(plain));
  // The three blanks are the processor value's appended CR LF, written as two blanks, followed by
  // the line's own trailing blank.
  EXPECT_NE(broken.find("\t Processor Type : GenuineIntel   \r\n"), std::string::npos) << broken;
}

}  // namespace
