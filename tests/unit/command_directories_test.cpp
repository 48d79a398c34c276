// The command and directory sections.
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

// SetEverything writes one text into the four environment variables the sections read and into the
// system directory, so a single case drives the length rule for every line at once.
class CommandAndDirectoriesTest : public sim_test::SimTest {
 protected:
  void SetEverything(const std::string& text) {
    sim::Machine& m = sim::machine();
    m.environment = {{"COMSPEC", text}, {"windir", text}, {"TEMP", text}, {"path", text}};
    m.systemDirectory = text;
  }
};

// The Temporary line alone has no space before its "\r\n", in this test and in all the tests
// below.
TEST_F(CommandAndDirectoriesTest, TheDefaultMachine) {
  EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories),
            "- Command :\r\n"
            "\t Interpreter: C:\\WINDOWS\\system32\\cmd.exe \r\n"
            "\t Version: 10.40 \r\n"
            "\r\n"
            "- Directory :\r\n"
            "\t Windows: C:\\WINDOWS \r\n"
            "\t System: C:\\WINDOWS\\system32 \r\n"
            "\t Temporary: C:\\DOCUME~1\\ADMINI~1\\LOCALS~1\\Temp\r\n"
            "\t Path: C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem \r\n");
  // The names exactly as spelled here; the platform ignores their case.
  EXPECT_EQ(sim::calls().environmentNames,
            (std::vector<std::string>{"COMSPEC", "windir", "TEMP", "path"}));
}

// "" and "C:\\" (three characters) remove the interpreter and all four directory lines, while
// "C:\\W" (four characters) keeps them. The version line does not depend on the text.
TEST_F(CommandAndDirectoriesTest, TextsOfThreeCharactersOrFewerGiveNoLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"",
       "- Command :\r\n"
       "\t Version: 10.40 \r\n"
       "\r\n"
       "- Directory :\r\n"},
      {"C:\\",
       "- Command :\r\n"
       "\t Version: 10.40 \r\n"
       "\r\n"
       "- Directory :\r\n"},
      {"C:\\W",
       "- Command :\r\n"
       "\t Interpreter: C:\\W \r\n"
       "\t Version: 10.40 \r\n"
       "\r\n"
       "- Directory :\r\n"
       "\t Windows: C:\\W \r\n"
       "\t System: C:\\W \r\n"
       "\t Temporary: C:\\W\r\n"
       "\t Path: C:\\W \r\n"},
  };
  for (const Case& c : cases) {
    SetEverything(c.text);
    EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories), c.expected) << c.text;
  }
}

// Only the text before the Windows line is compared. Removing COMSPEC drops the Interpreter line
// and leaves the version line and the Directory heading in place.
TEST_F(CommandAndDirectoriesTest, WithoutComspecTheCommandSectionIsItsVersionLine) {
  sim::machine().environment.erase("COMSPEC");
  const std::string report = CaptureReport(tessary::ReportCommandAndDirectories);
  EXPECT_EQ(report.substr(0, report.find("\t Windows:")),
            "- Command :\r\n"
            "\t Version: 10.40 \r\n"
            "\r\n"
            "- Directory :\r\n");
}

// The line shows the top byte, a point, then the next byte, both in decimal. 0x0A28xxxx gives 0x0A
// = 10 and 0x28 = 40, so "10.40", whatever the low 16 bits hold. 0x00000001 is not zero, so it
// still writes "0.0".
TEST_F(CommandAndDirectoriesTest, TheVersionLineTakesTheTopTwoBytes) {
  struct Case {
    sim::DWORD packed;
    const char* lines;
  };
  const Case cases[] = {
      {0x0A280000, "\t Version: 10.40 \r\n\r\n"},
      {0x0A28FFFF, "\t Version: 10.40 \r\n\r\n"},
      {0xFFFE0000, "\t Version: 255.254 \r\n\r\n"},
      {0x00000001, "\t Version: 0.0 \r\n\r\n"},
      // 0 leaves out the version line and its empty line.
      {0, ""},
  };
  // With every text empty, only the headings and the version lines remain.
  SetEverything("");
  for (const Case& c : cases) {
    sim::machine().packedVersion = c.packed;
    EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories),
              std::string("- Command :\r\n") + c.lines + "- Directory :\r\n")
        << c.packed;
  }
}

TEST_F(CommandAndDirectoriesTest, APathLongerThan256CharactersGivesNoLine) {
  SetEverything("");
  // A packed version of 0 removes the version line and its empty line, so only the Path line is
  // left to check.
  sim::machine().packedVersion = 0;
  // Three characters plus 253 makes a path of exactly 256 characters, which still gets its line.
  // Adding ";" makes 257, and the line goes.
  const std::string path256 = "C:\\" + std::string(253, 'p');
  // This is set under a different case from SetEverything's "path"; the expected Path line shows
  // this value.
  sim::machine().environment["PATH"] = path256;
  EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories),
            "- Command :\r\n"
            "- Directory :\r\n"
            "\t Path: " +
                path256 + " \r\n");

  sim::machine().environment["PATH"] = path256 + ";";
  EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories),
            "- Command :\r\n"
            "- Directory :\r\n");
}

// "%TEMP%" has six characters, so it passes the length rule. Neither text is expanded or used as a
// format.
TEST_F(CommandAndDirectoriesTest, APercentSignIsWrittenUnchanged) {
  SetEverything("");
  sim::machine().environment["Path"] = "%SystemRoot%\\system32;C:\\100%s\\%d";
  sim::machine().environment["temp"] = "%TEMP%";
  EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories),
            "- Command :\r\n"
            "\t Version: 10.40 \r\n"
            "\r\n"
            "- Directory :\r\n"
            "\t Temporary: %TEMP%\r\n"
            "\t Path: %SystemRoot%\\system32;C:\\100%s\\%d \r\n");
}

TEST_F(CommandAndDirectoriesTest, AVariableThatFillsTheWholeBlockIsCutAtItsLastByte) {
  // GetEnvironmentVariableA says the value fitted but has written all 257
  // bytes of the block: the line shows the block's first 256 bytes.
  sim::machine().environment["COMSPEC"] = "c";
  // Only COMSPEC's fill changes, so every other line keeps its default text.
  sim::machine().environmentFill["COMSPEC"] = sim::Fill::Unterminated;
  EXPECT_EQ(CaptureReport(tessary::ReportCommandAndDirectories),
            "- Command :\r\n"
            "\t Interpreter: " +
                std::string(256, 'c') +
                " \r\n"
                "\t Version: 10.40 \r\n"
                "\r\n"
                "- Directory :\r\n"
                "\t Windows: C:\\WINDOWS \r\n"
                "\t System: C:\\WINDOWS\\system32 \r\n"
                "\t Temporary: C:\\DOCUME~1\\ADMINI~1\\LOCALS~1\\Temp\r\n"
                "\t Path: C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem \r\n");
}

}  // namespace
