// The Windows network identity section.
#include <string>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class WindowsNetworkTest : public sim_test::SimTest {};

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
  for (const Case& c : cases) {
    sim::machine().machineName = c.machineName;
    sim::machine().userName = c.userName;
    EXPECT_EQ(CaptureReport(tessary::ReportWindowsNetwork),
              std::string("- Windows Network : \r\n") + c.lines + "\t Security Present: False\r\n");
  }
}

TEST_F(WindowsNetworkTest, ANameLongerThanTheLineBufferIsWrittenWhole) {
  const std::string name(300, 'N');
  sim::machine().userName = name;
  EXPECT_EQ(CaptureReport(tessary::ReportWindowsNetwork),
            "- Windows Network : \r\n"
            "\t Machine Name : WORKSTATION01 \r\n"
            "\t User Name : " +
                name +
                " \r\n"
                "\t Security Present: False\r\n");
}

TEST_F(WindowsNetworkTest, SecurityPresentVerdict) {
  struct Case {
    int value;
    const char* tail;
  };
  // Values other than 0 and 1 leave the label's line open.
  const Case cases[] = {{0, "False\r\n"}, {1, "True\r\n"}, {2, ""}, {-1, ""}};
  for (const Case& c : cases) {
    sim::machine().metrics[SM_SECURE] = c.value;
    EXPECT_EQ(CaptureReport(tessary::ReportWindowsNetwork),
              std::string("- Windows Network : \r\n"
                          "\t Machine Name : WORKSTATION01 \r\n"
                          "\t User Name : Administrator \r\n"
                          "\t Security Present: ") +
                  c.tail)
        << c.value;
  }
}

}  // namespace
