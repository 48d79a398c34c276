// changes' output: the machines added, removed and changed across two
// fleets, as text for people or as JSON Lines.
#ifndef TESSARY_READER_FLEET_CHANGES_H
#define TESSARY_READER_FLEET_CHANGES_H

#include <functional>
#include <string>

#include "reader/fleet/compare.h"

namespace reader {

// What Write found.
enum class ChangesOutcome {
  kNothingChanged = 0,  // and every report whole
  kChanged = 1,         // something changed, or a report was not whole
  kChangedWhileRead = 2,
};

// Writes the machines added, removed and changed (text for people, or JSON
// Lines: one object per machine, then the counts). flush is called after
// each machine.
ChangesOutcome WriteChanges(const FleetChanges& fleet, bool json, const ReadFacts& read,
                            std::string& out, const std::function<void()>& flush);

}  // namespace reader

#endif  // TESSARY_READER_FLEET_CHANGES_H
