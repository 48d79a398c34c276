#include "reader/page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "reader/sha256.h"

namespace reader {

namespace {

// An integer as JSON.
void AppendNumber(long long value, std::string& out) {
  out += std::to_string(value);
}

// "2026-12-12T23:51:15Z" from seconds since 1970.
std::string IsoTime(long long seconds) {
  long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  long long rest = seconds - days * 86400;
  // Days to a civil date (proleptic Gregorian).
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[120];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month, day,
                rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

const char* const kMemoryBins[] = {"under 256 MB", "256 to 511 MB", "512 to 1023 MB",
                                   "1 to 2 GB",    "2 to 4 GB",     "4 GB or more"};

int MemoryBin(long long kb) {
  if (kb >= 4194303) {  // the report's cap: 4 GB less 1 KB
    return 5;
  }
  const long long mb = kb / 1024;
  return mb < 256 ? 0 : mb < 512 ? 1 : mb < 1024 ? 2 : mb < 2048 ? 3 : 4;
}

std::string Percent(long long tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

// A reason without the line it names: "cut short after line 40" counts with
// every other cut.
std::string ReasonKind(const std::string& reason) {
  for (const char* at : {" after line ", " at line "}) {
    const std::size_t pos = reason.find(at);
    if (pos != std::string::npos) {
      return reason.substr(0, pos);
    }
  }
  return reason;
}

void AppendTally(Tally tally, std::string& out) {
  tally.Sort();
  out += '[';
  bool first = true;
  for (const auto& entry : tally.counts) {
    out += first ? "[" : ",[";
    first = false;
    AppendIslandString(entry.first, out);
    out += ',';
    AppendNumber(entry.second, out);
    out += ']';
  }
  out += ']';
}

}  // namespace

void AppendIslandString(std::string_view utf8, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  auto escape = [&](std::size_t i, std::size_t length, unsigned code) {
    out.append(utf8.data() + run, i - run);
    run = i + length;
    out.append("\\u");
    out.push_back(kHex[(code >> 12) & 15]);
    out.push_back(kHex[(code >> 8) & 15]);
    out.push_back(kHex[(code >> 4) & 15]);
    out.push_back(kHex[code & 15]);
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out.append(utf8.data() + run, i - run);
      run = i + 1;
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      escape(i, 1, c);
    } else if (c == 0xE2 && i + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
      escape(i, 3, 0x2028u + (static_cast<unsigned char>(utf8[i + 2]) - 0xA8u));
      i += 2;
    }
  }
  out.append(utf8.data() + run, utf8.size() - run);
  out.push_back('"');
}

struct FleetPage::State {
  // The previous fleet: each machine's facts by its key, and whether the
  // present fleet has it.
  struct Old {
    std::string name;
    ReportFacts facts;
    bool matched = false;
  };
  std::vector<Old> previous;
  std::unordered_multimap<std::string, std::size_t> previousByKey;
  std::size_t previousFiles = 0;
  bool withPrevious = false;

  std::string machines;  // the machines' objects, comma-separated
  std::string scratch;
  std::string problems;
  std::map<std::string, int> labels;  // detail labels and titles: their index
  std::vector<const std::string*> labelOrder;
  long long index = 0;  // machines so far

  long long files = 0, whole = 0, partial = 0, notReport = 0, unreadable = 0;
  Tally partialReasons, os, cpuCount, cpuName, failures;
  long long memory[6] = {};
  long long freeBins[10] = {};
  long long freeError = 0, freeUnknown = 0;
  std::string low;  // [index, tenths] of machines under 10 % on the system drive
  long long newest = -1, oldest = -1;
  std::string newestFile, oldestFile;
  std::string added;  // [index, name] of machines the previous fleet lacks
  long long changed = 0, unchanged = 0;

  int Label(const std::string& text) {
    const auto found = labels.find(text);
    if (found != labels.end()) {
      return found->second;
    }
    const int n = static_cast<int>(labelOrder.size());
    labelOrder.push_back(&labels.emplace(text, n).first->first);
    return n;
  }

  // A problem of the machine at (-1: a file not read): "WHO: WHAT".
  void Problem(long long at, const char* kind, std::string_view who, std::string_view what) {
    std::string text(who);
    text += ": ";
    text += what;
    problems += problems.empty() ? "[" : ",[";
    AppendNumber(at, problems);
    problems += ",";
    AppendIslandString(kind, problems);
    problems += ",";
    AppendIslandString(text, problems);
    problems += "]";
  }
};

FleetPage::FleetPage() : state_(new State) {}
FleetPage::~FleetPage() {
  delete state_;
}

void FleetPage::AddPrevious(MachineView machine) {
  State& s = *state_;
  s.withPrevious = true;
  ++s.previousFiles;
  if (!machine.read) {
    return;
  }
  s.previousByKey.emplace(MatchKey(machine), s.previous.size());
  s.previous.push_back(
      {machine.name.empty() ? machine.file : machine.name, std::move(machine.facts)});
}

void FleetPage::Add(const MachineView& m) {
  State& s = *state_;
  ++s.files;
  if (m.time >= 0) {
    if (s.newest < 0 || m.time > s.newest) {
      s.newest = m.time;
      s.newestFile = m.file;
    }
    if (s.oldest < 0 || m.time < s.oldest) {
      s.oldest = m.time;
      s.oldestFile = m.file;
    }
  }
  switch (m.verdict.status) {
    case Status::Whole:
      ++s.whole;
      break;
    case Status::Partial:
      ++s.partial;
      for (const std::string& reason : m.verdict.reasons) {
        s.partialReasons.Add(ReasonKind(reason));
      }
      break;
    case Status::NotAReport:
      ++s.notReport;
      break;
    case Status::Unreadable:
      ++s.unreadable;
      break;
  }
  if (!m.read) {
    s.Problem(-1, StatusName(m.verdict.status), m.file, StatusText(m.verdict));
    return;
  }
  const long long at = s.index++;
  const std::string shownName = m.name.empty() ? m.file : m.name;
  if (!m.verdict.IsWhole()) {
    s.Problem(at, "not whole", shownName, StatusText(m.verdict));
  }

  // Charts.
  if (m.hasOs) {
    s.os.Add(m.os.empty() ? "not named by the report (Vista or later)" : m.os);
  } else {
    s.os.Add("no system line in the report");
  }
  s.cpuCount.Add(m.processors < 0 ? "not given" : std::to_string(m.processors));
  s.cpuName.Add(m.hasProcessorName ? m.processorName : "not given (" + m.processorName + ")");
  if (m.memoryKb >= 0) {
    ++s.memory[MemoryBin(m.memoryKb)];
  }
  const DriveView* system = m.SystemDrive();
  long long systemTenths = -1;
  std::string systemText;
  const Space systemSpace = system != nullptr ? FreeSpace(*system, &systemTenths) : Space::Unknown;
  if (systemSpace == Space::Known) {
    const long long bin = systemTenths >= 1000 ? 9 : systemTenths < 0 ? 0 : systemTenths / 100;
    ++s.freeBins[bin];
    if (systemTenths < 100) {
      s.low += s.low.empty() ? "[" : ",[";
      AppendNumber(at, s.low);
      s.low += ",";
      AppendNumber(systemTenths, s.low);
      s.low += "]";
    }
  } else if (systemSpace == Space::Error) {
    ++s.freeError;
    systemText = "error";
  } else {
    ++s.freeUnknown;
    systemText = system == nullptr ? "no drive " + std::string(1, m.systemLetter) + ":" : "unknown";
  }
  if (m.winsockError) {
    s.failures.Add("Winsock error");
    s.Problem(at, "failure", shownName, "Winsock Version Out Of Date Or Error");
  }
  for (const std::string& error : m.hostErrors) {
    s.failures.Add("host look-up: " + error);
    s.Problem(at, "failure", shownName, error);
  }
  for (const DriveView& drive : m.drives) {
    const std::string letter = std::string(1, drive.letter) + ":";
    if (drive.volumeError) {
      s.failures.Add("volume: Volume Information Error");
      s.Problem(at, "failure", shownName, "drive " + letter + " Volume Information Error");
    }
    if (drive.spaceError) {
      s.failures.Add("volume: Disk Free Space Error");
      s.Problem(at, "failure", shownName, "drive " + letter + " Disk Free Space Error");
    }
    long long tenths = 0;
    if (drive.type == "Fixed Disk" && FreeSpace(drive, &tenths) == Space::Known && tenths < 100) {
      s.Problem(at, "low disk", shownName, "drive " + letter + " " + Percent(tenths) + " free");
    }
  }

  // Changes since the previous fleet.
  std::vector<Difference> changes;
  bool isNew = false;
  if (s.withPrevious) {
    const std::string key = MatchKey(m);
    auto range = s.previousByKey.equal_range(key);
    State::Old* old = nullptr;
    for (auto it = range.first; it != range.second; ++it) {
      if (!s.previous[it->second].matched) {
        old = &s.previous[it->second];
        break;
      }
    }
    if (old == nullptr) {
      isNew = true;
      s.added += s.added.empty() ? "[" : ",[";
      AppendNumber(at, s.added);
      s.added += ",";
      AppendIslandString(shownName, s.added);
      s.added += "]";
    } else {
      old->matched = true;
      changes = Compare(old->facts, m.facts);
      ++(changes.empty() ? s.unchanged : s.changed);
      for (const Difference& change : changes) {
        const char* why = WhyItMatters(change);
        if (why == nullptr) {
          continue;
        }
        std::string text = why;
        text += " (";
        text += change.where;
        if (change.kind == Difference::Kind::Changed) {
          text += ": ";
          text += change.before;
          text += " \u2192 ";
          text += change.after;
        }
        text += ")";
        s.Problem(at, "changed", shownName, text);
      }
    }
  }

  // The machine's row, detail and changes.
  std::string& out = s.machines;
  if (at > 0) {
    out += ',';
  }
  out += "{\"f\":";
  AppendIslandString(m.file, out);
  out += ",\"n\":";
  AppendIslandString(m.name, out);
  out += ",\"u\":";
  AppendIslandString(m.user, out);
  out += ",\"o\":";
  AppendIslandString(m.hasOs && m.os.empty() ? "(not named)" : m.os, out);
  out += ",\"p\":";
  AppendIslandString(m.processorName, out);
  out += ",\"c\":";
  AppendNumber(m.processors, out);
  out += ",\"k\":";
  AppendNumber(m.memoryKb, out);
  out += ",\"s\":";
  AppendNumber(systemSpace == Space::Known ? systemTenths : -1, out);
  out += ",\"sl\":";
  AppendIslandString(std::string(1, m.systemLetter) + ":", out);
  if (!systemText.empty()) {
    out += ",\"sx\":";
    AppendIslandString(systemText, out);
  }
  out += ",\"t\":";
  AppendNumber(m.hasUpTime ? m.upTimeSeconds : -1, out);
  out += ",\"st\":";
  AppendIslandString(StatusName(m.verdict.status), out);
  std::string why = StatusText(m.verdict);
  for (const std::string& note : m.verdict.notes) {
    why += "; " + note;
  }
  if (why != StatusName(m.verdict.status)) {
    out += ",\"why\":";
    AppendIslandString(why, out);
  }
  if (m.time >= 0) {
    out += ",\"m\":";
    AppendIslandString(IsoTime(m.time), out);
  }
  if (isNew) {
    out += ",\"new\":1";
  }
  // The detail, one string (the browser parses one string per machine
  // far faster than thousands of small values): sections apart by a line
  // end, fields by "|"; a section's title, then each line's label and
  // value. Labels and titles are indices in the page's list of labels; a
  // line with no value has its label's index negated, less one; a volume
  // flag is its label's index after a "*", with an empty value. Within a
  // field, "\", "|" and a line end are "\\", "\|" and "\n".
  std::string& detail = s.scratch;
  detail.clear();
  auto field = [&detail](std::string_view text) {
    detail += '|';
    for (const char c : text) {
      if (c == '\\' || c == '|') {
        detail += '\\';
        detail += c;
      } else if (c == '\n') {
        detail += "\\n";
      } else {
        detail += c;
      }
    }
  };
  for (std::size_t i = 0; i < m.detail.size(); ++i) {
    const DetailSection& section = m.detail[i];
    if (i > 0) {
      detail += '\n';
    }
    detail += std::to_string(s.Label(section.title));
    for (const DetailLine& line : section.lines) {
      const bool flag = line.label == "Volume Flag";
      const int label = s.Label(flag ? line.value : line.label);
      detail += '|';
      if (flag) {
        detail += '*';
      }
      detail += std::to_string(line.missing ? -label - 1 : label);
      field(flag ? std::string_view() : std::string_view(line.value));
    }
  }
  out += ",\"d\":";
  AppendIslandString(detail, out);
  if (!changes.empty()) {
    out += ",\"ch\":[";
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const Difference& change = changes[i];
      out += i == 0 ? "[" : ",[";
      AppendIslandString(change.kind == Difference::Kind::Added     ? "+"
                         : change.kind == Difference::Kind::Removed ? "-"
                                                                    : "~",
                         out);
      out += ',';
      AppendIslandString(change.where, out);
      out += ',';
      AppendIslandString(change.before, out);
      out += ',';
      AppendIslandString(change.after, out);
      out += ']';
    }
    out += ']';
  }
  out += '}';
}

std::string FleetPage::Island() {
  State& s = *state_;
  std::string out;
  out.reserve(s.machines.size() + s.problems.size() + 4096);
  out += "{\"format\":1,\"summary\":{\"files\":";
  AppendNumber(s.files, out);
  out += ",\"machines\":";
  AppendNumber(s.index, out);
  out += ",\"whole\":";
  AppendNumber(s.whole, out);
  out += ",\"partial\":";
  AppendNumber(s.partial, out);
  out += ",\"not_report\":";
  AppendNumber(s.notReport, out);
  out += ",\"unreadable\":";
  AppendNumber(s.unreadable, out);
  out += ",\"partial_reasons\":";
  AppendTally(s.partialReasons, out);
  for (const auto& [key, time, file] : {std::make_tuple("newest", s.newest, &s.newestFile),
                                        std::make_tuple("oldest", s.oldest, &s.oldestFile)}) {
    out += ",\"";
    out += key;
    out += "\":";
    if (time < 0) {
      out += "null";
    } else {
      out += "{\"time\":";
      AppendIslandString(IsoTime(time), out);
      out += ",\"file\":";
      AppendIslandString(*file, out);
      out += '}';
    }
  }
  out += ",\"previous\":";
  if (!s.withPrevious) {
    out += "null";
  } else {
    out += "{\"files\":";
    AppendNumber(static_cast<long long>(s.previousFiles), out);
    out += ",\"added\":[" + s.added + "],\"removed\":[";
    bool first = true;
    for (const State::Old& old : s.previous) {
      if (!old.matched) {
        out += first ? "" : ",";
        first = false;
        AppendIslandString(old.name, out);
      }
    }
    out += "],\"changed\":";
    AppendNumber(s.changed, out);
    out += ",\"unchanged\":";
    AppendNumber(s.unchanged, out);
    out += '}';
  }
  out += "},\"charts\":{\"os\":";
  AppendTally(s.os, out);
  out += ",\"free\":{\"bins\":[";
  for (int i = 0; i < 10; ++i) {
    out += i == 0 ? "[" : ",[";
    AppendIslandString(std::to_string(i * 10) + "\u2013" + std::to_string(i * 10 + 10) + " %", out);
    out += ',';
    AppendNumber(s.freeBins[i], out);
    out += ']';
  }
  out += "],\"error\":";
  AppendNumber(s.freeError, out);
  out += ",\"unknown\":";
  AppendNumber(s.freeUnknown, out);
  out += ",\"low\":[" + s.low + "]},\"memory\":[";
  for (int i = 0; i < 6; ++i) {
    out += i == 0 ? "[" : ",[";
    AppendIslandString(kMemoryBins[i], out);
    out += ',';
    AppendNumber(s.memory[i], out);
    out += ']';
  }
  out += "],\"cpu_count\":";
  AppendTally(s.cpuCount, out);
  out += ",\"cpu_name\":";
  AppendTally(s.cpuName, out);
  out += ",\"failures\":";
  AppendTally(s.failures, out);
  out += "},\"problems\":[" + s.problems + "],\"labels\":[";
  for (std::size_t i = 0; i < s.labelOrder.size(); ++i) {
    out += i == 0 ? "" : ",";
    AppendIslandString(*s.labelOrder[i], out);
  }
  out += "],\"machines\":[";
  out += s.machines;
  out += "]}";
  return out;
}

std::string FleetPage::Finish() {
  const std::string_view script = PageScript();
  const std::string_view style = PageStyle();
  const auto scriptHash = Sha256(script);
  const auto styleHash = Sha256(style);
  std::string island = Island();
  std::string page;
  page.reserve(island.size() + script.size() + style.size() + 2048);
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'sha256-";
  page += Base64(scriptHash.data(), scriptHash.size());
  page += "'; style-src 'sha256-";
  page += Base64(styleHash.data(), styleHash.size());
  page +=
      "'; base-uri 'none'; form-action 'none'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Tessary fleet: ";
  page += std::to_string(state_->index) + (state_->index == 1 ? " machine" : " machines");
  page += "</title>\n<style>";
  page += style;
  page +=
      "</style>\n</head>\n<body>\n"
      "<a class=\"skip\" href=\"#machines\">Skip to the table of machines</a>\n"
      "<header><h1>Tessary fleet</h1></header>\n"
      "<main>\n"
      "<section id=\"summary\" aria-labelledby=\"summary-title\"><h2 "
      "id=\"summary-title\">Summary</h2><div id=\"summary-body\"></div></section>\n"
      "<section id=\"problems\" aria-labelledby=\"problems-title\"><h2 "
      "id=\"problems-title\">Problems</h2><div id=\"problems-body\"></div></section>\n"
      "<section id=\"charts\" aria-labelledby=\"charts-title\"><h2 "
      "id=\"charts-title\">Charts</h2><div id=\"charts-body\"></div></section>\n"
      "<section id=\"detail\" aria-labelledby=\"detail-title\" hidden><h2 id=\"detail-title\" "
      "tabindex=\"-1\">Machine</h2><div id=\"detail-body\"></div></section>\n"
      "<section id=\"machines\" aria-labelledby=\"machines-title\"><h2 "
      "id=\"machines-title\">Machines</h2><div id=\"machines-body\"></div></section>\n"
      "</main>\n"
      "<noscript><p>This page needs its script to show the fleet; the data are in the "
      "page's source, as JSON.</p></noscript>\n"
      "<script type=\"application/json\" id=\"fleet-data\">";
  page += island;
  page += "</script>\n<script>";
  page += script;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

long long FileTime(const std::filesystem::path& path) {
#ifdef _WIN32
  struct _stat64 st;
  if (_wstat64(path.c_str(), &st) != 0) {
    return -1;
  }
#else
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return -1;
  }
#endif
  return static_cast<long long>(st.st_mtime);
}

bool SavePage(std::string_view page, const std::filesystem::path& path, std::string* problem) {
  std::error_code unknown;
  const bool existed = std::filesystem::exists(path, unknown) || unknown;
#ifdef _WIN32
  std::FILE* out = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* out = std::fopen(path.c_str(), "wb");
#endif
  if (out == nullptr) {
    *problem = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
  const bool flushed = std::fflush(out) == 0;
  int error = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && flushed && closed) {
    return true;
  }
  if (!closed && written && flushed) {
    error = errno;
  }
  *problem = std::strerror(error);
  if (!existed) {
    std::filesystem::remove(path, unknown);
  }
  return false;
}

}  // namespace reader
