// The one rule that pairs the reports of two fleets, for changes and for
// the fleet page alike.
//
// Reports pair by machine name, letter case folded (Unicode's simple case
// folding: Cyrillic, Greek and accented names match whatever their case). Where a name stands more
// than once on either side, the reports of that name pair by their path: the
// path of the file relative to the argument it came from, prefixed by that
// argument's position on its side (a file named on its own: its name). A
// report that names no machine (an empty file, one that is no report) pairs
// by its path alone, with a report of either kind. Reports never pair by
// their order, and what does not pair is added or removed.
#ifndef TESSARY_READER_FLEET_MATCH_H
#define TESSARY_READER_FLEET_MATCH_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reader {

// What the matcher knows of a report.
struct MatchKey {
  std::string machine;  // the machine name as the report gives it; empty: none
  std::string path;     // "POSITION/RELATIVE PATH", '/' between its parts
};

// The key of a file: its argument's position on its side (0 first) and its
// path relative to that argument, as shown.
std::string PathKey(std::size_t position, std::string_view relative);

enum class MatchedBy : std::uint8_t {
  MachineName,
  PathNameRepeated,  // the name stands more than once on a side
  PathNoName,        // one of the two names no machine
};

struct Match {
  int old = -1;  // indices into the sides; -1: none (added, or removed)
  int now = -1;
  MatchedBy by = MatchedBy::MachineName;
};

// The pairs, in the new side's order (added reports among them), then the
// old side's reports that are removed, in its order.
std::vector<Match> MatchFleets(const std::vector<MatchKey>& old, const std::vector<MatchKey>& now);

// "machine name", "path": how a pair was matched, for JSON.
const char* MatchedByName(MatchedBy by);
// "machine name repeated", "no machine name"; nullptr for a match by name.
const char* MatchedBecause(MatchedBy by);

}  // namespace reader

#endif  // TESSARY_READER_FLEET_MATCH_H
