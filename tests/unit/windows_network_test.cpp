// The Windows network identity section.
#include <string>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class WindowsNetworkTest : public sim_test::SimTest {};

// Each name is printed exactly as given between " : " and " \r\n". An empty name leaves two
// blanks, surrounding spaces stay, and a percent sequence such as %s is printed as text rather
// than formatted.
TEST_F(WindowsNetworkTest, NamesArePrintedAsTheLibraryGivesThem) {
  struct Case {
    const char* machineName;
    const char* userName;
    const char* lines;
  };
  const Case cases[] = {
      {"WORKSTATION01", "Administrator",
       "\t Machine Name : WORKSTATION01 \r\n"
       "\t User Name : Administrator \r\n"},
      {"", "",
       "\t Machine Name :  \r\n"
       "\t User Name :  \r\n"},
      {"  LAB-7 ", "john%sdoe%d",
       "\t Machine Name :   LAB-7  \r\n"
       "\t User Name : john%sdoe%d \r\n"},
  };
  // There is no reset between cases, so each case sets both names itself to keep earlier values
  // from carrying over.
  for (const Case& c : cases) {
    sim::machine().machineName = c.machineName;
    sim::machine().userName = c.userName;
    // The security line follows the two name lines and reads False here.
    EXPECT_EQ(CaptureReport(tessary::ReportWindowsNetwork),
              std::string("- Windows Network : \r\n") + c.lines + "\t Security Present: False\r\n");
  }
}

}  // namespace
