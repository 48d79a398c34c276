// The facts that differ between two reports, by section and label.
#ifndef TESSARY_READER_DIFF_H
#define TESSARY_READER_DIFF_H

#include <string>
#include <vector>

#include "reader/json.h"

namespace reader {

struct Change {
  enum class Kind { Added, Removed, Changed } kind;
  std::string where;   // "processor / quantity", "drive C: / bytes_total_gb"
  std::string before;  // the value as text; empty for Added
  std::string after;   // empty for Removed
};

// Whether a fact changes from one run to the next on the same machine, as
// the template table marks it: the up-time, the memory in use and free, the
// space used, free and available.
bool IsVolatile(const std::string& where);

// The changes from old to now (both made by ToJson); volatile facts only
// when asked for.
std::vector<Change> Diff(const Json& old, const Json& now, bool withVolatile);

// One line per change: "~ where: before -> after", "+ where: after",
// "- where: before".
std::string FormatChanges(const std::vector<Change>& changes);

}  // namespace reader

#endif  // TESSARY_READER_DIFF_H
