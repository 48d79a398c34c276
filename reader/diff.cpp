#include "reader/diff.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace reader {

namespace {

using Facts = std::vector<std::pair<std::string, std::string>>;

std::string Show(const Json& value) {
  if (value.is_string()) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  if (value.is_object()) {
    // {"KB": 1, "MB": 2} reads as "1 KB, 2 MB".
    std::string text;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!text.empty()) {
        text += ", ";
      }
      text += Show(it.value()) + " " + it.key();
    }
    return text;
  }
  if (value.is_array()) {
    std::string text = "[";
    for (const Json& element : value) {
      text += (text.size() > 1 ? ", " : "") + Show(element);
    }
    return text + "]";
  }
  return value.dump();
}

// Every fact of a report as (where, value), in report order.
Facts Flatten(const Json& report) {
  Facts facts;
  std::map<std::string, int> seen;
  facts.emplace_back("Report / complete", Show(report.at("complete")));
  facts.emplace_back("Report / status", Show(report.at("status")));
  facts.emplace_back("Report / line ends", Show(report.at("line_ends")));
  for (const Json& section : report.at("sections")) {
    std::string name = section.at("name").get<std::string>();
    if (name == "Start") {
      continue;
    }
    if (section.contains("letter")) {
      name += " " + section.at("letter").get<std::string>() + ":";
    }
    if (const int n = ++seen[name]; n > 1) {
      name += " #" + std::to_string(n);
    }
    const std::string prefix = name + " / ";
    if (section.contains("type")) {
      facts.emplace_back(prefix + "type", Show(section.at("type")));
    }
    if (section.contains("failure")) {
      facts.emplace_back(prefix + "failure", Show(section.at("failure")));
    }
    if (section.contains("host")) {
      facts.emplace_back(prefix + "host", Show(section.at("host")));
    }
    if (section.contains("addresses")) {
      facts.emplace_back(prefix + "addresses", Show(section.at("addresses")));
    }
    if (section.contains("facts")) {
      const Json& failures = section.contains("failures") ? section.at("failures") : Json::object();
      for (auto it = section.at("facts").begin(); it != section.at("facts").end(); ++it) {
        std::string value = Show(it.value());
        if (failures.contains(it.key())) {
          value += " (" + failures.at(it.key()).get<std::string>() + ")";
        }
        facts.emplace_back(prefix + it.key(), value);
      }
    }
    if (section.contains("flags")) {
      facts.emplace_back(prefix + "Volume Flags", Show(section.at("flags")));
    }
    if (section.contains("errors")) {
      facts.emplace_back(prefix + "errors", Show(section.at("errors")));
    }
  }
  const Json& unrecognised = report.at("unrecognised");
  int unknown = 0;
  std::transform(unrecognised.begin(), unrecognised.end(), std::back_inserter(facts),
                 [&unknown](const Json& line) {
                   return std::make_pair("Unrecognised / " + line.at("section").get<std::string>() +
                                             " #" + std::to_string(++unknown),
                                         Show(line.at("text")));
                 });
  return facts;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

}  // namespace

bool IsVolatile(const std::string& where) {
  if (where == "Windows Up-Time / Up-Time" || where == "Memory Information / Used Memory" ||
      where == "Memory Information / Free Memory") {
    return true;
  }
  return where.compare(0, 6, "Drive ") == 0 &&
         (EndsWith(where, " / Bytes Used") || EndsWith(where, " / Bytes Free") ||
          EndsWith(where, " / Bytes Quota"));
}

std::vector<Change> Diff(const Json& old, const Json& now, bool withVolatile) {
  const Facts before = Flatten(old);
  const Facts after = Flatten(now);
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
