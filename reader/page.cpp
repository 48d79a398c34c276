/*
 * Builds one HTML page describing a fleet of machine reports. FleetPage keeps everything in a
 * private State: Add tallies each file into counts, charts and problems, and writes the machine's
 * JSON object, leaving it open. When there is a previous fleet, ExpectPrevious or AddPrevious must
 * come before any Add, so that each new report is recorded for matching. Island runs that
 * comparison, appends the changes into the open objects, closes them and writes the data island,
 * so nothing can be added after it. Finish wraps the island with the inline script and style,
 * which the Content-Security-Policy allows by their SHA-256 hashes; FileTime and SavePage are file
 * helpers.
 */
#include "reader/page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "reader/outputs/json_writer.h"
#include "reader/sha256.h"

namespace reader {

namespace {

// "2026-12-12T23:51:15Z" from seconds since 1970.
std::string IsoTime(long long seconds) {
  // Floor division, so times before 1970 fall on the previous day: -1 gives days -1 and rest
  // 86399, which prints as 23:59:59 on 1969-12-31.
  long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  long long rest = seconds - days * 86400;
  // Days to a civil date (proleptic Gregorian).
  days += 719468;
  // Counts from 0000-03-01 so that a leap day is the last day of its year, and in 400-year eras of
  // 146097 days. Tracing seconds 0: days 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day
  // 1, month 1, year 1970.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // Far wider than any six long long fields need, so snprintf cannot cut the text short.
  char text[120];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month, day,
                rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

// Indexed by MemoryBin's result, 0 to 5, so the order must match its thresholds.
const char* const kMemoryBins[] = {"under 256 MB", "256 to 511 MB", "512 to 1023 MB",
                                   "1 to 2 GB",    "2 to 4 GB",     "4 GB or more"};

int MemoryBin(long long kb) {
  // Checked before the division: 2097152 KB is 2048 MB and falls in bin 4, while 2097151 KB is
  // 2047 MB and falls in bin 3.
  if (kb >= 4194303) {  // the report's cap: 4 GB less 1 KB
    return 5;
  }
  const long long mb = kb / 1024;
  return mb < 256 ? 0 : mb < 512 ? 1 : mb < 1024 ? 2 : mb < 2048 ? 3 : 4;
}

std::string Percent(long long tenths) {
  // Tenths of a percent as one decimal: 57 gives "5.7 %".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

// A chart's counts: [[name, count], ...], most first.
void WriteTally(JsonWriter& w, Tally tally) {
  // The tally arrives by value, so sorting it leaves the page's own tally untouched.
  tally.Sort();
  w.BeginArray();
  for (const auto& entry : tally.counts) {
    w.BeginArray().String(entry.first).Integer(entry.second).EndArray();
  }
  w.EndArray();
}

// A writer of the page's data island: one line, its escaping.
JsonWriter IslandWriter(std::string& out) {
  return JsonWriter(out, 0, JsonEscaping::Island);
}

}  // namespace

struct FleetPage::State {
  // Both fleets as the changes remember them: the previous one's files and
  // this one's, matched and compared when the page is finished.
  FleetChanges fleet;
  bool withPrevious = false;
  // Indexed by file number in the order Add was called. Unread files hold -1, so these entries do
  // not line up with machines.
  std::vector<long long> machineOf;  // by file of this fleet: its machine's index, or -1

  // Each machine's object, left open for its changes since the previous
  // fleet.
  std::vector<std::string> machines;
  // One buffer reused for each machine's detail string, so its capacity carries over from one
  // machine to the next.
  std::string scratch;
  // The problems, [machine, kind, text] each, with the file they come from.
  std::vector<std::pair<std::size_t, std::string>> problems;
  // labelOrder points at the map's own keys. std::map never moves its nodes on insertion, so those
  // pointers stay valid as labels are added.
  std::map<std::string, int> labels;  // detail labels and titles: their index
  std::vector<const std::string*> labelOrder;
  // Counts only files read as reports. It is the index of the machine's entry in machines and in
  // the island.
  long long index = 0;  // machines so far

  long long files = 0, whole = 0, partial = 0, notReport = 0, unreadable = 0;
  Tally partialReasons, os, cpuCount, cpuName, failures;
  long long memory[6] = {};
  // Ten bins of ten percentage points each for the system drive's free space. 100 % goes in the
  // last bin.
  long long freeBins[10] = {};
  long long freeError = 0, freeUnknown = 0;
  std::vector<std::pair<long long, long long>> low;  // machines under 10 % on the system drive
  long long newest = -1, oldest = -1;
  std::string newestFile, oldestFile;

  // What the comparison with the previous fleet found.
  std::vector<std::pair<long long, std::string>> added;  // machine (or -1) and name
  std::vector<std::string> removed;
  FleetCounts counts;

  // The first label seen gets index 0, the next new one 1, and so on; a repeated label returns the
  // index it already has.
  int Label(const std::string& text) {
    const auto found = labels.find(text);
    if (found != labels.end()) {
      return found->second;
    }
    const int n = static_cast<int>(labelOrder.size());
    labelOrder.push_back(&labels.emplace(text, n).first->first);
    return n;
  }

  // A problem of the machine at (-1: a file not read): "WHO: WHAT", from
  // the file of this fleet numbered file.
  void Problem(std::size_t file, long long at, const char* kind, std::string_view who,
               std::string_view what) {
    std::string text(who);
    text += ": ";
    text += what;
    std::string entry;
    // The entry is written to JSON at once, and Island copies it in raw.
    IslandWriter(entry).BeginArray().Integer(at).String(kind).String(text).EndArray();
    problems.emplace_back(file, std::move(entry));
  }

  // The changes since the previous fleet: each machine matched, the pairs
  // that differ read again and compared.
  void Compare(const ReadFacts& read);
};

FleetPage::FleetPage() : state_(new State) {}
FleetPage::~FleetPage() {
  delete state_;
}

void FleetPage::ExpectPrevious() {
  state_->withPrevious = true;
}

void FleetPage::AddPrevious(FleetReport report) {
  state_->withPrevious = true;
  state_->fleet.Add(FleetChanges::kOld, std::move(report));
}

void FleetPage::Add(const MachineView& m, FleetReport report) {
  State& s = *state_;
  // Files are numbered in call order, whether or not they are reports. The comparison's match.now
  // uses the same numbering.
  const auto file = static_cast<std::size_t>(s.files++);
  // Reports added before ExpectPrevious or AddPrevious are not remembered, and later comparison
  // indices would not match machineOf.
  if (s.withPrevious) {
    s.fleet.Add(FleetChanges::kNew, std::move(report));
  }
  if (m.time >= 0) {
    // Only files with a known time (at least 0) take part. The first such file sets both newest
    // and oldest.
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
      for (const Reason& reason : m.verdict.reasons) {
        s.partialReasons.Add(Words(reason, false));
      }
      break;
    case Status::NotAReport:
      ++s.notReport;
      break;
    case Status::Unreadable:
      ++s.unreadable;
      break;
  }
  // A file not read as a report only counts toward the totals and raises one problem, with machine
  // index -1. It gets no charts and no row.
  if (!m.read) {
    s.machineOf.push_back(-1);
    s.Problem(file, -1, StatusName(m.verdict.status), m.file, StatusText(m.verdict));
    return;
  }
  const long long at = s.index++;
  s.machineOf.push_back(at);
  const std::string shownName = m.name.empty() ? m.file : m.name;
  // A report that was read but is not whole still gets its row and charts, plus a problem naming
  // the machine.
  if (!m.verdict.IsWhole()) {
    s.Problem(file, at, "not whole", shownName, StatusText(m.verdict));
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
    // Tenths to a bin of ten points: 457 tenths is 45.7 % and goes in bin 4, 1000 goes in bin 9,
    // and a negative value goes in bin 0.
    const long long bin = systemTenths >= 1000 ? 9 : systemTenths < 0 ? 0 : systemTenths / 100;
    ++s.freeBins[bin];
    // Below 100 tenths, which is under 10 % free. Only the system drive goes into this list.
    if (systemTenths < 100) {
      s.low.emplace_back(at, systemTenths);
    }
  } else if (systemSpace == Space::Error) {
    ++s.freeError;
    systemText = "error";
  } else {
    ++s.freeUnknown;
    // The text tells whether the system letter matched no drive at all or matched a drive whose
    // space is not known.
    systemText = system == nullptr ? "no drive " + std::string(1, m.systemLetter) + ":" : "unknown";
  }
  if (!m.winsockError.empty()) {
    s.failures.Add("Winsock error");
    s.Problem(file, at, "failure", shownName, m.winsockError);
  }
  for (const std::string& error : m.hostErrors) {
    s.failures.Add("host look-up: " + error);
    s.Problem(file, at, "failure", shownName, error);
  }
  for (const DriveView& drive : m.drives) {
    const std::string letter = std::string(1, drive.letter) + ":";
    // A drive can carry both a volume error and a space error, and each one gives its own failure
    // and problem.
    for (const std::string* error : {&drive.volumeError, &drive.spaceError}) {
      if (!error->empty()) {
        s.failures.Add("volume: " + *error);
        s.Problem(file, at, "failure", shownName, "drive " + letter + " " + *error);
      }
    }
    long long tenths = 0;
    // Every fixed drive under 10 % free raises a problem, including the system drive that already
    // went into the low list.
    if (drive.fixed && FreeSpace(drive, &tenths) == Space::Known && tenths < 100) {
      s.Problem(file, at, "low disk", shownName,
                "drive " + letter + " " + Percent(tenths) + " free");
    }
  }

  // The machine's row and detail; its changes follow when the page is finished.
  s.machines.emplace_back();
  JsonWriter w = IslandWriter(s.machines.back());
  w.BeginObject();
  w.Key("f").String(m.file);
  w.Key("n").String(m.name);
  w.Key("u").String(m.user);
  w.Key("o").String(m.hasOs && m.os.empty() ? "(not named)" : m.os);
  w.Key("p").String(m.processorName);
  w.Key("c").Integer(m.processors);
  w.Key("k").Integer(m.memoryKb);
  // -1 stands for any case other than a known free space, and "sx" then holds the reason.
  w.Key("s").Integer(systemSpace == Space::Known ? systemTenths : -1);
  w.Key("sl").String(std::string(1, m.systemLetter) + ":");
  if (!systemText.empty()) {
    w.Key("sx").String(systemText);
  }
  w.Key("t").Integer(m.hasUpTime ? m.upTimeSeconds : -1);
  w.Key("st").String(StatusName(m.verdict.status));
  const std::string why = StatusAndNotes(m.verdict);
  // Written only when the notes add something to the bare status name.
  if (why != StatusName(m.verdict.status)) {
    w.Key("why").String(why);
  }
  if (m.time >= 0) {
    w.Key("m").String(IsoTime(m.time));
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
  // Every field starts with its own "|". A line is therefore "|label" and then "|value": title 3,
  // then label 5 with value a|b, gives "3|5|a\|b".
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
      const int label = s.Label(line.label);
      detail += '|';
      if (line.flag) {
        detail += '*';
      }
      // A missing value's label is negated less one, so index 0 becomes -1 and stays distinct from
      // 0. Label 5 with a missing value is written "-6".
      detail += std::to_string(line.missing ? -label - 1 : label);
      // A flag line is written as "|*5|", with an empty field after the label.
      field(line.flag ? std::string_view() : std::string_view(line.value));
    }
  }
  w.Key("d").String(detail);
}

void FleetPage::State::Compare(const ReadFacts& read) {
  const std::vector<FleetReport>& now = fleet.Reports(FleetChanges::kNew);
  for (const Match& match : fleet.Matches()) {
    // Each match is weighed once. Outcome also adds to counts, which give the summary's changed,
    // unchanged and changed-while-read numbers.
    const MachineChange change = fleet.Outcome(match, read, counts);
    // A machine found only in the previous fleet has no file here, so it is only listed by name.
    if (change.now == nullptr) {
      removed.push_back(change.machine);
      continue;
    }
    const auto file = static_cast<std::size_t>(match.now);
    // The file may not have been read as a report. Then at is -1, and the machine is listed as
    // added but gets no mark of its own.
    const long long at = machineOf[file];
    if (change.old == nullptr) {
      added.emplace_back(at, change.machine);
      if (at >= 0) {
        JsonWriter w = IslandWriter(machines[static_cast<std::size_t>(at)]);
        // Reopens the machine's object, which Add left open, to add the mark before Island closes
        // it.
        w.ResumeObject().Key("new").Integer(1);
      }
      continue;
    }
    // A report with no machine key is named by its file.
    const std::string& who = now[file].key.machine.empty() ? now[file].file : change.machine;
    if (change.changedWhileRead != nullptr) {
      Problem(file, at, "changed", who,
              "changed while read (" + change.changedWhileRead->file + ")");
    }
    // Problems for a file changed while read are raised even when there are no differences to
    // write.
    if (change.differences.empty() || at < 0) {
      continue;
    }
    JsonWriter w = IslandWriter(machines[static_cast<std::size_t>(at)]);
    w.ResumeObject().Key("ch").BeginArray();
    for (const Difference& d : change.differences) {
      w.BeginArray();
      w.String(d.kind == Difference::Kind::Added     ? "+"
               : d.kind == Difference::Kind::Removed ? "-"
                                                     : "~");
      w.String(PlaceText(d.place));
      // An added value has no before and a removed one no after. Both sides are written as empty
      // strings so that every entry has four elements.
      w.String(d.kind == Difference::Kind::Added ? std::string() : ValueText(d.before));
      w.String(d.kind == Difference::Kind::Removed ? std::string() : ValueText(d.after));
      w.EndArray();
      if (const char* why = WhyItMatters(d)) {
        std::string text = why;
        text += " (";
        text += PlaceText(d.place);
        if (d.kind == Difference::Kind::Changed) {
          text += ": ";
          text += ValueText(d.before);
          text += " \u2192 ";
          text += ValueText(d.after);
        }
        text += ")";
        Problem(file, at, "changed", who, text);
      }
    }
    w.EndArray();
  }
  // Problems raised here come after all of those from Add. The stable sort by file number groups
  // them with their file's other problems and keeps each file's order.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool FleetPage::ChangedWhileRead() const {
  return state_->counts.changedWhileRead > 0;
}

std::string FleetPage::Island(const ReadFacts& read) {
  State& s = *state_;
  if (s.withPrevious) {
    s.Compare(read);
  }
  // The space for every machine's object, plus 2 bytes each for the closing brace and comma, plus
  // 4096 bytes for the rest.
  const std::size_t size = std::accumulate(
      s.machines.begin(), s.machines.end(), std::size_t{4096},
      [](std::size_t n, const std::string& machine) { return n + machine.size() + 2; });
  std::string out;
  out.reserve(size);
  JsonWriter w = IslandWriter(out);
  w.BeginObject();
  w.Key("format").Integer(1);
  w.Key("summary").BeginObject();
  w.Key("files").Integer(s.files);
  w.Key("machines").Integer(s.index);
  w.Key("whole").Integer(s.whole);
  w.Key("partial").Integer(s.partial);
  w.Key("not_report").Integer(s.notReport);
  w.Key("unreadable").Integer(s.unreadable);
  w.Key("partial_reasons");
  WriteTally(w, s.partialReasons);
  for (const auto& [key, time, file] : {std::make_tuple("newest", s.newest, &s.newestFile),
                                        std::make_tuple("oldest", s.oldest, &s.oldestFile)}) {
    w.Key(key);
    // Null when no file had a known time.
    if (time < 0) {
      w.Null();
    } else {
      w.BeginObject().Key("time").String(IsoTime(time)).Key("file").String(*file).EndObject();
    }
  }
  w.Key("previous");
  // Null tells the page that there was no previous fleet at all, as distinct from one with no
  // changes.
  if (!s.withPrevious) {
    w.Null();
  } else {
    w.BeginObject();
    w.Key("files").Integer(static_cast<long long>(s.fleet.Reports(FleetChanges::kOld).size()));
    w.Key("added").BeginArray();
    for (const auto& [at, name] : s.added) {
      w.BeginArray().Integer(at).String(name).EndArray();
    }
    w.EndArray();
    w.Key("removed").BeginArray();
    for (const std::string& name : s.removed) {
      w.String(name);
    }
    w.EndArray();
    w.Key("changed").Integer(static_cast<long long>(s.counts.changed));
    w.Key("unchanged").Integer(static_cast<long long>(s.counts.unchanged));
    if (s.counts.changedWhileRead > 0) {
      w.Key("changed_while_read").Integer(static_cast<long long>(s.counts.changedWhileRead));
    }
    w.EndObject();
  }
  w.EndObject();
  w.Key("charts").BeginObject();
  w.Key("os");
  WriteTally(w, s.os);
  w.Key("free").BeginObject().Key("bins").BeginArray();
  for (int i = 0; i < 10; ++i) {
    // Labels "0–10 %" through "90–100 %", matching the bins filled in Add.
    w.BeginArray()
        .String(std::to_string(i * 10) + "\u2013" + std::to_string(i * 10 + 10) + " %")
        .Integer(s.freeBins[i])
        .EndArray();
  }
  w.EndArray();
  w.Key("error").Integer(s.freeError);
  w.Key("unknown").Integer(s.freeUnknown);
  w.Key("low").BeginArray();
  for (const auto& [at, tenths] : s.low) {
    w.BeginArray().Integer(at).Integer(tenths).EndArray();
  }
  w.EndArray().EndObject();
  w.Key("memory").BeginArray();
  for (int i = 0; i < 6; ++i) {
    w.BeginArray().String(kMemoryBins[i]).Integer(s.memory[i]).EndArray();
  }
  w.EndArray();
  w.Key("cpu_count");
  WriteTally(w, s.cpuCount);
  w.Key("cpu_name");
  WriteTally(w, s.cpuName);
  w.Key("failures");
  WriteTally(w, s.failures);
  w.EndObject();
  w.Key("problems").BeginArray();
  for (const auto& problem : s.problems) {
    w.Raw(problem.second);
  }
  w.EndArray();
  w.Key("labels").BeginArray();
  for (const std::string* label : s.labelOrder) {
    w.String(*label);
  }
  w.EndArray();
  w.Key("machines").BeginArray();
  for (std::string& machine : s.machines) {
    // Closes each machine's object, after any changes appended by Compare, before copying it in.
    IslandWriter(machine).ResumeObject().EndObject();
    w.Raw(machine);
  }
  w.EndArray();
  w.EndObject();
  return out;
}

std::string FleetPage::Finish(const ReadFacts& read) {
  const std::string_view script = PageScript();
  const std::string_view style = PageStyle();
  // The hashes cover exactly the script and style text put into the page. A page whose script or
  // style differs in any byte is not allowed to run it.
  const auto scriptHash = Sha256(script);
  const auto styleHash = Sha256(style);
  std::string island = Island(read);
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
  // "1 machine" but "0 machines" and "2 machines". The count is of reports read, not of files.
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
  // The data sit in a non-running JSON script element, which the page's own script reads by its
  // id.
  page += island;
  page += "</script>\n<script>";
  page += script;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

long long FileTime(const std::filesystem::path& path) {
#ifdef _WIN32
  // _wstat64 takes the wide path and gives a 64-bit time on Windows.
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
  // If existence cannot be checked, the file counts as existing, so a failed write never removes
  // it.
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
  // errno is kept from the write and flush, before fclose can overwrite it.
  int error = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && flushed && closed) {
    return true;
  }
  // When only fclose failed, its errno is the reason reported.
  if (!closed && written && flushed) {
    error = errno;
  }
  *problem = std::strerror(error);
  // Only a file this call created is removed, so a partial page is not left behind.
  if (!existed) {
    std::filesystem::remove(path, unknown);
  }
  return false;
}

}  // namespace reader
