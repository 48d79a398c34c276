// The system BIOS and video BIOS sections.
#include <cstdio>
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

// The one registry key that all five BIOS values come from. The fixture is built on it, and
// WritesBothSectionsInOrder checks that every recorded read names it.
const std::string kKey = "HARDWARE\\DESCRIPTION\\System";

// The fixture hands kKey to RegistryKeyTest, so SetValue and RemoveValue in these tests take only
// a value name.
class BiosTest : public sim_test::RegistryKeyTest {
 protected:
  BiosTest() : RegistryKeyTest(kKey) {}
};

// The report for the default simulated machine: an empty line, the System Bios heading with three
// tab-indented lines, an empty line, then the Video Bios heading with two. Every value line keeps
// a space before its "\r\n".
const char kDefault[] =
    "\r\n"
    "- System Bios : \r\n"
    "\t Bios Version : DELL   - 7 \r\n"
    "\t Bios Date : 03/15/05 \r\n"
    "\t Identifier : AT/AT COMPATIBLE \r\n"
    "\r\n"
    "- Video Bios : \r\n"
    "\t Bios Version : NVIDIA GeForce FX 5200 \r\n"
    "\t Bios Date : 09/22/03 \r\n";

// Checks the whole text and the read order: the three system values, then the two video values.
// Since the read log is walked after the report, any extra read of another key or value would also
// fail here.
TEST_F(BiosTest, WritesBothSectionsInOrder) {
  EXPECT_EQ(CaptureReport(tessary::ReportBios), kDefault);
  std::vector<std::string> names;
  for (const auto& read : sim::calls().registryReads) {
    EXPECT_EQ(read.key, kKey);
    names.push_back(read.value);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SystemBiosVersion", "SystemBiosDate", "Identifier",
                                             "VideoBiosVersion", "VideoBiosDate"}));
}

// Each case removes some values and expects exactly those lines to read N/A, while every other
// line keeps its default text. The last case removes all five at once.
TEST_F(BiosTest, EachFailedLookupGivesNotAvailableWithoutAPoint) {
  struct Case {
    std::vector<const char*> missing;
    const char* section;
  };
  const Case cases[] = {
      {{"SystemBiosVersion"},
       "\r\n- System Bios : \r\n\t Bios Version : N/A \r\n\t Bios Date : 03/15/05 \r\n"
       "\t Identifier : AT/AT COMPATIBLE \r\n\r\n- Video Bios : \r\n"
       "\t Bios Version : NVIDIA GeForce FX 5200 \r\n\t Bios Date : 09/22/03 \r\n"},
      {{"SystemBiosDate"},
       "\r\n- System Bios : \r\n\t Bios Version : DELL   - 7 \r\n\t Bios Date : N/A \r\n"
       "\t Identifier : AT/AT COMPATIBLE \r\n\r\n- Video Bios : \r\n"
       "\t Bios Version : NVIDIA GeForce FX 5200 \r\n\t Bios Date : 09/22/03 \r\n"},
      {{"Identifier"},
       "\r\n- System Bios : \r\n\t Bios Version : DELL   - 7 \r\n\t Bios Date : 03/15/05 \r\n"
       "\t Identifier : N/A \r\n\r\n- Video Bios : \r\n"
       "\t Bios Version : NVIDIA GeForce FX 5200 \r\n\t Bios Date : 09/22/03 \r\n"},
      {{"VideoBiosVersion"},
       "\r\n- System Bios : \r\n\t Bios Version : DELL   - 7 \r\n\t Bios Date : 03/15/05 \r\n"
       "\t Identifier : AT/AT COMPATIBLE \r\n\r\n- Video Bios : \r\n"
       "\t Bios Version : N/A \r\n\t Bios Date : 09/22/03 \r\n"},
      {{"VideoBiosDate"},
       "\r\n- System Bios : \r\n\t Bios Version : DELL   - 7 \r\n\t Bios Date : 03/15/05 \r\n"
       "\t Identifier : AT/AT COMPATIBLE \r\n\r\n- Video Bios : \r\n"
       "\t Bios Version : NVIDIA GeForce FX 5200 \r\n\t Bios Date : N/A \r\n"},
      {{"SystemBiosVersion", "SystemBiosDate", "Identifier", "VideoBiosVersion", "VideoBiosDate"},
       "\r\n- System Bios : \r\n\t Bios Version : N/A \r\n\t Bios Date : N/A \r\n"
       "\t Identifier : N/A \r\n\r\n- Video Bios : \r\n"
       "\t Bios Version : N/A \r\n\t Bios Date : N/A \r\n"},
  };
  for (const Case& c : cases) {
    // Each case starts again from the default values, so that one case's removals do not carry
    // into the next.
    sim::Reset();
    for (const char* name : c.missing) {
      RemoveValue(name);
    }
    // The first missing name labels a failing case.
    EXPECT_EQ(CaptureReport(tessary::ReportBios), c.section) << c.missing.front();
  }
}

// Records the length cell each read receives. With the default library the cell holds 1024 before
// all five reads.
TEST_F(BiosTest, EveryReadReceivesTheOneLengthCellAsTheLastLeftIt) {
  CaptureReport(tessary::ReportBios);
  EXPECT_EQ(sim_test::LengthCellsOfTheReads(),
            (std::vector<sim::DWORD>{1024, 1024, 1024, 1024, 1024}));

  // A library that shrinks the cell to each value's size: 11 bytes after
  // "DELL   - 7", 9 after "03/15/05"; the identifier and the video version
  // no longer fit, the video date of 9 bytes does.
  sim::Reset();
  sim::machine().registryShrinksLengthCell = true;
  EXPECT_EQ(CaptureReport(tessary::ReportBios),
            "\r\n- System Bios : \r\n\t Bios Version : DELL   - 7 \r\n\t Bios Date : 03/15/05 \r\n"
            "\t Identifier : N/A \r\n\r\n- Video Bios : \r\n"
            "\t Bios Version : N/A \r\n\t Bios Date : 09/22/03 \r\n");
  // Traced from the expectation: 1024 goes into the first read, which leaves 11 (10 characters
  // plus the terminator). The date read takes 11 and leaves 9. The identifier (17 bytes) and the
  // video version then fail yet leave the cell at 9, and the video date, 8 characters plus its
  // terminator, fits those 9 bytes.
  EXPECT_EQ(sim_test::LengthCellsOfTheReads(), (std::vector<sim::DWORD>{1024, 11, 9, 9, 9}));
}

// Three values are changed and the other two keep their defaults. An empty value leaves two spaces
// between the colon and the line end. "100%s %d" comes out literally, so a value is never read as
// a format.
TEST_F(BiosTest, ValueTextsAsTheBufferHoldsThem) {
  // Up to the first zero byte. (The longest text the buffer holds is in the
  // writer's table of lines longer than their buffer.)
  SetValue("SystemBiosVersion", sim::RegistryValue::String(std::string("ABC\0DEF", 7)));
  SetValue("SystemBiosDate", sim::RegistryValue::String(""));
  SetValue("VideoBiosDate", sim::RegistryValue::String("100%s %d"));
  EXPECT_EQ(CaptureReport(tessary::ReportBios),
            "\r\n- System Bios : \r\n\t Bios Version : ABC \r\n\t Bios Date :  \r\n"
            "\t Identifier : AT/AT COMPATIBLE \r\n\r\n- Video Bios : \r\n"
            "\t Bios Version : NVIDIA GeForce FX 5200 \r\n\t Bios Date : 100%s %d \r\n");
}

}  // namespace
