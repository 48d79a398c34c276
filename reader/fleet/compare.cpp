/*
 * Builds the compact per-report records a fleet comparison keeps, and decides what became of each
 * machine. FleetReportOf reduces a loaded report to its path, shown name, match key, facts
 * fingerprint and wholeness. FleetChanges stores these per side and turns their keys into pairs
 * through MatchFleets. For a pair whose fingerprints differ, Outcome reads both files again
 * through the ReadFacts callback and compares the fresh facts; ReadAgain lists the files Outcome
 * reads again, in the same order.
 */
#include "reader/fleet/compare.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "reader/encoding/display.h"
#include "reader/outputs/check.h"

namespace reader {

// A machine name goes through Shown for display. Without one, the file's basename from Label is
// used as it is, because file already holds the shown name.
std::string FleetReport::ShownLabel() const {
  return key.machine.empty() ? Label() : Shown(key.machine);
}

std::string FleetReport::Label() const {
  if (!key.machine.empty()) {
    return key.machine;
  }
  // Either separator counts, so "logs\day1/pc7.txt" gives "pc7.txt"; a file with no separator is
  // returned whole.
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

FleetReport FleetReportOf(const LoadedReport& report, const ReportFacts& facts,
                          std::size_t position, std::string_view relative) {
  FleetReport out;
  out.path = report.path.native();
  out.fromStdin = report.fromStdin;
  out.file = report.name;
  out.key.machine = facts.machine;
  out.key.path = PathKey(position, relative);
  out.fingerprint = Fingerprint(facts);
  out.whole = report.verdict.IsWhole();
  // partial marks a real report that is not whole, as opposed to a file that is no report at all.
  // Only a partial report gets the cut note in the text output.
  out.partial = report.isReport && !out.whole;
  if (!out.whole) {
    out.checkLine = CheckLine(report.name, report.verdict);
  }
  return out;
}

const char* MachineStateName(MachineState state) {
  switch (state) {
    case MachineState::Unchanged:
      return "unchanged";
    case MachineState::Changed:
      return "changed";
    case MachineState::Added:
      return "added";
    case MachineState::Removed:
      return "removed";
    case MachineState::ChangedWhileRead:
      return "changed while read";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

std::vector<Match> FleetChanges::Matches() const {
  // Indexed by Side, so keys[kOld] and keys[kNew] line up with reports_, and the indices in each
  // Match point back into reports_.
  std::vector<MatchKey> keys[2];
  for (int side = 0; side < 2; ++side) {
    keys[side].reserve(reports_[side].size());
    for (const FleetReport& report : reports_[side]) {
      keys[side].push_back(report.key);
    }
  }
  return MatchFleets(keys[kOld], keys[kNew]);
}

std::vector<const FleetReport*> FleetChanges::ReadAgain(const std::vector<Match>& matches) const {
  std::vector<const FleetReport*> reports;
  for (const Match& match : matches) {
    if (match.old < 0 || match.now < 0) {
      continue;
    }
    const FleetReport& old = reports_[kOld][static_cast<std::size_t>(match.old)];
    const FleetReport& now = reports_[kNew][static_cast<std::size_t>(match.now)];
    // Only pairs whose fingerprints differ are read again, old before new, as in Outcome. Reports
    // from standard input are left out of the list.
    if (old.fingerprint != now.fingerprint) {
      const FleetReport* pair[] = {&old, &now};
      std::copy_if(std::begin(pair), std::end(pair), std::back_inserter(reports),
                   [](const FleetReport* report) { return !report->fromStdin; });
    }
  }
  return reports;
}

MachineChange FleetChanges::Outcome(const Match& match, const ReadFacts& read,
                                    FleetCounts& counts) const {
  MachineChange change;
  change.match = match;
  change.old = match.old < 0 ? nullptr : &reports_[kOld][static_cast<std::size_t>(match.old)];
  change.now = match.now < 0 ? nullptr : &reports_[kNew][static_cast<std::size_t>(match.now)];
  const FleetReport* old = change.old;
  const FleetReport* now = change.now;
  if (old == nullptr || now == nullptr) {
    const FleetReport& only = old == nullptr ? *now : *old;
    change.state = old == nullptr ? MachineState::Added : MachineState::Removed;
    change.machine = only.Label();
    change.shown = only.ShownLabel();
    change.whole = only.whole;
    ++(old == nullptr ? counts.added : counts.removed);
  } else {
    // A report that names no machine takes its partner's name, and is not
    // whole.
    const FleetReport& named = !now->key.machine.empty()   ? *now
                               : !old->key.machine.empty() ? *old
                                                           : *now;
    change.machine = named.Label();
    change.shown = named.ShownLabel();
    // Both reports must be whole and both must name the machine, so a pair joined through a
    // nameless report counts as not whole.
    change.whole =
        old->whole && now->whole && !old->key.machine.empty() && !now->key.machine.empty();
    change.state = MachineState::Unchanged;
    // Equal fingerprints settle the pair as unchanged without reading anything again.
    if (old->fingerprint != now->fingerprint) {
      // The pair was made on what each file held when it was read first.
      const ReportFacts before = read(*old);
      const ReportFacts after = read(*now);
      // Each file's fresh fingerprint is checked against the stored one, old first. If either
      // differs, the comparison is skipped and that report is named. Differing stored fingerprints
      // with an empty Compare result still end as Unchanged.
      if (Fingerprint(before) != old->fingerprint) {
        change.changedWhileRead = old;
      } else if (Fingerprint(after) != now->fingerprint) {
        change.changedWhileRead = now;
      } else {
        change.differences = Compare(before, after);
      }
      change.state = change.changedWhileRead != nullptr ? MachineState::ChangedWhileRead
                     : change.differences.empty()       ? MachineState::Unchanged
                                                        : MachineState::Changed;
    }
    switch (change.state) {
      case MachineState::Unchanged:
        ++counts.unchanged;
        break;
      case MachineState::Changed:
        ++counts.changed;
        break;
      // Only a pair reaches this switch, so the default branch counts ChangedWhileRead.
      default:
        ++counts.changedWhileRead;
        break;
    }
  }
  // Counted for every match, added and removed ones too.
  counts.notWhole += change.whole ? 0 : 1;
  return change;
}

}  // namespace reader
