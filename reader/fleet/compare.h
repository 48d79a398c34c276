// Two fleets of reports compared: each side's reports as the matcher and the
// comparison remember them, the pairs the matcher makes, and what became of
// each machine. changes writes it; the fleet page shows it.
#ifndef TESSARY_READER_FLEET_COMPARE_H
#define TESSARY_READER_FLEET_COMPARE_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/fleet/match.h"
#include "reader/load.h"
#include "reader/outputs/differences.h"

namespace reader {

// One report of a fleet as the changes remember it between their passes:
// a few hundred bytes, never its facts.
struct FleetReport {
  // The path in the system's form: a std::filesystem::path would also keep
  // its parts, several times the bytes.
  std::filesystem::path::string_type path;
  bool fromStdin = false;
  std::string file;  // its name as shown
  MatchKey key;      // its machine name and path for the matcher
  std::uint64_t fingerprint = 0;
  bool whole = true;
  bool partial = false;   // a report not whole (not a file that is none)
  std::string checkLine;  // check's line, for one that is not whole

  // Its machine name, or where it names none, its file's name (as shown);
  // and the same as shown to a person.
  std::string Label() const;
  std::string ShownLabel() const;
};

// The report as the changes remember it, with the fingerprint of its facts.
FleetReport FleetReportOf(const LoadedReport& report, const ReportFacts& facts,
                          std::size_t position, std::string_view relative);

// Reads a report again for its facts (a file that is no report, or is gone,
// gives none, and its status).
using ReadFacts = std::function<ReportFacts(const FleetReport&)>;

enum class MachineState : std::uint8_t {
  Unchanged,
  Changed,
  Added,
  Removed,
  ChangedWhileRead,  // a file of the pair read again no longer holds what the pairing saw
};
// "unchanged", "changed", "added", "removed", "changed while read".
const char* MachineStateName(MachineState state);

struct MachineChange {
  const FleetReport* old = nullptr;
  const FleetReport* now = nullptr;
  Match match;
  MachineState state = MachineState::Unchanged;
  std::string machine;  // the pair's machine name; an unpaired report's label
  std::string shown;    // the same, as shown to a person
  bool whole = true;    // every report of it whole, and both name the machine
  const FleetReport* changedWhileRead = nullptr;
  std::vector<Difference> differences;
};

struct FleetCounts {
  std::size_t unchanged = 0, changed = 0, added = 0, removed = 0, notWhole = 0,
              changedWhileRead = 0;
};

class FleetChanges {
 public:
  enum Side { kOld = 0, kNew = 1 };

  void Add(Side side, FleetReport report) { reports_[side].push_back(std::move(report)); }
  const std::vector<FleetReport>& Reports(Side side) const { return reports_[side]; }

  // The pairs, in the new side's order, then the reports removed.
  std::vector<Match> Matches() const;

  // What became of the machine of one match: a pair whose fingerprints
  // differ is read again (read) and compared; counts gains it.
  MachineChange Outcome(const Match& match, const ReadFacts& read, FleetCounts& counts) const;
  // The reports that Outcome reads again for matches, in the order it reads
  // them (those from standard input apart: they are not read again).
  std::vector<const FleetReport*> ReadAgain(const std::vector<Match>& matches) const;

 private:
  std::vector<FleetReport> reports_[2];
};

}  // namespace reader

#endif  // TESSARY_READER_FLEET_COMPARE_H
