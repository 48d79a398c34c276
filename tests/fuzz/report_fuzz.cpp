// The whole report run on a machine made from the fuzzer's bytes.
//
// Every answer the sections read comes from the input: texts of any length
// and any bytes (percent signs, zero bytes, 0x80 to 0xFF, CR and LF), every
// integer, every failure switch, host entries with hundreds of addresses, any
// h_length, a null name or a null address list, Winsock and version records
// whose text fields are filled to the last byte, and for every call that
// fills a caller's buffer or record the way it fills it (sim::Fill): texts
// to the buffer's last byte without a terminator, outputs left as they were,
// records of 0xFF bytes, counts at their extremes. SaveReport then writes
// the report into a file, and the run checks properties of what it wrote,
// never bytes:
//
//  - no sanitizer report (AddressSanitizer and UndefinedBehaviorSanitizer
//    stop the run on the first one);
//  - the report begins with an empty line, every CR is followed by LF and
//    every LF follows a CR, and the file ends with CR LF;
//  - every fixed section heading stands as a line of its own exactly once,
//    in report order;
//  - the mouse metrics close the report: after their heading come the double
//    click line and the drag line, and nothing after that;
//  - no text overflows the record field it came from: the OS name line and
//    the Winsock description line are no longer than their fields allow;
//  - the fleet reader finds the report whole: every line understood, the
//    sections in their order, each with the lines it always has (no false
//    alarm on a genuine report, however odd the machine's answers);
//  - the console shows the success message with the path, or the error
//    message when something failed (below).
//
// The machine also answers as real systems do and a well-behaved machine
// never does: registry values of every type and of raw bytes (binary data,
// multi-strings, numbers of the wrong size, texts without a terminator, a
// value that grows between two queries, a double-byte character across the
// 1,023-byte cut of the caller's buffer), read by the project's own utility
// library (platform/utility.cpp) through the simulated registry; names and
// the system directory that fail or fill their fixed buffers to the last
// byte; GetEnvironmentVariableA giving 0 after it wrote; texts that hold CR
// and LF; a disk that refuses bytes after N of them, or fails the commit
// alone; memory that runs out at the Nth allocation. sim::AnswerCount counts
// each; the counts are printed when the process ends ("answer NAME COUNT"),
// and scripts/fuzz adds them up.
//
// The console must show the error message exactly when something failed
// (an allocation, a write the disk took in part or not at all, the commit),
// and the success message otherwise. A report called saved must pass every
// line check above, whatever CR and LF its texts hold; and where its texts
// hold any, it must be byte for byte the report of its twin, the same
// machine with each CR and LF of its texts turned into a blank: a value's
// CR and LF are written as blanks, and no value can add, end or forge a
// line.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "app/report_run.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "tests/sim/sim.h"
#include "tests/support/read_file.h"

namespace {

const char kCentralProcessor[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";
const char kSystem[] = "HARDWARE\\DESCRIPTION\\System\\";

// The fixed headings, as whole lines, in report order.
const char* const kHeadings[] = {
    "- System Bios : ",
    "- Video Bios : ",
    "- Os Version : ",
    "- Processor : ",
    "- Windows Network : ",
    "- Memory Information :",
    "- Winsock Information : ",
    "- Boot Type : ",
    "- Command :",
    "- Directory :",
    "- Windows Up-Time : ",
    "- Display Information : ",
    "- Mouse Information : ",
    "- Mouse Metrics : ",
};

const int kMetrics[] = {
    SM_CXSCREEN,      SM_CYSCREEN,     SM_CXFULLSCREEN,
    SM_CYFULLSCREEN,  SM_MOUSEPRESENT, SM_DEBUG,
    SM_SWAPBUTTON,    SM_CXMIN,        SM_CYMIN,
    SM_CXDOUBLECLK,   SM_CYDOUBLECLK,  SM_CXICONSPACING,
    SM_CYICONSPACING, SM_DBCSENABLED,  SM_CMOUSEBUTTONS,
    SM_SECURE,        SM_CLEANBOOT,    SM_CXDRAG,
    SM_CYDRAG,        SM_SLOWMACHINE,  SM_MOUSEWHEELPRESENT,
};

[[noreturn]] void Fail(const char* what, const std::string& report) {
  std::fprintf(stderr, "report (%zu bytes):\n", report.size());
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fprintf(stderr, "\nproperty violated: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what, const std::string& report) {
  if (!holds) {
    Fail(what, report);
  }
}

// A text of any bytes, up to limit long.
std::string Text(FuzzedDataProvider& in, std::size_t limit) {
  return in.ConsumeRandomLengthString(limit);
}

// An integer that is mostly one of the few values a program treats apart
// (0, 1, 2, -1) and otherwise any value of its type.
template <typename T>
T Number(FuzzedDataProvider& in) {
  const std::uint8_t choice = in.ConsumeIntegral<std::uint8_t>();
  switch (choice % 8) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return static_cast<T>(-1);
    default:
      return in.ConsumeIntegral<T>();
  }
}

// How each call fills its outputs, one byte of the input's first
// kFillBytes for each call, always at the same place: a mutation of one byte
// changes one call's answer and nothing else of the machine. Half the time a
// call answers as a well-behaved system does, otherwise each of the other
// ways alike. Missing bytes read as Proper.
constexpr std::size_t kFillBytes = 128;

class Fills {
 public:
  explicit Fills(FuzzedDataProvider& in) : bytes_(in.ConsumeBytes<std::uint8_t>(kFillBytes)) {}

  // The byte places: one for each of these calls, then four for each drive,
  // then one for each of the utility library's fixed buffers.
  enum Place : std::size_t {
    kVersion,
    kSystemInfo,
    kMemory,
    kEnvironment,  // four: one for each variable
    kStartup = kEnvironment + 4,
    kHostName,
    kDrives,                    // four for each drive: its name, file system, numbers and space
    kNames = kDrives + 4 * 26,  // three: computer name, user name, system directory
  };
  static_assert(kNames + 3 <= kFillBytes, "every call has its byte");

  sim::Fill At(std::size_t place) const {
    const std::uint8_t choice = place < bytes_.size() ? bytes_[place] : 0;
    if (choice % 2 == 0) {
      return sim::Fill::Proper;
    }
    return sim::kFills[(choice / 2) % (sizeof sim::kFills / sizeof sim::kFills[0])];
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A registry value stored as raw bytes of any type, mostly of the types a
// text or a number is stored as.
sim::RegistryValue RawValue(FuzzedDataProvider& in) {
  const sim::DWORD type = in.PickValueInArray<sim::DWORD>(
      {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD, REG_QWORD, REG_NONE,
       REG_DWORD_BIG_ENDIAN, REG_LINK, 0xFFFFFFFFu});
  std::string bytes;
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      // A double-byte character whose lead byte is the last byte the
      // caller's buffer holds before its terminator.
      bytes = std::string(1022, 'd') + "\x82\xA0" + Text(in, 64);
      break;
    case 1:
      // A number of a size near 4 bytes.
      bytes = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 9));
      break;
    default:
      bytes = Text(in, 1100);
      break;
  }
  sim::RegistryValue value = sim::RegistryValue::Raw(type, bytes);
  value.growths = in.ConsumeIntegralInRange(0, 5);
  return value;
}

void SetRegistryText(FuzzedDataProvider& in, sim::Machine& m, const std::string& name) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      m.registry[name] = sim::RegistryValue::String(Text(in, 1100));
      m.registry[name].growths = in.ConsumeIntegralInRange(0, 5);
      break;
    case 1:
      m.registry.erase(name);  // the value is missing
      break;
    case 2:
      m.registry[name] = sim::RegistryValue::Dword(in.ConsumeIntegral<std::uint32_t>());
      break;
    default:
      m.registry[name] = RawValue(in);
      break;
  }
}

sim::HostEntry Host(FuzzedDataProvider& in) {
  sim::HostEntry entry;
  entry.name = Text(in, 1100);
  entry.length = in.ConsumeBool() ? in.ConsumeIntegral<std::int16_t>() : 4;
  entry.nullName = in.ConsumeIntegral<std::uint8_t>() == 0xA5;
  entry.nullList = in.ConsumeIntegral<std::uint8_t>() == 0xA5;
  const int count = in.ConsumeIntegralInRange(0, 600);
  for (int i = 0; i < count; ++i) {
    // An address has h_length bytes; an entry whose h_length is out of any
    // sensible range gets a few bytes of its own choosing.
    const std::size_t size = entry.length >= 0 && entry.length <= 64
                                 ? static_cast<std::size_t>(entry.length)
                                 : in.ConsumeIntegralInRange<std::size_t>(0, 16);
    std::string address = in.ConsumeBytesAsString(size);
    address.resize(size, '\0');
    entry.addresses.push_back(address);
  }
  return entry;
}

// A whole machine from the input. Exhausted input reads as zeros, empty
// texts and "no failure".
void BuildMachine(FuzzedDataProvider& in, sim::Machine& m) {
  const Fills fills(in);
  m.packedVersion = Number<std::uint32_t>(in);
  m.versionExFails = in.ConsumeBool();
  m.platformId = Number<std::uint32_t>(in);
  m.majorVersion = in.ConsumeBool() ? in.ConsumeIntegralInRange(3u, 6u) : Number<std::uint32_t>(in);
  m.minorVersion = in.ConsumeBool() ? in.PickValueInArray({0u, 1u, 2u, 3u, 10u, 90u})
                                    : Number<std::uint32_t>(in);
  m.buildNumber = Number<std::uint32_t>(in);
  m.servicePack = Text(in, 160);
  m.versionFill = fills.At(Fills::kVersion);

  m.numberOfProcessors = Number<std::uint32_t>(in);
  m.processorType = Number<std::uint32_t>(in);
  m.allocationGranularity = Number<std::uint32_t>(in);
  m.processorLevel = Number<std::uint16_t>(in);
  m.processorRevision = Number<std::uint16_t>(in);
  m.systemInfoFill = fills.At(Fills::kSystemInfo);
  m.totalPhys = Number<std::uint64_t>(in);
  m.availPhys = Number<std::uint64_t>(in);
  m.memoryFill = fills.At(Fills::kMemory);

  m.metrics.clear();
  for (const int index : kMetrics) {
    m.metrics[index] = Number<std::int32_t>(in);
  }

  for (const char* name : {"VendorIdentifier", "ProcessorNameString", "Identifier"}) {
    SetRegistryText(in, m, std::string(kCentralProcessor) + name);
  }
  const std::string speed = std::string(kCentralProcessor) + "~MHz";
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      m.registry[speed] = sim::RegistryValue::Dword(Number<std::uint32_t>(in));
      break;
    case 1:
      m.registry.erase(speed);
      break;
    case 2:
      m.registry[speed] = sim::RegistryValue::String(Text(in, 64));
      break;
    default:
      m.registry[speed] = RawValue(in);
      break;
  }
  for (const char* name :
       {"SystemBiosVersion", "SystemBiosDate", "Identifier", "VideoBiosVersion", "VideoBiosDate"}) {
    SetRegistryText(in, m, std::string(kSystem) + name);
  }
  m.registryShrinksLengthCell = in.ConsumeBool();

  // Mostly the project's utility library over the simulated registry and
  // names, otherwise the scripted one, whose texts have any length.
  m.utility =
      in.ConsumeIntegral<std::uint8_t>() % 4 == 0 ? sim::Utility::Scripted : sim::Utility::Project;
  m.codePage = in.ConsumeBool() ? 932 : 1252;
  // Names of a length near their buffers' sizes, or of any length.
  m.machineName = in.ConsumeBool() ? Text(in, 20) : Text(in, 600);
  m.userName = in.ConsumeBool() ? Text(in, 260) : Text(in, 600);
  m.systemDirectory = in.ConsumeBool() ? Text(in, 264) : Text(in, 1100);
  m.intCharWidth = in.ConsumeIntegralInRange(0, 40);
  m.machineNameFails = in.ConsumeIntegral<std::uint8_t>() % 8 == 0;
  m.userNameFails = in.ConsumeIntegral<std::uint8_t>() % 8 == 0;
  m.systemDirectoryFails = in.ConsumeIntegral<std::uint8_t>() % 8 == 0;
  m.machineNameFill = fills.At(Fills::kNames);
  m.userNameFill = fills.At(Fills::kNames + 1);
  m.systemDirectoryFill = fills.At(Fills::kNames + 2);

  m.environment.clear();
  const char* const variables[][2] = {
      {"COMSPEC", "comspec"}, {"windir", "WINDIR"}, {"TEMP", "temp"}, {"Path", "PATH"}};
  for (std::size_t v = 0; v < 4; ++v) {
    if (!in.ConsumeBool()) {  // set, under one spelling or the other
      const char* name = variables[v][in.ConsumeBool() ? 1 : 0];
      m.environment[name] = Text(in, 300);
      m.environmentFill[name] = fills.At(Fills::kEnvironment + v);
      if (in.ConsumeIntegral<std::uint8_t>() % 8 == 0) {
        m.environmentFailsAfterWriting.insert(name);
      }
    }
  }

  m.tickCount = Number<std::uint32_t>(in);

  for (std::size_t d = 0; d < m.drives.size(); ++d) {
    sim::Drive& drive = m.drives[d];
    const std::size_t place = Fills::kDrives + 4 * d;
    const std::uint8_t type = in.ConsumeIntegral<std::uint8_t>() % 9;
    drive.type = type < 8 ? type : in.ConsumeIntegral<std::uint32_t>();
    if (drive.type == DRIVE_NO_ROOT_DIR) {
      continue;
    }
    drive.volume.answers = !in.ConsumeBool();
    drive.volume.name = Text(in, 1100);
    drive.volume.fileSystem = Text(in, 1100);
    drive.volume.serialNumber = Number<std::uint32_t>(in);
    drive.volume.maximumComponentLength = Number<std::uint32_t>(in);
    drive.volume.flags = Number<std::uint32_t>(in);
    drive.volume.nameFill = fills.At(place);
    drive.volume.fileSystemFill = fills.At(place + 1);
    drive.volume.numbersFill = fills.At(place + 2);
    drive.space.answers = !in.ConsumeBool();
    drive.space.available = Number<std::uint64_t>(in);
    drive.space.total = Number<std::uint64_t>(in);
    drive.space.free = Number<std::uint64_t>(in);
    drive.space.fill = fills.At(place + 3);
  }

  m.startupResult = in.ConsumeBool() ? Number<int>(in) : 0;
  m.wsVersion = Number<std::uint16_t>(in);
  m.wsHighVersion = Number<std::uint16_t>(in);
  m.wsDescription = Text(in, 300);  // 257 bytes or more fill the whole field
  m.wsSystemStatus = Text(in, 160);
  m.wsMaxSockets = Number<std::uint16_t>(in);
  m.wsMaxUdpDg = Number<std::uint16_t>(in);
  m.startupFill = fills.At(Fills::kStartup);
  m.cleanupResult = in.ConsumeBool() ? Number<int>(in) : 0;

  m.hosts.clear();
  if (!in.ConsumeBool()) {
    m.hosts["localhost"] = Host(in);
  }
  if (in.ConsumeBool()) {
    m.hostName.reset();  // gethostname fails
  } else {
    m.hostName = Text(in, 120);
    m.hostNameFill = fills.At(Fills::kHostName);
    if (!in.ConsumeBool()) {
      // Found under the name the program asks for: the text up to its first
      // zero byte.
      m.hosts[m.hostName->c_str()] = Host(in);
    }
  }

  // The disk and the memory, now and then failing.
  if (in.ConsumeIntegral<std::uint8_t>() % 4 == 0) {
    m.diskTakes = in.ConsumeIntegralInRange<std::size_t>(0, 12000);
  }
  m.commitFails = in.ConsumeIntegral<std::uint8_t>() % 8 == 0;
  if (in.ConsumeIntegral<std::uint8_t>() % 4 == 0) {
    m.allocationFailsAt = in.ConsumeIntegralInRange<std::size_t>(1, 40);
    m.memoryStaysOut = in.ConsumeBool();
  }
}

// Whether a registry value reaches the report as text (a number's bytes
// reach it as a number).
bool IsText(const sim::RegistryValue& value) {
  return value.kind == sim::RegistryValue::Kind::String ||
         (value.kind == sim::RegistryValue::Kind::Raw &&
          (value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ));
}

// Calls fn with every text of the machine (not the address bytes, which are
// binary and reach the report only as numbers).
void ForEachText(sim::Machine& m, const std::function<void(std::string&)>& fn) {
  fn(m.servicePack);
  for (auto& value : m.registry) {
    if (IsText(value.second)) {
      fn(value.second.text);
    }
  }
  fn(m.machineName);
  fn(m.userName);
  fn(m.systemDirectory);
  for (auto& variable : m.environment) {
    fn(variable.second);
  }
  for (sim::Drive& drive : m.drives) {
    fn(drive.volume.name);
    fn(drive.volume.fileSystem);
  }
  fn(m.wsDescription);
  fn(m.wsSystemStatus);
  if (m.hostName) {
    fn(*m.hostName);
  }
  // Host names are keys as well: the map is built again with its keys mapped.
  std::map<std::string, sim::HostEntry, sim::NoCase> hosts;
  for (auto& host : m.hosts) {
    std::string key = host.first;
    if (key != "localhost") {
      fn(key);
    }
    fn(host.second.name);
    hosts[key] = host.second;
  }
  m.hosts = hosts;
}

// The console goes into a file of its own, so that each run's message can be
// read back.
std::string reportFolder;
std::string reportPath;

std::string Console() {
  std::fflush(stdout);
  std::string text;
  char chunk[4096];
  off_t offset = 0;
  ssize_t count;
  while ((count = pread(STDOUT_FILENO, chunk, sizeof chunk, offset)) > 0) {
    text.append(chunk, static_cast<std::size_t>(count));
    offset += count;
  }
  return text;
}

void ClearConsole() {
  std::fflush(stdout);
  if (ftruncate(STDOUT_FILENO, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0) {
    std::abort();
  }
}

// Runs SaveReport on the machine as it is; returns the report's bytes.
std::string RunReport(const std::string& path) {
  ClearConsole();
  tessary::SaveReport(path.c_str());
  return test_support::ReadFile(path);
}

std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  Check(start == report.size(), "the report ends with CR LF", report);
  return lines;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The line properties of a report.
void CheckLines(const std::string& report) {
  const std::vector<std::string> lines = Lines(report);
  Check(!lines.empty() && lines[0].empty(), "the first line is empty", report);
  for (const std::string& line : lines) {
    Check(line.find_first_of("\r\n") == std::string::npos,
          "every CR is followed by LF, every LF follows a CR", report);
  }

  std::size_t previous = 0;
  std::size_t position[sizeof kHeadings / sizeof kHeadings[0]] = {};
  for (std::size_t h = 0; h < sizeof kHeadings / sizeof kHeadings[0]; ++h) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == kHeadings[h]) {
        ++count;
        position[h] = i;
      }
    }
    Check(count == 1, kHeadings[h], report);
    Check(h == 0 || position[h] > previous, "the headings stand in report order", report);
    previous = position[h];
  }

  const std::size_t metrics = position[sizeof kHeadings / sizeof kHeadings[0] - 1];
  Check(metrics + 3 == lines.size(), "two lines follow the mouse metrics heading, then nothing",
        report);
  Check(StartsWith(lines[metrics + 1], "\t Double Click Square : "), "the double click line",
        report);
  Check(StartsWith(lines[metrics + 2], "\t Begin Drag Square : "), "the drag line ends the report",
        report);

  // The OS name holds at most 162 characters, the longest row's text with a
  // service pack of 127 characters.
  const std::size_t os = position[2];
  Check(lines[os + 1].size() <= 2 + 162, "the OS name stays within its record", report);
  // The Winsock description holds at most 256 characters.
  const char kDescription[] = "\t Winsock Description : ";
  for (const std::string& line : lines) {
    if (StartsWith(line, kDescription)) {
      Check(line.size() <= std::strlen(kDescription) + 256 + 1,
            "the Winsock description stays within its field", report);
    }
  }
}

// The fleet reader's structural check finds nothing amiss.
void CheckWhole(const std::string& report) {
  const reader::Verdict verdict = reader::Assess(reader::Parse(report));
  Check(verdict.IsWhole(), ("the reader finds the report " + reader::StatusText(verdict)).c_str(),
        report);
}

void Blank(std::string& text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
}

void PrintAnswerCounts() {
  for (std::size_t a = 0; a < sim::kAnswerCount; ++a) {
    const auto answer = static_cast<sim::Answer>(a);
    std::fprintf(stderr, "answer %s %llu\n", sim::AnswerName(answer), sim::AnswerCount(answer));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char consolePath[] = "/dev/shm/tessary-fuzz-console-XXXXXX";
  const int fd = mkstemp(consolePath);
  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
    std::abort();
  }
  close(fd);
  unlink(consolePath);
  // The report and the save's temporary files in a folder of this run's
  // own: a fuzzer beside this one draws the same temporary names.
  char folder[] = "/dev/shm/tessary-fuzz-report-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::abort();
  }
  reportFolder = folder;
  reportPath = reportFolder + "/report.txt";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(reportFolder, ignored);
    PrintAnswerCounts();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  sim::Reset();
  sim::Machine& m = sim::machine();
  // A disk on which every write fails, now and then.
  const bool fullDisk = in.ConsumeIntegral<std::uint8_t>() == 0xFD;
  BuildMachine(in, m);
  if (fullDisk) {
    m.diskTakes = 0;
  }
  const std::string& path = reportPath;
  const std::string report = RunReport(path);
  const std::string console = Console();

  // What failed, as the machine saw it.
  const sim::Calls& calls = sim::calls();
  const bool memoryFailed = calls.failedAllocations > 0;
  const bool failed = memoryFailed || calls.diskRefusals > 0 || calls.failedCommits > 0;
  Check(console == (failed ? "An error occured saving to file : \n \"" + path + "\"\n"
                           : "Information successfully saved as : \n \"" + path + "\"\n"),
        failed ? "a failed save gives the error message" : "the success message", console);
  if (failed) {
    return 0;
  }
  CheckLines(report);
  CheckWhole(report);

  bool breaks = false;
  ForEachText(m, [&breaks](std::string& text) {
    breaks = breaks || text.find_first_of("\r\n") != std::string::npos;
  });
  if (!breaks) {
    return 0;
  }
  // The twin: line breaks of the texts blanked.
  ForEachText(m, Blank);
  sim::calls() = sim::Calls();
  sim::CountAnswers(false);
  const std::string twin = RunReport(path);
  sim::CountAnswers(true);
  Check(twin == report, "a value's CR and LF are blanks: the report is its twin's", report);
  return 0;
}
