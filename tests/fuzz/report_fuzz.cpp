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
//    message when the file is a device on which every write fails.
//
// Texts are data: the report writes them unchanged, CR and LF bytes
// included. Such a text can put a line break, or a copy of a heading, into
// the report, so the line properties above cannot hold for the report of a
// machine whose texts carry CR or LF. They are checked on a twin machine
// instead: the same machine with every CR and LF byte of its texts replaced
// by two bytes that occur in no text and in no literal. The twin's report
// must pass every check, and the first report must be the twin's with those
// two bytes turned back into CR and LF. That shows that the texts' bytes
// never change the report's structure.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/report_run.h"
#include "reader/report.h"
#include "reader/status.h"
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

  // The byte places: one for each of these calls, then four for each drive.
  enum Place : std::size_t {
    kVersion,
    kSystemInfo,
    kMemory,
    kEnvironment,  // four: one for each variable
    kStartup = kEnvironment + 4,
    kHostName,
    kDrives,  // four for each drive: its name, file system, numbers and space
  };
  static_assert(kDrives + 4 * 26 <= kFillBytes, "every call has its byte");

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

void SetRegistryText(FuzzedDataProvider& in, sim::Machine& m, const std::string& name) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      m.registry[name] = sim::RegistryValue::String(Text(in, 1100));
      break;
    case 1:
      m.registry.erase(name);  // the value is missing
      break;
    default:
      m.registry[name] = sim::RegistryValue::Dword(in.ConsumeIntegral<std::uint32_t>());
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
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      m.registry[speed] = sim::RegistryValue::Dword(Number<std::uint32_t>(in));
      break;
    case 1:
      m.registry.erase(speed);
      break;
    default:
      m.registry[speed] = sim::RegistryValue::String(Text(in, 64));
      break;
  }
  for (const char* name :
       {"SystemBiosVersion", "SystemBiosDate", "Identifier", "VideoBiosVersion", "VideoBiosDate"}) {
    SetRegistryText(in, m, std::string(kSystem) + name);
  }
  m.registryShrinksLengthCell = in.ConsumeBool();

  m.machineName = Text(in, 600);
  m.userName = Text(in, 600);
  m.systemDirectory = Text(in, 1100);
  m.intCharWidth = in.ConsumeIntegralInRange(0, 40);

  m.environment.clear();
  const char* const variables[][2] = {
      {"COMSPEC", "comspec"}, {"windir", "WINDIR"}, {"TEMP", "temp"}, {"Path", "PATH"}};
  for (std::size_t v = 0; v < 4; ++v) {
    if (!in.ConsumeBool()) {  // set, under one spelling or the other
      const char* name = variables[v][in.ConsumeBool() ? 1 : 0];
      m.environment[name] = Text(in, 300);
      m.environmentFill[name] = fills.At(Fills::kEnvironment + v);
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
}

// Calls fn with every text of the machine (not the address bytes, which are
// binary and reach the report only as numbers).
void ForEachText(sim::Machine& m, const std::function<void(std::string&)>& fn) {
  fn(m.servicePack);
  for (auto& value : m.registry) {
    fn(value.second.text);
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

// The line properties, for a report whose texts carry no CR and no LF.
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

// Two bytes that occur in no text of the machine and in no literal (literals
// and numbers are printable ASCII, tab, CR and LF), nor 0xFF (a record the
// call filled with 0xFF puts it in the report), or false.
bool PickStandIns(sim::Machine& m, char& forCR, char& forLF) {
  std::array<bool, 256> used = {};
  ForEachText(m, [&used](std::string& text) {
    for (const char c : text) {
      used[static_cast<unsigned char>(c)] = true;
    }
  });
  std::vector<char> free;
  for (int b = 1; b < 255 && free.size() < 2; ++b) {
    const bool literal =
        b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r' || (b >= 0x20 && b <= 0x7E);
    if (!literal && !used[static_cast<std::size_t>(b)]) {
      free.push_back(static_cast<char>(b));
    }
  }
  if (free.size() < 2) {
    return false;
  }
  forCR = free[0];
  forLF = free[1];
  return true;
}

void Replace(std::string& text, char from, char to) {
  for (char& c : text) {
    if (c == from) {
      c = to;
    }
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
  char path[] = "/dev/shm/tessary-fuzz-report-XXXXXX";
  const int report = mkstemp(path);
  if (report < 0) {
    std::abort();
  }
  close(report);
  reportPath = path;
  std::atexit([] { unlink(reportPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  sim::Reset();
  sim::Machine& m = sim::machine();
  // A device on which every write fails, now and then.
  const bool fullDevice = in.ConsumeIntegral<std::uint8_t>() == 0xFD;
  BuildMachine(in, m);
  const std::string path = fullDevice ? "/dev/full" : reportPath;

  if (fullDevice) {
    ClearConsole();
    tessary::SaveReport(path.c_str());
    Check(Console() == "An error occured saving to file : \n \"/dev/full\"\n",
          "the error message for a device that takes no data", Console());
    return 0;
  }
  const std::string report = RunReport(path);
  Check(Console() == "Information successfully saved as : \n \"" + path + "\"\n",
        "the success message", Console());

  bool breaks = false;
  ForEachText(m, [&breaks](std::string& text) {
    breaks = breaks || text.find_first_of("\r\n") != std::string::npos;
  });
  if (!breaks) {
    CheckLines(report);
    CheckWhole(report);
    return 0;
  }

  char forCR;
  char forLF;
  if (!PickStandIns(m, forCR, forLF)) {
    return 0;  // the texts use every byte: the run itself was the test
  }
  ForEachText(m, [forCR, forLF](std::string& text) {
    Replace(text, '\r', forCR);
    Replace(text, '\n', forLF);
  });
  sim::calls() = sim::Calls();
  std::string twin = RunReport(path);
  CheckLines(twin);
  CheckWhole(twin);
  Replace(twin, forCR, '\r');
  Replace(twin, forLF, '\n');
  Check(twin == report, "texts are data: their CR and LF bytes change no other byte", report);
  return 0;
}
