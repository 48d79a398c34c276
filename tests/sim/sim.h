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
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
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
  // String: REG_SZ, its text and a terminator. Dword: REG_DWORD, 4 bytes.
  // Raw: the type and the bytes exactly as stored (a text without its
  // terminator, a multi-string, binary data, a number of any size).
  enum class Kind { String, Dword, Raw };
  Kind kind = Kind::String;
  std::string text;  // may hold any bytes, zero bytes included; Raw: the data
  DWORD number = 0;
  DWORD type = 0;  // Raw: the REG_ type
  // Another writer makes the value grow by 64 bytes just after each of the
  // first `growths` queries of it (project library only).
  int growths = 0;

  static RegistryValue String(std::string text);
  static RegistryValue Dword(DWORD number);
  static RegistryValue Raw(DWORD type, std::string bytes);
};

// Which utility library answers the sections' calls.
enum class Utility {
  // The machine's texts as they are set: the registry's String and Dword
  // values, the names and the directory whole, whatever their length.
  Scripted,
  // The project's own library (platform/utility.cpp), which reads the
  // machine through RegOpenKeyExA, RegQueryValueExA, GetComputerNameA,
  // GetUserNameA and GetSystemDirectoryA, in their fixed buffers.
  Project,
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

// A device or a pipe, which the simulated system opens by its name ("NUL",
// "\\.\pipe\reports"); what is written to it stays in calls().deviceBytes.
struct Device {
  DWORD type = FILE_TYPE_CHAR;  // or FILE_TYPE_PIPE
  bool takes = true;            // false: every write fails, as on a full device
};

// An answer of the simulated file system that a test scripts: after the
// first `after` of them, the next `times` calls of `call` whose (first) name
// holds `name` fail with `error` and change nothing. ReplaceFileW's
// ERROR_UNABLE_TO_MOVE_REPLACEMENT takes the replaced file away first, as Windows does then.
struct FileFailure {
  std::string call;  // "CreateFileW", "ReplaceFileW", "MoveFileExW", ...
  std::string name;  // "~tessary-" for the temporary file; "" for any
  DWORD error = 0;
  int times = 1;  // -1: every time
  int after = 0;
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

  Utility utility = Utility::Scripted;
  // The ANSI code page, for IsDBCSLeadByte: 932, 936, 949 and 950 have
  // lead bytes; every other one none.
  unsigned codePage = 1252;

  // The utility library's texts.
  std::string machineName = "WORKSTATION01";
  std::string userName = "Administrator";
  std::string systemDirectory = "C:\\WINDOWS\\system32";
  int intCharWidth = 0;  // IntChar pads its text with leading blanks to this width
  // How GetComputerNameA, GetUserNameA and GetSystemDirectoryA answer
  // (Proper: whole or failing for want of room), and whether they fail.
  Fill machineNameFill = Fill::Proper;
  Fill userNameFill = Fill::Proper;
  Fill systemDirectoryFill = Fill::Proper;
  bool machineNameFails = false;
  bool userNameFails = false;
  bool systemDirectoryFails = false;

  // Environment variables (names without regard to letter case).
  std::map<std::string, std::string, NoCase> environment;
  // How GetEnvironmentVariableA answers for a variable that is set (a name
  // not here: Proper).
  std::map<std::string, Fill, NoCase> environmentFill;
  // Variables whose GetEnvironmentVariableA writes the value into the
  // buffer and then returns 0, as a failing call may.
  std::set<std::string, NoCase> environmentFailsAfterWriting;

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

  // The disk under the report file: the host's own files, through the C
  // library. It takes this many bytes in all, and then every write fails
  // (ERROR_DISK_FULL); its commit (FlushFileBuffers) fails.
  std::optional<std::size_t> diskTakes;
  bool commitFails = false;
  // Devices and pipes by name; file names answer these further attributes
  // (FILE_ATTRIBUTE_READONLY); the scripted failures of file calls.
  std::map<std::string, Device, NoCase> devices;
  std::map<std::string, DWORD, NoCase> fileAttributes;
  std::vector<FileFailure> fileFailures;
  // The system's optional functions: ReplaceFileW (KERNEL32) and its random
  // source (SystemFunction036 in ADVAPI32), and what that source gives, in
  // turn (then 0x5eed0000, 0x5eed0001, ...).
  bool hasReplaceFile = true;
  bool hasRandomSource = true;
  std::vector<DWORD> randomNumbers;
  DWORD processId = 2520;

  // LocalAlloc fails at its Nth call (counted from 1; 0: never), and at
  // every later one too when memory stays out.
  std::size_t allocationFailsAt = 0;
  bool memoryStaysOut = false;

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
  std::size_t allocations = 0;                // LocalAlloc calls
  std::size_t failedAllocations = 0;
  int keysOpen = 0;               // RegOpenKeyExA successes less RegCloseKey calls
  std::vector<std::string> keys;  // every key opened, by its handle
  std::map<std::string, int, NoCase> valueQueries;  // RegQueryValueExA calls per value
  std::size_t diskBytes = 0;                        // bytes the disk took
  int diskRefusals = 0;                             // writes it took in part or not at all
  int failedCommits = 0;
  // Every platform call, in order (memory's aside): its name, and for a file
  // call the name of its file ("CreateFileW C:\\r.txt", "WriteFile C:\\r.txt").
  std::vector<std::string> log;
  std::map<std::string, std::string, NoCase> deviceBytes;  // what each device took
  int openFiles = 0;                                       // handles not closed
  DWORD slept = 0;                                         // milliseconds of Sleep
  DWORD randomDrawn = 0;  // numbers the random source made up (not the machine's)
};

Machine& machine();
Calls& calls();

// The default machine again, and no calls.
void Reset();

// The answers that real systems give and a well-behaved machine never does,
// each counted whenever the machine gives it (from the start of the
// process; Reset keeps the counts), so that a fuzzing run can show that it
// reached each one.
enum class Answer {
  RegistryBinary,         // a REG_BINARY value
  RegistryMultiString,    // a REG_MULTI_SZ value
  RegistryNumberSize,     // a REG_DWORD of other than 4 bytes
  RegistryGrew,           // a value longer than the query before said
  RegistryDoubleByteCut,  // a text with a double-byte character at bytes 1022-1023
  ComputerNameFails,      // GetComputerNameA fails
  ComputerNameUnterminated,
  UserNameFails,  // GetUserNameA fails
  UserNameUnterminated,
  SystemDirectoryFails,  // GetSystemDirectoryA gives 0
  SystemDirectoryUnterminated,
  EnvironmentZeroAfterWriting,  // GetEnvironmentVariableA wrote, then gave 0
  TextWithLineBreak,            // a text that holds CR or LF
  WriteFailsPartWay,            // the disk refused bytes
  CommitFails,                  // the commit alone failed
  AllocationFails,              // LocalAlloc gave null
};
constexpr std::size_t kAnswerCount = static_cast<std::size_t>(Answer::AllocationFails) + 1;
const char* AnswerName(Answer answer);
unsigned long long AnswerCount(Answer answer);
// Counting stops while off (a run that only checks another's bytes).
void CountAnswers(bool on);

}  // namespace sim

#endif  // TESSARY_TESTS_SIM_SIM_H
