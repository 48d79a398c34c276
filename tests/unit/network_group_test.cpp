// The network group: the Winsock section, then the host address sections.
#include <string>
#include <vector>

#include "app/report_run.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class NetworkGroupTest : public sim_test::SimTest {};

// The group writes an empty line before each section. The hosts section then adds its own leading
// line break, which is why two CRLF pairs sit between the Winsock block and the host block.
TEST_F(NetworkGroupTest, WinsockThenHostsEachAfterAnEmptyLine) {
  EXPECT_EQ(CaptureReport(tessary::ReportNetworkGroup),
            "\r\n"
            "- Winsock Information : \r\n"
            "\t Winsock Version : 1.1 \r\n"
            "\t Winsock HIGH Version : 2.2 \r\n"
            "\t Winsock Description : WinSock 2.0 \r\n"
            "\t Max Sockets : 32767 \r\n"
            "\t Max UDP Datagram Size : 65467 \r\n"
            "\t Winsock Installed ( No Errors ) \r\n"
            "\r\n"
            "\r\n-Local Host WORKSTATION01 Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 127.0.0.1\r\n"
            "\r\n-Local Machine workstation01 Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 192.168.1.20\r\n");
  // Each section starts and releases Winsock for itself.
  EXPECT_EQ(sim::calls().startups, (std::vector<win32::WORD>{0x0101, 0x0101}));
  // Two separate starts, both asking for 0x0101, each matched by its own release.
  EXPECT_EQ(sim::calls().cleanups, 2);
}

// A refused start (result 10091) stops each section after its single failure line, so no host
// block is written.
TEST_F(NetworkGroupTest, WithoutWinsockBothSectionsSaySoAndTheGroupEnds) {
  sim::machine().startupResult = 10091;
  EXPECT_EQ(CaptureReport(tessary::ReportNetworkGroup),
            "\r\n"
            "- Winsock Information : \r\n"
            "\t Winsock Version Out Of Date Or Error\r\n"
            "\r\n"
            "\r\n- WSAStartup() Error. -\r\n");
}

}  // namespace
