/*
 * Compares two reports given as JSON by flattening each into (where, value) text pairs, such as
 * "processor / quantity" and 1, and matching the pairs by where. Flatten numbers repeated block
 * names and unrecognised lines so that each where can be told apart. Diff lists added and changed
 * facts in the new report's order, then removed facts in the old report's order, and leaves out
 * volatile facts unless withVolatile is set. FormatChanges turns that list into text lines.
 */
#include "reader/diff.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "reader/facts.h"

namespace reader {

namespace {

using Flat = std::vector<std::pair<std::string, std::string>>;

std::string Show(const Json& value) {
  // Strings are dumped with invalid UTF-8 replaced instead of throwing.
  if (value.is_string()) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  if (value.is_array()) {
    std::string text = "[";
    for (const Json& element : value) {
      // text.size() is 1 only before the first element, so only that element gets no ", " before
      // it; ["a",1] shows as ["a", 1].
      text += (text.size() > 1 ? ", " : "") + Show(element);
    }
    return text + "]";
  }
  return value.dump();
}

// One section object's facts as ("prefix / key", value).
void FlattenSection(const std::string& prefix, const Json& section, Flat& facts) {
  const Json& nulls =
      section.contains("null_reasons") ? section.at("null_reasons") : Json::object();
  for (auto it = section.begin(); it != section.end(); ++it) {
    // These bookkeeping keys are not facts and are skipped.
    if (it.key() == "line" || it.key() == "partial" || it.key() == "null_reasons" ||
        it.key() == "block") {
      continue;
    }
    std::string value = Show(it.value());
    if (nulls.contains(it.key())) {
      // A value that has a reason in null_reasons carries that reason in parentheses after it.
      value += " (" + nulls.at(it.key()).get<std::string>() + ")";
    }
    facts.emplace_back(prefix + " / " + it.key(), value);
  }
}

// Every fact of a report as (where, value), in report order.
Flat Flatten(const Json& report) {
  Flat facts;
  // These three report-level facts always come first.
  facts.emplace_back("report / complete", Show(report.at("complete")));
  facts.emplace_back("report / status", Show(report.at("status")));
  facts.emplace_back("report / line_ends", Show(report.at("line_ends")));
  std::map<std::string, int> seen;
  for (auto it = report.begin(); it != report.end(); ++it) {
    if (it.value().is_object()) {
      FlattenSection(it.key(), it.value(), facts);
    } else if (it.key() == "hosts" || it.key() == "drives") {
      for (const Json& block : it.value()) {
        std::string name = block.contains("letter")
                               ? "drive " + block.at("letter").get<std::string>() + ":"
                               : block.at("block").get<std::string>();
        // A repeated block name gets a count from its second use on, so two blocks named X give X
        // and X #2, and the maps in Diff do not merge them.
        if (const int n = ++seen[name]; n > 1) {
          name += " #" + std::to_string(n);
        }
        FlattenSection(name, block, facts);
      }
    }
  }
  const Json& unrecognised = report.at("unrecognised");
  int unknown = 0;
  // The counter runs across all unrecognised lines, not per section: two lines in section a and
  // then one in b give a #1, a #2 and b #3.
  std::transform(unrecognised.begin(), unrecognised.end(), std::back_inserter(facts),
                 [&unknown](const Json& line) {
                   return std::make_pair("unrecognised / " + line.at("section").get<std::string>() +
                                             " #" + std::to_string(++unknown),
                                         Show(line.at("text")));
                 });
  return facts;
}

}  // namespace

bool IsVolatile(const std::string& where) {
  const std::size_t slash = where.find(" / ");
  if (slash == std::string::npos) {
    return false;
  }
  std::string section = where.substr(0, slash);
  // Every drive section, whatever its letter or count, is looked up under the one section key
  // "drive".
  if (section.compare(0, 6, "drive ") == 0) {
    section = "drive";
  }
  const std::string key = where.substr(slash + 3);
  const std::vector<KeyInfo> keys = FactKeys();
  return std::any_of(keys.begin(), keys.end(), [&](const KeyInfo& k) {
    return k.isVolatile && section == SectionKey(k.kind) && key == k.key;
  });
}

std::vector<Change> Diff(const Json& old, const Json& now, bool withVolatile) {
  const Flat before = Flatten(old);
  const Flat after = Flatten(now);
  // The maps point into before and after, which are not changed while the maps are in use. Where a
  // where repeats, emplace keeps the first fact.
  std::map<std::string, const std::string*> beforeByKey;
  std::map<std::string, const std::string*> afterByKey;
  for (const auto& fact : before) {
    beforeByKey.emplace(fact.first, &fact.second);
  }
  for (const auto& fact : after) {
    afterByKey.emplace(fact.first, &fact.second);
  }
  std::vector<Change> changes;
  for (const auto& fact : after) {
    if (!withVolatile && IsVolatile(fact.first)) {
      continue;
    }
    const auto was = beforeByKey.find(fact.first);
    if (was == beforeByKey.end()) {
      changes.push_back({Change::Kind::Added, fact.first, "", fact.second});
    } else if (*was->second != fact.second) {
      changes.push_back({Change::Kind::Changed, fact.first, *was->second, fact.second});
    }
  }
  // Removed facts come last, in the old report's order, and are filtered for volatility the same
  // way as the added and changed ones.
  for (const auto& fact : before) {
    if ((withVolatile || !IsVolatile(fact.first)) && afterByKey.count(fact.first) == 0) {
      changes.push_back({Change::Kind::Removed, fact.first, fact.second, ""});
    }
  }
  return changes;
}

std::string FormatChanges(const std::vector<Change>& changes) {
  std::string out;
  for (const Change& change : changes) {
    switch (change.kind) {
      case Change::Kind::Added:
        out += "+ " + change.where + ": " + change.after + "\n";
        break;
      case Change::Kind::Removed:
        out += "- " + change.where + ": " + change.before + "\n";
        break;
      case Change::Kind::Changed:
        out += "~ " + change.where + ": " + change.before + " -> " + change.after + "\n";
        break;
    }
  }
  return out;
}

}  // namespace reader
