// The fleet at a glance, as the page's summary, charts and problems show
// it: built one file at a time.
#ifndef TESSARY_READER_PAGE_SUMMARY_H
#define TESSARY_READER_PAGE_SUMMARY_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reader/outputs/json_writer.h"
#include "reader/page/model.h"

namespace reader {

// Counts of names, in order of first sight.
struct Tally {
  std::vector<std::pair<std::string, long long>> counts;
  void Add(const std::string& key);
  void Sort();  // most first, then by name

 private:
  std::unordered_map<std::string, std::size_t> index_;
};

class Summary {
 public:
  // A file of the fleet, the file-th; at: its machine's index, -1 for a
  // file that is no report.
  void Add(const MachineView& machine, std::size_t file, long long at);
  // A problem of the machine at (-1: a file not read): "WHO: WHAT", from
  // the fleet's file-th file.
  void Problem(std::size_t file, long long at, const char* kind, std::string_view who,
               std::string_view what);

  // The members "summary" (its counts, then "previous" as previous writes
  // it), "charts" and "problems" of the island's object.
  template <typename Previous>
  void Write(JsonWriter& w, Previous previous) {
    WriteCounts(w);
    w.Key("previous");
    previous(w);
    w.EndObject();
    WriteCharts(w);
    WriteProblems(w);
  }

 private:
  void WriteCounts(JsonWriter& w);
  void WriteCharts(JsonWriter& w);
  void WriteProblems(JsonWriter& w);

  long long files_ = 0, machines_ = 0, whole_ = 0, partial_ = 0, notReport_ = 0, unreadable_ = 0;
  Tally partialReasons_, os_, cpuCount_, cpuName_, failures_;
  long long memory_[6] = {};
  long long freeBins_[10] = {};
  long long freeError_ = 0, freeUnknown_ = 0;
  std::vector<std::pair<long long, long long>> low_;  // machines under 10 % on the system drive
  long long newest_ = -1, oldest_ = -1;
  std::string newestFile_, oldestFile_;
  // [machine, kind, text] each, with the file they come from.
  std::vector<std::pair<std::size_t, std::string>> problems_;
};

}  // namespace reader

#endif  // TESSARY_READER_PAGE_SUMMARY_H
