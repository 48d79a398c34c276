// The Winsock information section.
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class WinsockTest : public sim_test::SimTest {};

// Winsock is started for version 1.1 and released once, whatever the start
// or the release says.
TEST_F(WinsockTest, StartAndRelease) {
  // The whole section for a successful start, built from the simulated machine's default record.
  const std::string started =
      "- Winsock Information : \r\n"
      "\t Winsock Version : 1.1 \r\n"
      "\t Winsock HIGH Version : 2.2 \r\n"
      "\t Winsock Description : WinSock 2.0 \r\n"
      "\t Max Sockets : 32767 \r\n"
      "\t Max UDP Datagram Size : 65467 \r\n"
      "\t Winsock Installed ( No Errors ) \r\n";
  // A failed start gives exactly two lines.
  const std::string failed =
      "- Winsock Information : \r\n"
      "\t Winsock Version Out Of Date Or Error\r\n";
  struct Case {
    const char* what;
    int startupResult;
    int cleanupResult;
    std::string section;
  };
  // Any nonzero startup result gives the two-line failure, whether it is a Winsock error code or
  // an arbitrary value such as -1 or 1. A failing cleanup result leaves the successful text
  // unchanged.
  const Case cases[] = {
      {"a successful start", 0, 0, started},
      {"a failed release changes nothing", 0, SOCKET_ERROR, started},
      {"version not supported", 10092, 0, failed},
      {"not ready", 10091, 0, failed},
      {"-1", -1, 0, failed},
      {"1", 1, 0, failed},
  };
  for (const Case& c : cases) {
    // Resetting each time sets the call counters back to zero, so the startup list must hold
    // exactly this case's single request.
    sim::Reset();
    sim::machine().startupResult = c.startupResult;
    sim::machine().cleanupResult = c.cleanupResult;
    EXPECT_EQ(CaptureReport(tessary::ReportWinsock), c.section) << c.what;
    // Version 0x0101 (1.1) is requested once, and cleanup runs exactly once even after a failed
    // start.
    EXPECT_EQ(sim::calls().startups, std::vector<win32::WORD>{0x0101}) << c.what;
    EXPECT_EQ(sim::calls().cleanups, 1) << c.what;
  }
}

TEST_F(WinsockTest, VersionWordsShowTheLowByteBeforeThePoint) {
  struct Case {
    win32::WORD version;
    win32::WORD highVersion;
    const char* versionLine;
    const char* highVersionLine;
  };
  // The low byte prints before the point and the high byte after it. For example, 0x0A0C prints as
  // 12.10 and 0x6400 as 0.100, and 0xFFFF gives 255.255, the largest each byte can show.
  const Case cases[] = {
      {0x0101, 0x0101, "\t Winsock Version : 1.1 \r\n", "\t Winsock HIGH Version : 1.1 \r\n"},
      {0x0202, 0x0202, "\t Winsock Version : 2.2 \r\n", "\t Winsock HIGH Version : 2.2 \r\n"},
      {0x0002, 0x0002, "\t Winsock Version : 2.0 \r\n", "\t Winsock HIGH Version : 2.0 \r\n"},
      {0x0201, 0x0002, "\t Winsock Version : 1.2 \r\n", "\t Winsock HIGH Version : 2.0 \r\n"},
      {0x0000, 0xFFFF, "\t Winsock Version : 0.0 \r\n", "\t Winsock HIGH Version : 255.255 \r\n"},
      {0x0A0C, 0x6400, "\t Winsock Version : 12.10 \r\n", "\t Winsock HIGH Version : 0.100 \r\n"},
  };
  for (const Case& c : cases) {
    sim::machine().wsVersion = c.version;
    sim::machine().wsHighVersion = c.highVersion;
    const std::string report = CaptureReport(tessary::ReportWinsock);
    // Searching for both lines joined together also checks that the high version line comes
    // directly after the version line.
    EXPECT_NE(report.find(std::string(c.versionLine) + c.highVersionLine), std::string::npos)
        << std::hex << c.version << " " << c.highVersion << "\n"
        << report;
  }
}

TEST_F(WinsockTest, NumberTextsShowWithoutTheLibrarysPadding) {
  // A width of 5 makes the simulated library return padded number texts. The expected 1.11 and
  // 2.255 (from 0x0B01 and 0xFF02) show that the section removes that padding.
  sim::machine().intCharWidth = 5;
  sim::machine().wsVersion = 0x0B01;
  sim::machine().wsHighVersion = 0xFF02;
  const std::string report = CaptureReport(tessary::ReportWinsock);
  EXPECT_NE(report.find("\t Winsock Version : 1.11 \r\n"
                        "\t Winsock HIGH Version : 2.255 \r\n"),
            std::string::npos)
      << report;
}

TEST_F(WinsockTest, DescriptionAndLimitsAsGiven) {
  struct Case {
    std::string description;
    unsigned short maxSockets;
    unsigned short maxUdpDg;
    std::string lines;
  };
  // 256 characters is the longest text the 257-byte description field can hold alongside its
  // terminator.
  const std::string longest(256, 'd');
  const Case cases[] = {
      {"", 0, 0,
       "\t Winsock Description :  \r\n"
       "\t Max Sockets : 0 \r\n"
       "\t Max UDP Datagram Size : 0 \r\n"},
      {longest, 65535, 65535,
       "\t Winsock Description : " + longest +
           " \r\n"
           "\t Max Sockets : 65535 \r\n"
           "\t Max UDP Datagram Size : 65535 \r\n"},
      // An implementation that fills all 257 bytes of szDescription and
      // leaves no terminator: the 256 characters the field can hold as text,
      // and nothing of the fields behind it.
      {std::string(257, 'd') + "BEYOND", 32767, 65467,
       "\t Winsock Description : " + longest +
           " \r\n"
           "\t Max Sockets : 32767 \r\n"
           "\t Max UDP Datagram Size : 65467 \r\n"},
      // Text that reads like a format is shown as it is.
      {"Wine %s %d 100%", 32768, 1,
       "\t Winsock Description : Wine %s %d 100% \r\n"
       "\t Max Sockets : 32768 \r\n"
       "\t Max UDP Datagram Size : 1 \r\n"},
  };
  // No case changes the version words, so the version lines keep their defaults of 1.1 and 2.2.
  for (const Case& c : cases) {
    sim::machine().wsDescription = c.description;
    sim::machine().wsMaxSockets = c.maxSockets;
    sim::machine().wsMaxUdpDg = c.maxUdpDg;
    EXPECT_EQ(CaptureReport(tessary::ReportWinsock),
              "- Winsock Information : \r\n"
              "\t Winsock Version : 1.1 \r\n"
              "\t Winsock HIGH Version : 2.2 \r\n" +
                  c.lines + "\t Winsock Installed ( No Errors ) \r\n")
        << c.description;
  }
}

// A start that reports success with its record unwritten reads as the zeroed
// record; a record of 0xFF bytes shows its description cut at the field's
// last byte; the version words and limits at their largest.
TEST_F(WinsockTest, RecordsThatAreFilledBadlyStayWithinTheRecord) {
  struct Case {
    sim::Fill fill;
    std::string lines;
  };
  // Stale leaves the record zeroed, so every number prints 0 and the description is empty. Ones
  // shows 0xFF bytes cut at 256 characters. Unterminated fills the description with no terminator.
  // Extremes sets the version words and limits to their largest values but keeps the description.
  const Case cases[] = {
      {sim::Fill::Stale,
       "\t Winsock Version : 0.0 \r\n"
       "\t Winsock HIGH Version : 0.0 \r\n"
       "\t Winsock Description :  \r\n"
       "\t Max Sockets : 0 \r\n"
       "\t Max UDP Datagram Size : 0 \r\n"},
      {sim::Fill::Ones,
       "\t Winsock Version : 255.255 \r\n"
       "\t Winsock HIGH Version : 255.255 \r\n"
       "\t Winsock Description : " +
           std::string(256, '\xff') +
           " \r\n"
           "\t Max Sockets : 65535 \r\n"
           "\t Max UDP Datagram Size : 65535 \r\n"},
      {sim::Fill::Unterminated,
       "\t Winsock Version : 1.1 \r\n"
       "\t Winsock HIGH Version : 2.2 \r\n"
       "\t Winsock Description : " +
           std::string(256, 'd') +
           " \r\n"
           "\t Max Sockets : 32767 \r\n"
           "\t Max UDP Datagram Size : 65467 \r\n"},
      {sim::Fill::Extremes,
       "\t Winsock Version : 255.255 \r\n"
       "\t Winsock HIGH Version : 255.255 \r\n"
       "\t Winsock Description : d \r\n"
       "\t Max Sockets : 65535 \r\n"
       "\t Max UDP Datagram Size : 65535 \r\n"},
  };
  for (const Case& c : cases) {
    // The description is set to "d" so the Extremes case can show that this text is kept while the
    // numbers change.
    sim::machine().wsDescription = "d";
    sim::machine().startupFill = c.fill;
    EXPECT_EQ(CaptureReport(tessary::ReportWinsock),
              "- Winsock Information : \r\n" + c.lines + "\t Winsock Installed ( No Errors ) \r\n")
        << sim::FillName(c.fill);
  }
}

}  // namespace
