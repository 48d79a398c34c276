/*
 * Gathers the page's summary counts, chart tallies and problems one file at a time through
 * Summary::Add, then writes them as three members of the island. Problems are stored as ready JSON
 * arrays tagged with their file index. Change problems arrive later from the page's comparison, so
 * WriteProblems stably sorts them by file to group each file's problems in fleet order. Tallies
 * keep first-seen order with an index map until a copy is sorted for writing.
 */
#include "reader/page/summary.h"

#include "reader/input/reading.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace reader {

namespace {

const char* const kMemoryBins[] = {"under 256 MB", "256 to 511 MB", "512 to 1023 MB",
                                   "1 to 2 GB",    "2 to 4 GB",     "4 GB or more"};

// 3145728 KB is 3072 MB, which falls in bin 4 ("2 to 4 GB"). A value at the report's cap goes to
// bin 5.
int MemoryBin(long long kb) {
  if (kb >= 4194303) {  // the report's cap: 4 GB less 1 KB
    return 5;
  }
  const long long mb = kb / 1024;
  return mb < 256 ? 0 : mb < 512 ? 1 : mb < 1024 ? 2 : mb < 2048 ? 3 : 4;
}

// 57 tenths gives "5.7 %".
std::string Percent(long long tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

// A chart's counts: [[name, count], ...], most first.
void WriteTally(JsonWriter& w, Tally tally) {
  tally.Sort();
  w.BeginArray();
  for (const auto& entry : tally.counts) {
    w.BeginArray().String(entry.first).Integer(entry.second).EndArray();
  }
  w.EndArray();
}

}  // namespace

// index_ maps each key to its position in counts, so a repeat key only raises its count.
void Tally::Add(const std::string& key) {
  const auto found = index_.find(key);
  if (found != index_.end()) {
    ++counts[found->second].second;
  } else {
    index_.emplace(key, counts.size());
    counts.emplace_back(key, 1);
  }
}

// Positions move when sorting, so index_ is rebuilt afterwards. Equal counts are ordered by name.
void Tally::Sort() {
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  index_.clear();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    index_.emplace(counts[i].first, i);
  }
}

// Stores the problem as [at, kind, "WHO: WHAT"], already written in the island's escaping.
void Summary::Problem(std::size_t file, long long at, const char* kind, std::string_view who,
                      std::string_view what) {
  std::string text(who);
  text += ": ";
  text += what;
  std::string entry;
  JsonWriter(entry, 0, JsonEscaping::Island)
      .BeginArray()
      .Integer(at)
      .String(kind)
      .String(text)
      .EndArray();
  problems_.emplace_back(file, std::move(entry));
}

void Summary::Add(const MachineView& m, std::size_t file, long long at) {
  ++files_;
  // Strict comparisons keep the first file seen when times tie.
  if (m.time >= 0) {
    if (newest_ < 0 || m.time > newest_) {
      newest_ = m.time;
      newestFile_ = m.file;
    }
    if (oldest_ < 0 || m.time < oldest_) {
      oldest_ = m.time;
      oldestFile_ = m.file;
    }
  }
  switch (m.verdict.status) {
    case Status::Whole:
      ++whole_;
      break;
    case Status::Partial:
      ++partial_;
      for (const Reason& reason : m.verdict.reasons) {
        partialReasons_.Add(Words(reason, false));
      }
      break;
    case Status::NotAReport:
      ++notReport_;
      break;
    case Status::Unreadable:
      ++unreadable_;
      break;
  }
  // A file that was not read is only counted and listed as a problem; it adds nothing to the
  // charts.
  if (!m.read) {
    Problem(file, -1, StatusName(m.verdict.status), m.file, StatusText(m.verdict));
    return;
  }
  ++machines_;
  const std::string shownName = m.name.empty() ? m.file : m.name;
  if (!m.verdict.IsWhole()) {
    Problem(file, at, "not whole", shownName, StatusText(m.verdict));
  }
  if (m.hasOs) {
    os_.Add(m.os.empty() ? "not named by the report (Vista or later)" : m.os);
  } else {
    os_.Add("no system line in the report");
  }
  cpuCount_.Add(m.processors < 0 ? "not given" : std::to_string(m.processors));
  // processorName holds the failure text when there is no name.
  cpuName_.Add(m.hasProcessorName ? m.processorName : "not given (" + m.processorName + ")");
  if (m.memoryKb >= 0) {
    ++memory_[MemoryBin(m.memoryKb)];
  }
  const SystemSpace system = SystemSpaceOf(m);
  if (system.space == Space::Known) {
    // Bins are 10 % wide: 573 tenths falls in bin 5 (50–60 %), and 1000 goes to bin 9. Shares
    // under 10 % are also listed in low_.
    const long long bin = system.tenths >= 1000 ? 9 : system.tenths < 0 ? 0 : system.tenths / 100;
    ++freeBins_[bin];
    if (system.tenths < 100) {
      low_.emplace_back(at, system.tenths);
    }
  } else {
    ++(system.space == Space::Error ? freeError_ : freeUnknown_);
  }
  if (!m.winsockError.empty()) {
    failures_.Add("Winsock error");
    Problem(file, at, "failure", shownName, m.winsockError);
  }
  for (const std::string& error : m.hostErrors) {
    failures_.Add("host look-up: " + error);
    Problem(file, at, "failure", shownName, error);
  }
  for (const DriveView& drive : m.drives) {
    const std::string letter = std::string(1, drive.letter) + ":";
    // A drive can have both a volume error and a space error, and each counts as its own failure.
    for (const std::string* error : {&drive.volumeError, &drive.spaceError}) {
      if (!error->empty()) {
        failures_.Add("volume: " + *error);
        Problem(file, at, "failure", shownName, "drive " + letter + " " + *error);
      }
    }
    long long tenths = 0;
    // Checks every fixed drive, not just the system drive. For example, 95 tenths on D: gives
    // "drive D: 9.5 % free".
    if (drive.fixed && FreeSpace(drive, &tenths) == Space::Known && tenths < 100) {
      Problem(file, at, "low disk", shownName, "drive " + letter + " " + Percent(tenths) + " free");
    }
  }
}

// Leaves the "summary" object open so Write can add "previous" before closing it.
void Summary::WriteCounts(JsonWriter& w) {
  w.Key("summary").BeginObject();
  w.Key("files").Integer(files_);
  w.Key("machines").Integer(machines_);
  w.Key("whole").Integer(whole_);
  w.Key("partial").Integer(partial_);
  w.Key("not_report").Integer(notReport_);
  w.Key("unreadable").Integer(unreadable_);
  w.Key("partial_reasons");
  WriteTally(w, partialReasons_);
  for (const auto& [key, time, file] : {std::make_tuple("newest", newest_, &newestFile_),
                                        std::make_tuple("oldest", oldest_, &oldestFile_)}) {
    w.Key(key);
    // null when no file had a known modification time.
    if (time < 0) {
      w.Null();
    } else {
      w.BeginObject().Key("time").String(IsoTime(time)).Key("file").String(*file).EndObject();
    }
  }
}

void Summary::WriteCharts(JsonWriter& w) {
  w.Key("charts").BeginObject();
  w.Key("os");
  WriteTally(w, os_);
  w.Key("free").BeginObject().Key("bins").BeginArray();
  // Labels run "0–10 %" up to "90–100 %", matching the bins filled in Add.
  for (int i = 0; i < 10; ++i) {
    w.BeginArray()
        .String(std::to_string(i * 10) + "\u2013" + std::to_string(i * 10 + 10) + " %")
        .Integer(freeBins_[i])
        .EndArray();
  }
  w.EndArray();
  w.Key("error").Integer(freeError_);
  w.Key("unknown").Integer(freeUnknown_);
  w.Key("low").BeginArray();
  for (const auto& [at, tenths] : low_) {
    w.BeginArray().Integer(at).Integer(tenths).EndArray();
  }
  w.EndArray().EndObject();
  w.Key("memory").BeginArray();
  for (int i = 0; i < 6; ++i) {
    w.BeginArray().String(kMemoryBins[i]).Integer(memory_[i]).EndArray();
  }
  w.EndArray();
  w.Key("cpu_count");
  WriteTally(w, cpuCount_);
  w.Key("cpu_name");
  WriteTally(w, cpuName_);
  w.Key("failures");
  WriteTally(w, failures_);
  w.EndObject();
}

void Summary::WriteProblems(JsonWriter& w) {
  // Each file's problems together, in the fleet's order: the changes since
  // the previous fleet are found last.
  std::stable_sort(problems_.begin(), problems_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  w.Key("problems").BeginArray();
  for (const auto& problem : problems_) {
    w.Raw(problem.second);
  }
  w.EndArray();
}

}  // namespace reader
