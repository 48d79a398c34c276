// The host address sections: the local host and the local machine blocks.
#include <string>
#include <vector>

#include "sections/sections.h"
#include "tests/unit/sim_test.h"

namespace {

using sim_test::CaptureReport;

class HostsTest : public sim_test::SimTest {};

// The default machine's local host block.
const std::string kLocalHostBlock =
    "\r\n-Local Host WORKSTATION01 Info :\r\n"
    "\t Address List\r\n"
    "\t\t (# 0) 127.0.0.1\r\n";

// The local host block comes from looking up "localhost", and the machine block from looking up
// the name that gethostname returns. Each block starts its numbering again at 0 and prints
// addresses in list order, including the all-zero and the .255 ones.
TEST_F(HostsTest, BothBlocksEachNumberedFromZero) {
  sim::machine().hosts["workstation01"].addresses = {
      sim::Address(192, 168, 1, 20), sim::Address(10, 0, 0, 255), sim::Address(0, 0, 0, 0)};
  EXPECT_EQ(CaptureReport(tessary::ReportHosts),
            "\r\n-Local Host WORKSTATION01 Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 127.0.0.1\r\n"
            "\r\n-Local Machine workstation01 Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 192.168.1.20\r\n"
            "\t\t (# 1) 10.0.0.255\r\n"
            "\t\t (# 2) 0.0.0.0\r\n");
  // The expected calls are one Winsock start asking for version 0x0101, the two lookups in this
  // order, one gethostname call given a 100-byte buffer, and one release.
  EXPECT_EQ(sim::calls().startups, std::vector<win32::WORD>{0x0101});
  EXPECT_EQ(sim::calls().hostLookups, (std::vector<std::string>{"localhost", "workstation01"}));
  EXPECT_EQ(sim::calls().hostNameLengths, std::vector<int>{100});
  EXPECT_EQ(sim::calls().cleanups, 1);
}

// An empty address list still prints the Address List heading in both blocks; only the numbered
// lines are left out.
TEST_F(HostsTest, AnEntryWithoutAddressesGivesOnlyTheListLine) {
  sim::machine().hosts["localhost"].addresses = {};
  sim::machine().hosts["workstation01"].addresses = {};
  EXPECT_EQ(CaptureReport(tessary::ReportHosts),
            "\r\n-Local Host WORKSTATION01 Info :\r\n"
            "\t Address List\r\n"
            "\r\n-Local Machine workstation01 Info :\r\n"
            "\t Address List\r\n");
}

// Each case breaks one step of the sequence: start, localhost lookup, gethostname, machine lookup,
// release. The report keeps the blocks finished before that step and ends with the step's error
// line, and no later lookup is made. The two lookup failures are told apart as Error 1 and Error
// 2.
TEST_F(HostsTest, EachFailureEndsTheSectionBelowWhatWasWritten) {
  const std::string machineBlock =
      "\r\n-Local Machine workstation01 Info :\r\n"
      "\t Address List\r\n"
      "\t\t (# 0) 192.168.1.20\r\n";
  struct Case {
    const char* what;
    void (*breakIt)(sim::Machine&);
    std::string report;
    std::vector<std::string> lookups;
    int cleanups;  // a started Winsock is always released
  };
  // Only a failed start leaves nothing to release. Every later failure, including a failed
  // release, still counts one cleanup call.
  const Case cases[] = {
      {"start",
       [](sim::Machine& m) { m.startupResult = 10092; },
       "\r\n- WSAStartup() Error. -\r\n",
       {},
       0},
      {"localhost lookup",
       [](sim::Machine& m) { m.hosts.erase("localhost"); },
       "\r\n- GetHostByName() Error 1. -\r\n",
       {"localhost"},
       1},
      {"host name",
       [](sim::Machine& m) { m.hostName.reset(); },
       kLocalHostBlock + "\r\n- GetHostName() Error. -\r\n",
       {"localhost"},
       1},
      {"host name of 100 characters",
       [](sim::Machine& m) {
         // A 100-character name plus its terminator needs 101 bytes, one more than the buffer
         // holds, so gethostname fails and the entry added for that name is never looked up.
         m.hostName = std::string(100, 'h');
         m.hosts[std::string(100, 'h')] = sim::HostEntry{"h", 4, {sim::Address(1, 2, 3, 4)}};
       },
       kLocalHostBlock + "\r\n- GetHostName() Error. -\r\n",
       {"localhost"},
       1},
      {"machine lookup",
       [](sim::Machine& m) { m.hosts.erase("workstation01"); },
       kLocalHostBlock + "\r\n- GetHostByName() Error 2. -\r\n",
       {"localhost", "workstation01"},
       1},
      {"release",
       [](sim::Machine& m) { m.cleanupResult = SOCKET_ERROR; },
       kLocalHostBlock + machineBlock + "\r\n- WSACleanup() Error. -\r\n",
       {"localhost", "workstation01"},
       1},
  };
  // Reset before each case so that only the step the case breaks can fail.
  for (const Case& c : cases) {
    sim::Reset();
    c.breakIt(sim::machine());
    EXPECT_EQ(CaptureReport(tessary::ReportHosts), c.report) << c.what;
    EXPECT_EQ(sim::calls().hostLookups, c.lookups) << c.what;
    EXPECT_EQ(sim::calls().cleanups, c.cleanups) << c.what;
  }
}

// 99 characters plus the terminator fill the 100-byte buffer exactly, and the length passed to
// gethostname is still 100.
TEST_F(HostsTest, AHostNameOf99CharactersFits) {
  const std::string name(99, 'n');
  sim::machine().hostName = name;
  sim::machine().hosts[name] = sim::HostEntry{name, 4, {sim::Address(172, 16, 0, 1)}};
  EXPECT_EQ(CaptureReport(tessary::ReportHosts), kLocalHostBlock + "\r\n-Local Machine " + name +
                                                     " Info :\r\n"
                                                     "\t Address List\r\n"
                                                     "\t\t (# 0) 172.16.0.1\r\n");
  EXPECT_EQ(sim::calls().hostNameLengths, std::vector<int>{100});
}

// Only four-byte addresses are read; an address of any other length keeps
// its number and shows "N/A." in place of the dotted text, and nothing is
// copied past the four-byte address buffer.
TEST_F(HostsTest, AnAddressThatIsNotFourBytesLongShowsNotAvailable) {
  // The length field is signed. The lengths 16, 0, 2 and -4 all miss the one accepted length of 4;
  // the -4 case fails even with proper four-byte data behind it.
  struct Case {
    short length;
    std::vector<std::string> addresses;
  };
  const Case cases[] = {
      {16,
       {std::string("\xfe\x80\0\0\0\0\0\0\x02\x11\x22\xff\xfe\x33\x44\x55", 16),
        std::string(16, '\x01')}},
      {0, {std::string(), std::string()}},
      {2, {std::string("\x7f\x01", 2), std::string("\x0a\x00", 2)}},
      {-4, {sim::Address(127, 0, 0, 1), sim::Address(10, 0, 0, 1)}},
  };
  // No reset between cases: each case replaces the whole workstation01 entry, so nothing from the
  // previous case survives.
  for (const Case& c : cases) {
    sim::machine().hosts["workstation01"] = sim::HostEntry{"workstation01", c.length, c.addresses};
    EXPECT_EQ(CaptureReport(tessary::ReportHosts), kLocalHostBlock +
                                                       "\r\n-Local Machine workstation01 Info :\r\n"
                                                       "\t Address List\r\n"
                                                       "\t\t (# 0) N/A.\r\n"
                                                       "\t\t (# 1) N/A.\r\n")
        << c.length;
  }
}

// Each heading shows the entry's own name field, not the name that was looked up. The lowercase
// localhost and the %s in the second name both come out literally.
TEST_F(HostsTest, NamesAreShownAsTheEntryGivesThem) {
  sim::machine().hosts["localhost"].name = "localhost";
  sim::machine().hosts["workstation01"].name = "Workstation01.example.test 100%s";
  EXPECT_EQ(CaptureReport(tessary::ReportHosts),
            "\r\n-Local Host localhost Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 127.0.0.1\r\n"
            "\r\n-Local Machine Workstation01.example.test 100%s Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 192.168.1.20\r\n");
}

// gethostname may report success with the buffer filled to its last byte
// and no terminator: the name looked up is cut at the buffer's last byte,
// never read past it.
TEST_F(HostsTest, AHostNameThatFillsItsBufferIsCutAtItsLastByte) {
  // These are the 99 bytes in front of the buffer's last byte: what an unterminated 100-byte fill
  // leaves once that last byte is cut off.
  const std::string cut(99, 'h');
  struct Case {
    sim::Fill fill;
    std::string lookedUp;
    std::string report;
  };
  const std::string found = kLocalHostBlock +
                            "\r\n-Local Machine cut Info :\r\n"
                            "\t Address List\r\n"
                            "\t\t (# 0) 10.9.9.9\r\n";
  const std::string notFound = kLocalHostBlock + "\r\n- GetHostByName() Error 2. -\r\n";
  const std::string named = kLocalHostBlock +
                            "\r\n-Local Machine h Info :\r\n"
                            "\t Address List\r\n"
                            "\t\t (# 0) 10.1.1.1\r\n";
  // Proper and Extremes still look up "h". Unterminated looks up the 99-byte cut and finds the
  // entry named "cut". Stale looks up the empty name and Ones looks up 99 bytes of 0xFF; neither
  // name is known, so both end in Error 2.
  const Case cases[] = {
      {sim::Fill::Proper, "h", named},
      {sim::Fill::Unterminated, cut, found},
      {sim::Fill::Stale, "", notFound},  // the buffer starts zeroed
      {sim::Fill::Ones, std::string(99, '\xff'), notFound},
      {sim::Fill::Extremes, "h", named},
  };
  for (const Case& c : cases) {
    // Reset per case, then add the same two entries, so the fill mode is the only thing that
    // differs between cases.
    sim::Reset();
    sim::machine().hostName = "h";
    sim::machine().hostNameFill = c.fill;
    sim::machine().hosts["h"] = sim::HostEntry{"h", 4, {sim::Address(10, 1, 1, 1)}};
    // This entry is named "cut" so the report shows which of the two possible lookups succeeded.
    sim::machine().hosts[cut] = sim::HostEntry{"cut", 4, {sim::Address(10, 9, 9, 9)}};
    EXPECT_EQ(CaptureReport(tessary::ReportHosts), c.report) << sim::FillName(c.fill);
    EXPECT_EQ(sim::calls().hostLookups, (std::vector<std::string>{"localhost", c.lookedUp}))
        << sim::FillName(c.fill);
  }
}

// An entry without a name prints "(null)" in its heading. An entry without a list prints its
// heading and nothing under it.
TEST_F(HostsTest, EntriesWithoutANameOrAListAndWithHundredsOfAddresses) {
  sim::machine().hosts["localhost"].nullName = true;
  sim::machine().hosts["workstation01"].nullList = true;
  EXPECT_EQ(CaptureReport(tessary::ReportHosts),
            "\r\n-Local Host (null) Info :\r\n"
            "\t Address List\r\n"
            "\t\t (# 0) 127.0.0.1\r\n"
            "\r\n-Local Machine workstation01 Info :\r\n"
            "\t Address List\r\n");

  // Reset drops the null name and null list set above before the large list is built.
  sim::Reset();
  std::vector<std::string> addresses;
  std::string lines;
  // The 700 addresses push the third byte from 0 up to 2; number 300, for example, is 10.0.1.44.
  // Every address is printed, numbered up to 699.
  for (int i = 0; i < 700; ++i) {
    addresses.push_back(sim::Address(10, 0, static_cast<unsigned char>(i / 256),
                                     static_cast<unsigned char>(i % 256)));
    lines += "\t\t (# " + std::to_string(i) + ") 10.0." + std::to_string(i / 256) + "." +
             std::to_string(i % 256) + "\r\n";
  }
  sim::machine().hosts["workstation01"].addresses = addresses;
  EXPECT_EQ(CaptureReport(tessary::ReportHosts), kLocalHostBlock +
                                                     "\r\n-Local Machine workstation01 Info :\r\n"
                                                     "\t Address List\r\n" +
                                                     lines);
}

}  // namespace
