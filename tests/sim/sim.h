// The simulated machine: plain data that answers every platform and utility
// library call the program makes, in place of Windows.
//
// Every field starts with a plausible Windows XP machine, so a test sets only
// what it is about: sim::Reset() brings the defaults back, sim::machine() is
// the machine the calls answer from. Where it matters, the machine also keeps
// what the program passed (sim::calls()).
//
// Every call that fills a caller's buffer or record answers in the way its
// Fill says: as a well-behaved system does (the default), or in one of the
// ways a real platform's driver, redirector or third-party layer has been
// seen to answer while it reports success.
#ifndef TESSARY_TESTS_SIM_SIM_H
#define TESSARY_TESTS_SIM_SIM_H

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace sim {

using win32::DWORD;

// Names compared as Windows does: without regard to letter case.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const;
};

// How a call that fills a caller's buffer or record answers, when it
// reports success.
enum class Fill {
  // As Windows documents it: the text and its terminator when they fit,
  // every output written.
  Proper,
  // Each text output filled to the buffer's last byte, with no terminator:
  // the text's bytes over and over (an empty text fills with 'x'). Counts
  // and numbers as in Proper; a returned length says the text fitted.
  Unterminated,
  // The outputs left as they were before the call.
  Stale,
  // Every byte of the outputs (texts, numbers, the whole record) 0xFF.
  Ones,
  // Texts as in Proper; every count and number at the largest value of its
  // type, and a returned length at its largest too.
  Extremes,
};

// Every Fill, for tables of cases.
constexpr Fill kFills[] = {Fill::Proper, Fill::Unterminated, Fill::Stale, Fill::Ones,
                           Fill::Extremes};
const char* FillName(Fill fill);

struct RegistryValue {
  enum class Kind { String, Dword };
  Kind kind = Kind::String;
  std::string text;  // may hold any bytes, zero bytes included
  DWORD number = 0;

  static RegistryValue String(std::string text);
  static RegistryValue Dword(DWORD number);
};

struct Volume {
  bool answers = true;  // false: GetVolumeInformationA fails
  std::string name;
  std::string fileSystem;
  DWORD serialNumber = 0;
  DWORD maximumComponentLength = 255;
  DWORD flags = 0;
  Fill nameFill = Fill::Proper;        // the volume name's buffer
  Fill fileSystemFill = Fill::Proper;  // the file-system name's buffer
  Fill numbersFill = Fill::Proper;     // serial number, name length and flags
};

struct Space {
  bool answers = true;  // false: GetDiskFreeSpaceExA fails
  std::uint64_t available = 0;
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  Fill fill = Fill::Proper;
};

struct Drive {
  unsigned type = DRIVE_NO_ROOT_DIR;
  Volume volume;
  Space space;
};

struct HostEntry {
  std::string name;                    // h_name
  short length = 4;                    // h_length
  std::vector<std::string> addresses;  // each of h_length bytes
  bool nullName = false;               // h_name is null
  bool nullList = false;               // h_addr_list is null
};

// One address of four bytes, for HostEntry::addresses.
std::string Address(unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4);

struct Machine {
  // GetVersion and GetVersionExA.
  DWORD packedVersion = 0x0A280105;  // 5.1, build 2600
  bool versionExFails = false;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  DWORD majorVersion = 5;
  DWORD minorVersion = 1;
  DWORD buildNumber = 2600;
  std::string servicePack = "Service Pack 2";
  Fill versionFill = Fill::Proper;  // GetVersionExA's record

  // GetSystemInfo.
  DWORD numberOfProcessors = 1;
  DWORD processorType = 586;
  DWORD allocationGranularity = 65536;
  std::uint16_t processorLevel = 15;
  std::uint16_t processorRevision = 521;
  Fill systemInfoFill = Fill::Proper;

  // GlobalMemoryStatus: byte counts. A build whose SIZE_T has 32 bits gets
  // 0xFFFFFFFF for a count too large for it, as 32-bit Windows reports it.
  std::uint64_t totalPhys = 536330240;
  std::uint64_t availPhys = 215187456;
  Fill memoryFill = Fill::Proper;

  // GetSystemMetrics: an index that is not here answers 0.
  std::map<int, int> metrics;

  // Registry values, keyed "key path\value name" (letter case ignored).
  std::map<std::string, RegistryValue, NoCase> registry;
  // A library that writes the value's length back into the length cell, as
  // RegQueryValueExA does, and fails when the cell is too small.
  bool registryShrinksLengthCell = false;

  // The utility library's texts.
  std::string machineName = "WORKSTATION01";
  std::string userName = "Administrator";
  std::string systemDirectory = "C:\\WINDOWS\\system32";
  int intCharWidth = 0;  // IntChar pads its text with leading blanks to this width

  // Environment variables (names without regard to letter case).
  std::map<std::string, std::string, NoCase> environment;
  // How GetEnvironmentVariableA answers for a variable that is set (a name
  // not here: Proper).
  std::map<std::string, Fill, NoCase> environmentFill;

  DWORD tickCount = 3723000;  // 1 hour, 2 minutes, 3 seconds

  // Drive slots A to Z.
  std::array<Drive, 26> drives;

  // Winsock.
  int startupResult = 0;
  win32::WORD wsVersion = 0x0101;
  win32::WORD wsHighVersion = 0x0202;
  std::string wsDescription = "WinSock 2.0";
  std::string wsSystemStatus = "Running";
  unsigned short wsMaxSockets = 32767;
  unsigned short wsMaxUdpDg = 65467;
  Fill startupFill = Fill::Proper;  // WSAStartup's record
  int cleanupResult = 0;
  std::optional<std::string> hostName = std::string("workstation01");  // none: fails
  Fill hostNameFill = Fill::Proper;                                    // gethostname's buffer
  std::map<std::string, HostEntry, NoCase> hosts;                      // a name not here fails

  Machine();
};

// What the program passed to the machine.
struct Calls {
  struct RegistryRead {
    std::string key;
    std::string value;
    DWORD lengthCell;  // the length cell as the call received it
  };
  std::vector<RegistryRead> registryReads;
  std::vector<std::string> driveTypeQueries;
  std::vector<std::string> volumeQueries;
  std::vector<std::string> spaceQueries;
  std::vector<win32::WORD> startups;  // requested versions
  int cleanups = 0;
  std::vector<std::string> hostLookups;
  std::vector<int> hostNameLengths;  // the length given to gethostname
  std::vector<win32::UINT> errorModes;
  int environmentReads = 0;
  std::vector<std::string> environmentNames;  // the names asked for, as spelled
  std::vector<int> metricQueries;             // GetSystemMetrics indexes, in order
};

Machine& machine();
Calls& calls();

// The default machine again, and no calls.
void Reset();

}  // namespace sim

#endif  // TESSARY_TESTS_SIM_SIM_H
