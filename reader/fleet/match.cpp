/*
 * Pairs the reports of an old and a new fleet by their match keys. Each side is indexed once into
 * folded names, how often each name occurs, and the report at each path that occurs only once.
 * MatchFleets then pairs in three passes of falling priority: names unique on both sides, then
 * repeated names at the same path, then nameless reports at the same path. Each pass skips reports
 * already paired. The result lists every new report, paired or added, then the old reports left
 * over.
 */
#include "reader/fleet/match.h"

#include <algorithm>
#include <unordered_map>

#include "reader/encoding/fold_case.h"

namespace reader {

std::string PathKey(std::size_t position, std::string_view relative) {
  std::string key = std::to_string(position);
  key += '/';
  key.append(relative);
  // The scan starts after the slash just added, which is the first one since the position is all
  // digits. Only the relative part has backslashes turned to slashes: PathKey(1, "Logs\PC7.txt")
  // gives "1/logs/pc7.txt" after folding.
  for (std::size_t i = key.find('/') + 1; i < key.size(); ++i) {
    if (key[i] == '\\') {
      key[i] = '/';
    }
  }
  return encoding::FoldCase(key);
}

const char* MatchedByName(MatchedBy by) {
  // Both path kinds give "path"; MatchedBecause tells them apart.
  return by == MatchedBy::MachineName ? "machine name" : "path";
}

const char* MatchedBecause(MatchedBy by) {
  switch (by) {
    case MatchedBy::MachineName:
      break;
    case MatchedBy::PathNameRepeated:
      return "machine name repeated";
    case MatchedBy::PathNoName:
      return "no machine name";
  }
  return nullptr;
}

namespace {

struct Side {
  const std::vector<MatchKey>* keys;
  std::vector<std::string> names;  // folded
  std::unordered_map<std::string, int> nameCount;
  // Keeps the last index seen for each name. It is only looked up for a name whose count is one,
  // where that index is the only one.
  std::unordered_map<std::string, int> byName;  // a name that stands once: its report
  std::unordered_map<std::string, int> byPath;  // a path that stands once: its report
  std::vector<int> partner;

  explicit Side(const std::vector<MatchKey>& k) : keys(&k), partner(k.size(), -1) {
    std::unordered_map<std::string, int> pathCount;
    names.reserve(k.size());
    for (std::size_t i = 0; i < k.size(); ++i) {
      names.push_back(encoding::FoldCase(k[i].machine));
      // Empty names are not counted, so Count gives 0 for them and nameless reports never pair by
      // name.
      if (!names.back().empty()) {
        ++nameCount[names.back()];
        byName[names.back()] = static_cast<int>(i);
      }
      ++pathCount[k[i].path];
      byPath[k[i].path] = static_cast<int>(i);
    }
    // Paths that occur more than once are dropped, so AtPath returns -1 for them and such reports
    // cannot pair by path.
    for (auto it = byPath.begin(); it != byPath.end();) {
      it = pathCount[it->first] > 1 ? byPath.erase(it) : std::next(it);
    }
  }
  int Count(const std::string& name) const {
    const auto found = nameCount.find(name);
    return found == nameCount.end() ? 0 : found->second;
  }
  int AtPath(const std::string& path) const {
    const auto found = byPath.find(path);
    return found == byPath.end() ? -1 : found->second;
  }
};

}  // namespace

std::vector<Match> MatchFleets(const std::vector<MatchKey>& oldKeys,
                               const std::vector<MatchKey>& newKeys) {
  Side old(oldKeys);
  Side now(newKeys);
  std::vector<MatchedBy> how(newKeys.size(), MatchedBy::MachineName);
  const auto pair = [&](int i, int j, MatchedBy by) {
    old.partner[i] = j;
    now.partner[j] = i;
    how[j] = by;
  };
  // A name that stands once on each side.
  for (std::size_t j = 0; j < newKeys.size(); ++j) {
    const std::string& name = now.names[j];
    // For example, "pc7" once in new and once in old pairs here. "pc7" twice on either side is
    // left for the next pass.
    if (!name.empty() && now.Count(name) == 1 && old.Count(name) == 1) {
      pair(old.byName[name], static_cast<int>(j), MatchedBy::MachineName);
    }
  }
  // A name that stands more than once on a side: the reports of that name
  // at the same path.
  for (std::size_t j = 0; j < newKeys.size(); ++j) {
    const std::string& name = now.names[j];
    // Skipped here: nameless reports, reports already paired, and names that are single on the new
    // side and absent from the old.
    if (name.empty() || now.partner[j] >= 0 || (now.Count(name) == 1 && old.Count(name) <= 1)) {
      continue;
    }
    const int i = old.AtPath(newKeys[j].path);
    // The old report at that path must still be free and carry the same folded name.
    if (i >= 0 && old.partner[i] < 0 && old.names[i] == name) {
      pair(i, static_cast<int>(j), MatchedBy::PathNameRepeated);
    }
  }
  // A report without a name: the report of either kind at its path.
  for (std::size_t j = 0; j < newKeys.size(); ++j) {
    if (now.partner[j] >= 0) {
      continue;
    }
    const int i = old.AtPath(newKeys[j].path);
    // Either name may be empty. Two different non-empty names at the same path stay unpaired.
    if (i >= 0 && old.partner[i] < 0 && (now.names[j].empty() || old.names[i].empty())) {
      pair(i, static_cast<int>(j), MatchedBy::PathNoName);
    }
  }
  std::vector<Match> matches;
  matches.reserve(oldKeys.size() + newKeys.size());
  for (std::size_t j = 0; j < newKeys.size(); ++j) {
    matches.push_back({now.partner[j], static_cast<int>(j), how[j]});
  }
  for (std::size_t i = 0; i < oldKeys.size(); ++i) {
    if (old.partner[i] < 0) {
      // An unpaired old report is removed and keeps the default MachineName as its kind.
      matches.push_back({static_cast<int>(i), -1, MatchedBy::MachineName});
    }
  }
  return matches;
}

}  // namespace reader
