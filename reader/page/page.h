// The fleet at a glance: one self-contained HTML page of every report read
// (a summary, charts, the problems, a table of every machine and each
// machine's detail), with its data in one JSON island and the page's own
// script and style inline, allowed by their hashes and nothing else.
#ifndef TESSARY_READER_PAGE_PAGE_H
#define TESSARY_READER_PAGE_PAGE_H

#include <string>
#include <string_view>

#include "reader/fleet/compare.h"
#include "reader/page/model.h"

namespace reader {

// The page's own script and style, as checked in (reader/page/), built in,
// and the SHA-256 digest of each in Base64, computed when the reader is
// built: the page's Content-Security-Policy allows them by these.
std::string_view PageScript();
std::string_view PageStyle();
std::string_view PageScriptDigest();
std::string_view PageStyleDigest();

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
  // A leftover of an unfinished save found among the reports: one of the
  // problems.
  void AddLeftover(const std::string& file, long long modified);
  // The whole page. Where there is a previous fleet, the machines are
  // matched, and the pairs whose facts differ read again (read).
  std::string Finish(const ReadFacts& read = ReadFacts());
  // The data island alone (what Finish() puts between the script tags).
  std::string Island(const ReadFacts& read = ReadFacts());
  // Both fleets as the changes remember them (the previous one, and this).
  const FleetChanges& Changes() const;
  // Whether a file of a pair no longer held what was read first.
  bool ChangedWhileRead() const;

 private:
  struct State;
  State* state_;
};

}  // namespace reader

#endif  // TESSARY_READER_PAGE_PAGE_H
