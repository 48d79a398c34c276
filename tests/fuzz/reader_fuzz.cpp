// The fleet reader under the fuzzer, three ways, chosen by the first byte:
//
//  - Arbitrary bytes: parsing never fails, rendering gives the bytes back,
//    the JSON holds valid UTF-8 only (its strict dump would throw), each
//    JSON line is one object that the library parses and dumps to the same
//    values again, and the CSV tables are made.
//  - A report of a machine: a simulated machine is made from the bytes (its
//    own small generator below: names, counts, sizes, flags, drives of every
//    type, addresses, failures and verdicts left open) and its report is
//    written by the program's own sections. The parse must understand every
//    line, find the report complete, render the same bytes, and give back
//    the machine's values; and the structural check finds it whole.
//  - A report of a machine cut short at a point the input chooses: every
//    value the reader gives is the whole report's, every list the cut may
//    have shortened is marked partial, and the file is not whole
//    (tests/support/cut_report.h).
//
// Both ways, the fleet page's data island is JSON that cannot end its
// script element. Arbitrary bytes are read in a code page the first byte
// chooses (every page the reader knows, double-byte ones included): decoding
// never fails and gives valid UTF-8, and encoding that back gives the bytes
// exactly when the page says they survive (RoundTrips; otherwise `check`
// notes the file lossy). They are also re-encoded as a re-encoder would
// (UTF-16 in either byte order, UTF-8, each with its mark): each copy of
// bytes that survive reads back to the same bytes, not lossy.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/report_run.h"
#include "reader/encoding/code_page.h"
#include "reader/encoding/display.h"
#include "reader/encoding/utf8.h"
#include "reader/fleet/changes.h"
#include "reader/input/names.h"
#include "reader/input/reading.h"
#include "reader/load.h"
#include "reader/outputs/csv.h"
#include "reader/outputs/differences.h"
#include "reader/outputs/json.h"
#include "reader/page/page.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "tests/sim/sim.h"
#include "tests/support/cut_report.h"
#include "tests/support/read_file.h"
#include "tests/support/report_json.h"

namespace {

using reader_test::Json;

void Check(bool ok, const char* what, const std::string& report) {
  if (!ok) {
    std::fprintf(stderr, "reader property broken: %s\n--- report ---\n%s\n--- end ---\n", what,
                 report.c_str());
    std::abort();
  }
}

// A text of the machine: any byte but the zero that ends it and the CR and
// LF that would end its line.
std::string Text(FuzzedDataProvider& in, std::size_t longest) {
  std::string text = in.ConsumeRandomLengthString(longest);
  for (char& c : text) {
    if (c == '\0' || c == '\r' || c == '\n') {
      c = '?';
    }
  }
  return text;
}

const char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";
const char kSystemKey[] = "HARDWARE\\DESCRIPTION\\System\\";

void Registry(FuzzedDataProvider& in, sim::Machine& m, const std::string& name) {
  if (in.ConsumeBool()) {
    m.registry.erase(name);
  } else {
    m.registry[name] = sim::RegistryValue::String(Text(in, 60));
  }
}

void BuildMachine(FuzzedDataProvider& in, sim::Machine& m) {
  m.servicePack = Text(in, 100);
  m.numberOfProcessors = in.ConsumeIntegral<std::uint32_t>();
  m.processorType = in.ConsumeIntegral<std::uint32_t>();
  m.allocationGranularity = in.ConsumeIntegral<std::uint32_t>();
  m.processorRevision = in.ConsumeIntegral<std::uint16_t>();
  m.totalPhys = in.ConsumeIntegral<std::uint32_t>();
  m.availPhys = in.ConsumeIntegralInRange<std::uint64_t>(0, m.totalPhys);
  for (const int index : {SM_DBCSENABLED, SM_DEBUG, SM_SLOWMACHINE, SM_SECURE, SM_MOUSEPRESENT,
                          SM_SWAPBUTTON, SM_MOUSEWHEELPRESENT, SM_CLEANBOOT}) {
    m.metrics[index] = in.ConsumeIntegralInRange(0, 3);
  }
  for (const int index : {SM_CXSCREEN, SM_CYSCREEN, SM_CMOUSEBUTTONS, SM_CXDRAG}) {
    m.metrics[index] = in.ConsumeIntegral<std::int32_t>();
  }
  for (const char* name : {"VendorIdentifier", "ProcessorNameString", "Identifier"}) {
    Registry(in, m, std::string(kProcessorKey) + name);
  }
  if (in.ConsumeBool()) {
    m.registry.erase(std::string(kProcessorKey) + "~MHz");
  } else {
    m.registry[std::string(kProcessorKey) + "~MHz"] =
        sim::RegistryValue::Dword(in.ConsumeIntegral<std::uint32_t>());
  }
  for (const char* name : {"SystemBiosVersion", "SystemBiosDate", "VideoBiosDate"}) {
    Registry(in, m, std::string(kSystemKey) + name);
  }
  m.machineName = Text(in, 200);
  m.userName = Text(in, 200);
  m.systemDirectory = Text(in, 300);
  m.environment.clear();
  for (const char* name : {"COMSPEC", "windir", "TEMP", "path"}) {
    if (in.ConsumeBool()) {
      m.environment[name] = Text(in, 300);
    }
  }
  m.tickCount = in.ConsumeIntegral<std::uint32_t>();
  for (sim::Drive& drive : m.drives) {
    drive.type = in.ConsumeIntegralInRange<unsigned>(0, 6);
    if (in.ConsumeBool()) {
      drive.type = DRIVE_NO_ROOT_DIR;  // most letters have no root
    }
    if (drive.type == DRIVE_NO_ROOT_DIR) {
      continue;
    }
    drive.volume.answers = in.ConsumeIntegral<std::uint8_t>() > 20;
    drive.volume.name = Text(in, 40);
    drive.volume.fileSystem = Text(in, 10);
    drive.volume.serialNumber = in.ConsumeIntegral<std::uint32_t>();
    drive.volume.maximumComponentLength = in.ConsumeIntegral<std::uint32_t>();
    drive.volume.flags = in.ConsumeIntegral<std::uint32_t>();
    drive.space.answers = in.ConsumeIntegral<std::uint8_t>() > 20;
    drive.space.total = in.ConsumeIntegral<std::uint64_t>() >> in.ConsumeIntegralInRange(0, 63);
    drive.space.free = in.ConsumeIntegralInRange<std::uint64_t>(0, drive.space.total);
    drive.space.available = in.ConsumeIntegralInRange<std::uint64_t>(0, drive.space.free);
  }
  m.startupResult = in.ConsumeIntegral<std::uint8_t>() < 16 ? 10091 : 0;
  m.wsDescription = Text(in, 200);
  m.wsMaxSockets = in.ConsumeIntegral<std::uint16_t>();
  m.hosts.clear();
  auto host = [&in]() {
    sim::HostEntry entry;
    entry.name = Text(in, 60);
    const int count = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t a = in.ConsumeIntegral<std::uint32_t>();
      entry.addresses.push_back(sim::Address(a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF));
    }
    return entry;
  };
  if (in.ConsumeIntegral<std::uint8_t>() > 10) {
    m.hosts["localhost"] = host();
  }
  std::string name = Text(in, 60);
  if (name.empty() || (!sim::NoCase()(name, "localhost") && !sim::NoCase()("localhost", name))) {
    name = "pc";
  }
  m.hostName = name;
  if (in.ConsumeIntegral<std::uint8_t>() > 10) {
    m.hosts[name] = host();
  }
}

// A section by its key: a drive by its letter, a host block by its block.
const Json* FindSection(const Json& report, const std::string& key, char letter = 0) {
  if (key == "drive") {
    for (const Json& section : report["drives"]) {
      if (section.value("letter", "") == std::string(1, letter)) {
        return &section;
      }
    }
    return nullptr;
  }
  for (const Json& section : report["hosts"]) {
    if (section["block"] == key) {
      return &section;
    }
  }
  return report.contains(key) ? &report[key] : nullptr;
}

// The reader's value of a text the machine gave: what the report shows,
// decoded from Windows-1252 (so compared after the same decoding).
Json Decoded(const std::string& text) {
  return reader::CodePage().Decode(text);
}

Json Verdict(int metric, bool reversed = false) {
  if (metric != 0 && metric != 1) {
    return nullptr;
  }
  return (metric == 1) != reversed;
}

std::string reportFolder;
std::string reportPath;

void CheckMachine(const sim::Machine& m, const std::string& bytes) {
  const reader::Document doc = reader::Parse(bytes);
  Check(reader::Render(doc) == bytes, "the report renders back to its bytes", bytes);
  Check(doc.unrecognised == 0, "every line of the report is understood", bytes);
  Check(doc.complete, "the report is complete", bytes);
  Check(doc.lineEnds == reader::LineEnds::CRLF, "the report's line ends are CR LF", bytes);
  const reader::Verdict verdict = reader::Assess(doc);
  Check(verdict.IsWhole() && verdict.notes.empty(), "the structural check finds the report whole",
        bytes);
  std::string line;
  reader::AppendJsonLine(doc, "m.txt", reader::CodePage(), reader::Verdict(), line);
  Check(Json::accept(line) && line.find('\n') == std::string::npos,
        "the JSON Lines writer writes one JSON object on one line", bytes);
  const Json report = Json::parse(line);
  const Json none;

  auto fact = [&](const char* section, const char* key) -> const Json& {
    const Json* s = FindSection(report, section);
    Check(s != nullptr, section, bytes);
    if (!s->contains(key)) {
      return none;
    }
    return (*s)[key];
  };
  auto metric = [&m](int index) { return m.metrics.at(index); };

  Check(fact("windows_network", "machine_name") == Decoded(m.machineName), "the machine name",
        bytes);
  Check(fact("windows_network", "user_name") == Decoded(m.userName), "the user name", bytes);
  Check(fact("windows_network", "security_present") == Verdict(metric(SM_SECURE)), "security",
        bytes);
  Check(fact("os_version", "dbcs_user_exe_version") == Verdict(metric(SM_DBCSENABLED)), "DBCS",
        bytes);
  Check(fact("os_version", "debugging_user_exe_version") == Verdict(metric(SM_DEBUG)), "debug",
        bytes);
  Check(fact("processor", "high_end_processor") == Verdict(metric(SM_SLOWMACHINE), true),
        "the high-end verdict", bytes);
  Check(fact("mouse", "mouse_present") == Verdict(metric(SM_MOUSEPRESENT)), "mouse", bytes);
  Check(fact("mouse", "mouse_wheel_present") == Verdict(metric(SM_MOUSEWHEELPRESENT)), "wheel",
        bytes);
  Check(fact("mouse", "number_of_mouse_buttons") == metric(SM_CMOUSEBUTTONS), "buttons", bytes);
  Check(fact("display", "full_screen_x") == metric(SM_CXSCREEN) &&
            fact("display", "full_screen_y") == metric(SM_CYSCREEN),
        "the screen size", bytes);
  Check(fact("processor", "quantity") == static_cast<std::int32_t>(m.numberOfProcessors),
        "the processor count", bytes);
  Check(fact("processor", "revision") == m.processorRevision, "the revision", bytes);
  Check(fact("processor", "granularity_kb") ==
            static_cast<std::int32_t>(static_cast<std::uint32_t>(m.allocationGranularity) >> 10),
        "the granularity", bytes);
  const auto speed = m.registry.find(std::string(kProcessorKey) + "~MHz");
  Check(fact("processor", "speed_mhz") ==
            (speed == m.registry.end() ? Json(nullptr)
                                       : Json(static_cast<std::int32_t>(speed->second.number))),
        "the speed", bytes);
  const auto vendor = m.registry.find(std::string(kProcessorKey) + "VendorIdentifier");
  Check(fact("processor", "processor_type") ==
            (vendor == m.registry.end() || vendor->second.text == "N/A."
                 ? Json(nullptr)
                 : Decoded(vendor->second.text)),
        "the processor type", bytes);
  const std::uint32_t total = static_cast<std::uint32_t>(m.totalPhys);
  const std::uint32_t avail = static_cast<std::uint32_t>(m.availPhys);
  Check(fact("memory", "total_physical_kb") == static_cast<std::int32_t>(total >> 10) &&
            fact("memory", "total_physical_mb") == static_cast<std::int32_t>(total >> 20),
        "the total memory", bytes);
  Check(fact("memory", "free_kb") == static_cast<std::int32_t>(avail >> 10) &&
            fact("memory", "free_mb") == static_cast<std::int32_t>(avail >> 20),
        "the free memory", bytes);
  const std::uint32_t seconds = m.tickCount / 1000;
  Check(fact("uptime", "uptime_seconds") == seconds, "the up-time", bytes);

  const auto windir = m.environment.find("windir");
  const bool shown =
      windir != m.environment.end() && windir->second.size() > 3 && windir->second.size() <= 256;
  Check(fact("directory", "windows") == (shown ? Decoded(windir->second) : Json(nullptr)),
        "the Windows directory, or null where it is left out", bytes);

  const char* kTypes[] = {"Unknown Type",         "",
                          "Removable Disk",       "Fixed Disk",
                          "Remote Network Drive", "Cd-Rom Drive",
                          "High Speed RAM Drive"};
  const char* kFlags[][2] = {
      {"2", "File Case Is Preserved."},           {"1", "Supports Case Sensitive Names."},
      {"4", "Supports Unicode In Filenames."},    {"8", "Security Is Preserved And Enforced."},
      {"16", "Supports File-Based Compression."}, {"32768", "Volume Is Compressed."}};
  const std::size_t drives = report["drives"].size();
  std::size_t expected = 0;
  for (int i = 0; i < 26; ++i) {
    const sim::Drive& drive = m.drives[static_cast<std::size_t>(i)];
    if (drive.type == DRIVE_NO_ROOT_DIR) {
      continue;
    }
    ++expected;
    const Json* section = FindSection(report, "drive", static_cast<char>('A' + i));
    Check(section != nullptr, "every drive letter with a root has its block", bytes);
    Check((*section)["type"] == kTypes[drive.type], "the drive's type", bytes);
    const bool queried =
        drive.type == DRIVE_FIXED || drive.type == DRIVE_REMOTE || drive.type == DRIVE_RAMDISK;
    if (!queried) {
      Check(!section->contains("volume_name") && !section->contains("bytes_total_gb"),
            "a drive that is not asked has its caption alone", bytes);
      continue;
    }
    const Json& facts = *section;
    if (drive.volume.answers) {
      char serial[10];
      std::snprintf(serial, sizeof serial, "%04X-%04X", drive.volume.serialNumber >> 16,
                    drive.volume.serialNumber & 0xFFFF);
      Check(facts["volume_name"] == Decoded(drive.volume.name), "the volume name", bytes);
      Check(facts["file_system"] == Decoded(drive.volume.fileSystem), "the file system", bytes);
      Check(facts["serial_number"] == serial, "the serial number", bytes);
      Check(facts["max_file_name_length"] ==
                static_cast<std::int32_t>(drive.volume.maximumComponentLength),
            "the name length", bytes);
      Json flags = Json::array();
      for (const auto& flag : kFlags) {
        if (drive.volume.flags & static_cast<std::uint32_t>(std::atoi(flag[0]))) {
          flags.push_back(flag[1]);
        }
      }
      Check((*section)["flags"] == flags, "the volume flags, in their order", bytes);
    } else {
      Check(!facts.contains("volume_name"), "no volume lines after a failed query", bytes);
    }
    if (drive.space.answers) {
      const std::int64_t t = static_cast<std::int64_t>(drive.space.total);
      const std::int64_t f = static_cast<std::int64_t>(drive.space.free);
      const std::int32_t totalMb =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(t / 1024 / 1024));
      const std::int32_t freeMb =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(f / 1024 / 1024));
      Check(facts["bytes_total_mb"] == totalMb, "the total space", bytes);
      Check(facts["bytes_free_mb"] == freeMb, "the free space", bytes);
    } else {
      Check(!facts.contains("bytes_total_gb"), "no space lines after a failed query", bytes);
    }
    const bool volumeError = !drive.volume.answers;
    const bool spaceError = !drive.space.answers;
    Check(section->contains("errors") == (volumeError || spaceError), "the drive's failures",
          bytes);
  }
  Check(drives == expected, "no drive block beyond the machine's drives", bytes);

  if (m.startupResult == 0) {
    Check(fact("winsock", "winsock_description") == Decoded(m.wsDescription),
          "the Winsock description", bytes);
    Check(fact("winsock", "max_sockets") == m.wsMaxSockets, "the socket limit", bytes);
    const auto localhost = m.hosts.find("localhost");
    if (localhost != m.hosts.end()) {
      const Json* block = FindSection(report, "local_host");
      Check(block != nullptr && (*block)["host"] == Decoded(localhost->second.name),
            "the local host's name", bytes);
      Json addresses = Json::array();
      for (const std::string& a : localhost->second.addresses) {
        addresses.push_back(std::to_string(static_cast<unsigned char>(a[0])) + "." +
                            std::to_string(static_cast<unsigned char>(a[1])) + "." +
                            std::to_string(static_cast<unsigned char>(a[2])) + "." +
                            std::to_string(static_cast<unsigned char>(a[3])));
      }
      Check((*block)["addresses"] == addresses, "the local host's addresses", bytes);
    } else {
      const Json* failure = FindSection(report, "host_error");
      Check(failure != nullptr && (*failure)["failure"] == "GetHostByName() Error 1.",
            "a failed look-up of localhost", bytes);
    }
  } else {
    Check(FindSection(report, "winsock")->at("errors")[0] == "Winsock Version Out Of Date Or Error",
          "a failed Winsock start", bytes);
    Check(FindSection(report, "host_error")->at("failure") == "WSAStartup() Error.",
          "the host sections' failed start", bytes);
  }
}

// The fleet page of a report (named by its first bytes, and its own
// previous report): its data island parses as JSON and never holds "</",
// which would end the script element it stands in.
void CheckPage(const std::string& bytes) {
  reader::LoadedReport report;
  report.name = reader::DisplayName(std::filesystem::path(bytes.substr(0, 24)));
  report.isReport = true;
  report.doc = reader::Parse(bytes);
  report.verdict = reader::Assess(report.doc);
  const reader::ReportFacts facts = reader::FactsOf(report, reader::FactOptions());
  reader::FleetPage page;
  page.AddPrevious(reader::FleetReportOf(report, facts, 0, report.name));
  page.Add(reader::ViewOf(report), reader::FleetReportOf(report, facts, 0, report.name));
  const std::string island = page.Island([&facts](const reader::FleetReport&) { return facts; });
  Check(island.find("</") == std::string::npos, "the page's island holds no </", bytes);
  Check(reader_test::Json::accept(island), "the page's island is JSON", bytes);
}

// The page's bytes of a UTF-8 text, '?' for each character it lacks.
std::string Encoded(const reader::CodePage& page, const std::string& utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code = static_cast<unsigned char>(utf8[at]);
    std::size_t length = code < 0x80 ? 1 : reader::encoding::Utf8Sequence(utf8, at, &code);
    if (length == 0) {
      code = '?';
      length = 1;
    }
    if (!page.Encode(code, out)) {
      out.push_back('?');
    }
    at += length;
  }
  return out;
}

void CheckDecoding(const std::string& bytes, const reader::CodePage& page) {
  const std::string text = page.Decode(bytes);
  reader::CodePage utf8;
  reader::CodePage::ByName("utf-8", &utf8);
  Check(utf8.RoundTrips(text), ("decoding gives UTF-8 in " + page.Name()).c_str(), bytes);
  Check(page.RoundTrips(bytes) == (Encoded(page, text) == bytes),
        ("the bytes come back exactly when the page says so in " + page.Name()).c_str(), bytes);
  Check(!page.Loses(bytes) || !page.RoundTrips(bytes),
        ("what the page loses does not come back in " + page.Name()).c_str(), bytes);
  // Read as a file in the page: check's round trip holds, or the file says
  // it is lossy.
  reader::ReadOptions options;
  options.page = page;
  const reader::LoadedReport loaded = reader::LoadReport(bytes, "f.txt", options);
  const bool lossy =
      std::any_of(loaded.verdict.notes.begin(), loaded.verdict.notes.end(),
                  [](const reader::Note& note) { return note.kind == reader::NoteKind::Lossy; });
  Check(loaded.RoundTrips() || lossy,
        ("a file's round trip holds or it is lossy in " + page.Name()).c_str(), bytes);
}

// Any bytes (a file's name, a value) shown to a person: no control reaches
// the terminal, and the shown text reads back to the bytes, so no two texts
// show alike.
void CheckShown(const std::string& bytes) {
  const std::string shown = reader::Shown(bytes);
  for (const char c : shown) {
    const auto u = static_cast<unsigned char>(c);
    Check(u >= 0x20 && u != 0x7F, "a shown text holds no control character", bytes);
  }
  Check(reader::Unshown(shown) == bytes, "a shown text reads back to its bytes", bytes);
}

void CheckBytes(const std::string& bytes, const reader::CodePage& page) {
  CheckDecoding(bytes, page);
  CheckShown(bytes);
  const reader::Document doc = reader::Parse(bytes);
  Check(reader::Render(doc) == bytes, "arbitrary bytes render back to themselves", bytes);
  // The library's strict parse and dump throw on a string that is not valid
  // UTF-8; the line is one JSON object, and dumps to the same values again.
  std::string line;
  reader::AppendJsonLine(doc, "f.txt", page, reader::Assess(doc), line);
  Check(line.find('\n') == std::string::npos, "a JSON line holds no line end", bytes);
  const Json parsed = Json::parse(line);
  Check(Json::parse(parsed.dump()) == parsed, "the JSON line is JSON the library keeps", bytes);
  std::string out;
  for (const reader::Table table : {reader::Table::Machines, reader::Table::Drives,
                                    reader::Table::Addresses, reader::Table::Facts}) {
    reader::CsvRows(table, doc, "f.txt", page, reader::Verdict(), out);
  }
  // Bytes that are read as they are (no mark, not UTF-8, no line ends to
  // mend) and that the page gives back come back from every marked copy.
  std::string plain = bytes;
  reader::Recoding as;
  reader::Recode(plain, page, true, &as);
  if (as.Changed() || !page.RoundTrips(bytes)) {
    return;
  }
  for (const reader::Encoding encoding :
       {reader::Encoding::Utf16LE, reader::Encoding::Utf16BE, reader::Encoding::Utf8}) {
    reader::Recoding copy;
    copy.encoding = encoding;
    copy.byteOrderMark = true;
    std::string file = reader::Restore(bytes, page, copy);
    reader::Recoding found;
    reader::Recode(file, page, true, &found);
    Check(file == bytes && found.encoding == encoding && found.byteOrderMark && !found.lossy,
          "a marked copy reads back to the bytes", bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The console message of each run goes nowhere.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::abort();
  }
  // The report and the save's temporary files in a folder of this run's
  // own: a fuzzer beside this one draws the same temporary names.
  char folder[] = "/dev/shm/tessary-reader-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::abort();
  }
  reportFolder = folder;
  reportPath = reportFolder + "/report.txt";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(reportFolder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    CheckBytes("", reader::CodePage());
    return 0;
  }
  if ((data[0] & 1) == 0) {
    // The rest of the first byte chooses the page; 0 is the default, cp1252.
    static const std::vector<std::string> pages = reader::CodePage::Names();
    reader::CodePage page;
    reader::CodePage::ByName(pages[(data[0] >> 1) % pages.size()], &page);
    CheckBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), page);
    CheckPage(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
  }
  FuzzedDataProvider in(data + 1, size - 1);
  sim::Reset();
  BuildMachine(in, sim::machine());
  tessary::SaveReport(reportPath.c_str());
  const std::string report = test_support::ReadFile(reportPath);
  if ((data[0] & 2) == 0) {
    CheckMachine(sim::machine(), report);
    CheckPage(report);
    return 0;
  }
  // The cut point comes last, from what the machine left of the input.
  const std::size_t cut = in.ConsumeIntegralInRange<std::size_t>(0, report.size());
  const std::string broken = test_support::CutReport(report).Check(cut);
  Check(broken.empty(), ("a report cut short: " + broken).c_str(), report.substr(0, cut));
  CheckPage(report.substr(0, cut));
  return 0;
}
