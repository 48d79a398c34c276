// The fleet at a glance: one self-contained HTML page of every report read
// (a summary, charts, the problems, a table of every machine and each
// machine's detail), with its data in one JSON island and the page's own
// script and style inline, allowed by their hashes and nothing else.
#ifndef TESSARY_READER_PAGE_H
#define TESSARY_READER_PAGE_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reader/fleet/changes.h"
#include "reader/fleet_view.h"

namespace reader {

// The page's own script and style, as checked in (reader/page/), built in.
std::string_view PageScript();
std::string_view PageStyle();

// The page, one file at a time: the previous fleet first (for the changes
// since), then the reports themselves.
class FleetPage {
 public:
  FleetPage();
  ~FleetPage();
  FleetPage(const FleetPage&) = delete;
  FleetPage& operator=(const FleetPage&) = delete;

  // The page compares the fleet with a previous one (whose files follow).
  void ExpectPrevious();
  // A file of the previous fleet, as the changes remember it.
  void AddPrevious(FleetReport report);
  // A file of the fleet: a report (machine.read) or a file that was not one;
  // report is what the changes remember of it, needed only where there is a
  // previous fleet.
  void Add(const MachineView& machine, FleetReport report = FleetReport());
  // The whole page. Where there is a previous fleet, the machines are
  // matched, and the pairs whose facts differ read again (read).
  std::string Finish(const ReadFacts& read = ReadFacts());
  // The data island alone (what Finish() puts between the script tags).
  std::string Island(const ReadFacts& read = ReadFacts());
  // Whether a file of a pair no longer held what was read first.
  bool ChangedWhileRead() const;

 private:
  struct State;
  State* state_;
};

// The modification time of the file at path, in seconds since 1970 (UTC),
// or -1 when it cannot be had.
long long FileTime(const std::filesystem::path& path);

// Writes the page to the file at path. A page that could not be written
// whole is removed, but only when this call made the file: never a file or
// device that was there before. problem: the system's reason.
bool SavePage(std::string_view page, const std::filesystem::path& path, std::string* problem);

}  // namespace reader

#endif  // TESSARY_READER_PAGE_H
