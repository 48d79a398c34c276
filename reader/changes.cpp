/*
 * Pairs the reports of an old and a new fleet, compares the facts of each pair, and writes the
 * differences as text or JSON lines. FactsOf turns a read report into ComparedFacts, each named
 * "section / key", and sorts them by where and then value. Compare can then walk both lists as one
 * merge, and Fingerprint hashes them so that equal reports need not be read again.
 * FleetChanges::Write matches the reports_ of both sides by machine name, then by file name. It
 * compares each pair through the read callback and ends with a count line that decides its
 * Outcome.
 */
#include "reader/changes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>

#include "reader/facts.h"
#include "reader/json.h"

namespace reader {

namespace {

// A text as a JSON string, so that spaces and quotes inside it stay visible.
std::string Quoted(std::string_view utf8) {
  // The replace handler turns bytes that are not valid UTF-8 into replacement characters instead
  // of failing, so any report text can be shown.
  return Json(std::string(utf8)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Less(const ComparedFact& a, const ComparedFact& b) {
  // Ties on where fall to the value, so the values of one where come out sorted; Compare's set
  // merge depends on that order.
  return a.where != b.where ? a.where < b.where : a.value < b.value;
}

// Notes that say how the file was read rather than what the machine is.
bool IsFileNote(const std::string& note) {
  // Each prefix is compared over its exact length: "trailing data:" is 14 bytes, "read from " and
  // "line ends:" are 10.
  return note.compare(0, 14, "trailing data:") == 0 || note.compare(0, 10, "read from ") == 0 ||
         note.compare(0, 10, "line ends:") == 0 || note == "lossy";
}

}  // namespace

std::string MachineName(const Document& doc, const CodePage& page) {
  const std::vector<Fact> facts = Facts(doc, page);  // the name points into them
  const std::string* name = FactValue(facts, "windows_network", "machine_name");
  // A report without a network machine_name fact gives the empty name.
  return name == nullptr ? std::string() : *name;
}

ReportFacts FactsOf(const Document& doc, const CodePage& page, const Verdict& verdict,
                    const FactOptions& options) {
  ReportFacts out;
  // The file facts are not checked against the verdict's sections: "file" always joins the whole
  // sections when they are asked for.
  out.whole = verdict.IsWhole();
  if (options.withFiles) {
    out.facts.push_back({"file / line_ends", Quoted(LineEndsName(doc.lineEnds)), false});
    for (const std::string& note : verdict.notes) {
      if (IsFileNote(note)) {
        out.facts.push_back({"file / notes", Quoted(note), true});
      }
    }
    out.wholeSections.emplace_back("file");
  }
  // Each section's name as the differences show it: its key, a drive with
  // its letter, a section the report repeats with its count.
  std::vector<std::string> names(doc.sections.size());
  // Counts each name so far, so that a second section of the same name becomes "<name> #2" and a
  // third "<name> #3"; the first keeps its bare name.
  std::map<std::string, int> seen;
  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    std::string name = SectionKey(section.kind);
    if (section.kind == SectionKind::Drive && section.itemCount > 0 &&
        doc.items[section.firstItem].holeCount > 0) {
      // The first item's first hole gives the drive's text: a hole reading C makes the name "<key>
      // C:".
      name += " " + std::string(doc.Text(doc.items[section.firstItem].holes[0])) + ":";
    }
    if (const int n = ++seen[name]; n > 1) {
      name += " #" + std::to_string(n);
    }
    // Only sections the verdict does not mark partial are listed; Lacks reads this list to tell a
    // missing fact from a cut one.
    if (!IsPartial(verdict, s)) {
      out.wholeSections.push_back(name);
    }
    names[s] = std::move(name);
  }
  for (const Fact& fact : Facts(doc, page, &verdict)) {
    if (fact.isVolatile && !options.withVolatile) {
      continue;
    }
    // The last non-null machine_name of the network section becomes the report's machine.
    if (fact.kind == SectionKind::WindowsNetwork && std::strcmp(fact.key, "machine_name") == 0 &&
        !fact.IsNull()) {
      out.machine = fact.value;
    }
    std::string value;
    if (fact.IsNull()) {
      // A null is shown as null with its reason, unquoted, so it never equals a string fact, whose
      // value is always quoted.
      value = std::string("null (") + fact.nullReason + ")";
    } else if (fact.type == FactType::String) {
      value = Quoted(fact.value);
    } else {
      value = fact.value;
    }
    out.facts.push_back(
        {names[fact.section] + " / " + fact.key, std::move(value), fact.index >= 0});
  }
  for (std::size_t k = 0; k < out.facts.size(); ++k) {
    // Records each fact's place before sorting, so that differences can be listed in report order
    // afterwards.
    out.facts[k].order = static_cast<std::uint32_t>(k);
  }
  // Both sorts are preconditions: Compare merges facts by where, and Lacks binary-searches the
  // section names.
  std::sort(out.facts.begin(), out.facts.end(), Less);
  std::sort(out.wholeSections.begin(), out.wholeSections.end());
  return out;
}

namespace {

// Whether a fact that one report lacks is missing from it: always in a
// whole report, and in one that is not whole only where its section is all
// there.
bool Lacks(const ReportFacts& report, const std::string& where) {
  if (report.whole) {
    return true;
  }
  // The section is the where up to its first " / ", which the names built in FactsOf always
  // contain.
  const std::string section = where.substr(0, where.find(" / "));
  return std::binary_search(report.wholeSections.begin(), report.wholeSections.end(), section);
}

}  // namespace

std::vector<Difference> Compare(const ReportFacts& old, const ReportFacts& now) {
  std::vector<Difference> out;
  const auto& a = old.facts;
  const auto& b = now.facts;
  std::size_t i = 0;
  std::size_t j = 0;
  // Takes the smaller next where of the two sides and gathers its run on each, so each where is
  // handled once and both indexes move past it together.
  while (i < a.size() || j < b.size()) {
    // The run of facts at the next where, on both sides.
    const std::string& where =
        j == b.size() || (i < a.size() && a[i].where < b[j].where) ? a[i].where : b[j].where;
    std::size_t iEnd = i;
    while (iEnd < a.size() && a[iEnd].where == where) {
      ++iEnd;
    }
    std::size_t jEnd = j;
    while (jEnd < b.size() && b[jEnd].where == where) {
      ++jEnd;
    }
    // Either side's first fact decides whether the run is a set.
    const bool element = (iEnd > i && a[i].element) || (jEnd > j && b[j].element);
    if (i == iEnd) {
      // A where that only the new report has counts as added only where the old report would have
      // shown it; a cut old report stays silent.
      if (Lacks(old, where)) {
        for (std::size_t k = j; k < jEnd; ++k) {
          out.push_back({Difference::Kind::Added, where, "", b[k].value, b[k].order});
        }
      }
    } else if (j == jEnd) {
      if (Lacks(now, where)) {
        for (std::size_t k = i; k < iEnd; ++k) {
          out.push_back({Difference::Kind::Removed, where, a[k].value, "", a[k].order});
        }
      }
    } else if (!element) {
      // One value a side (a second is a repeated line: compared in order).
      for (std::size_t k = 0; k < std::max(iEnd - i, jEnd - j); ++k) {
        // Values pair by position within the run: old [x, y] against new [x] gives y removed, and
        // old [x] against new [z] gives x changed to z.
        if (i + k >= iEnd) {
          out.push_back({Difference::Kind::Added, where, "", b[j + k].value, b[j + k].order});
        } else if (j + k >= jEnd) {
          out.push_back({Difference::Kind::Removed, where, a[i + k].value, "", a[i + k].order});
        } else if (a[i + k].value != b[j + k].value) {
          out.push_back(
              {Difference::Kind::Changed, where, a[i + k].value, b[j + k].value, b[j + k].order});
        }
      }
    } else {
      // A set, both sides sorted: each element added or removed (a repeated
      // element counts as often as it stands).
      std::size_t x = i;
      std::size_t y = j;
      while (x < iEnd || y < jEnd) {
        // A merge of two sorted runs: old {p, q} against new {q, r} gives p removed and r added,
        // and the shared q is skipped.
        if (y == jEnd || (x < iEnd && a[x].value < b[y].value)) {
          out.push_back({Difference::Kind::Removed, where, a[x].value, "", a[x].order});
          ++x;
        } else if (x == iEnd || b[y].value < a[x].value) {
          out.push_back({Difference::Kind::Added, where, "", b[y].value, b[y].order});
          ++y;
        } else {
          ++x;
          ++y;
        }
      }
    }
    i = iEnd;
    j = jEnd;
  }
  // The stable sort puts added and changed facts first, in the new report's order, and removals
  // last, in the old report's order.
  std::stable_sort(out.begin(), out.end(), [](const Difference& x, const Difference& y) {
    const bool xGone = x.kind == Difference::Kind::Removed;
    const bool yGone = y.kind == Difference::Kind::Removed;
    return xGone != yGone ? yGone : x.order < y.order;
  });
  return out;
}

void AppendDifferences(const std::vector<Difference>& differences, std::string_view indent,
                       std::string& out) {
  for (const Difference& d : differences) {
    out += indent;
    switch (d.kind) {
      case Difference::Kind::Added:
        out += "+ " + d.where + ": " + d.after + "\n";
        break;
      case Difference::Kind::Removed:
        out += "- " + d.where + ": " + d.before + "\n";
        break;
      case Difference::Kind::Changed:
        out += "~ " + d.where + ": " + d.before + " -> " + d.after + "\n";
        break;
    }
  }
}

void AppendDifferenceJson(const Difference& d, std::string& out) {
  static const char* const kKinds[] = {"added", "removed", "changed"};
  out += "{\"change\":\"";
  // The kind's value indexes the names, so this list follows the order of Difference::Kind.
  out += kKinds[static_cast<int>(d.kind)];
  out += "\",\"where\":" + Quoted(d.where);
  // An added fact has no before and a removed one no after, so each object carries only the sides
  // it has.
  if (d.kind != Difference::Kind::Added) {
    out += ",\"before\":" + Quoted(d.before);
  }
  if (d.kind != Difference::Kind::Removed) {
    out += ",\"after\":" + Quoted(d.after);
  }
  out += '}';
}

std::uint64_t Fingerprint(const ReportFacts& facts) {
  // FNV-1a over the sorted facts, each part ended by a byte a text never holds.
  std::uint64_t hash = 1469598103934665603ULL;
  const auto add = [&hash](std::string_view text, unsigned char end) {
    hash = std::accumulate(text.begin(), text.end(), hash, [](std::uint64_t h, char c) {
      return (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    });
    // The end byte is 0 after where and 1 or 2 after the value, so a set element and a single
    // value with the same text hash differently.
    hash = (hash ^ end) * 1099511628211ULL;
  };
  for (const ComparedFact& fact : facts.facts) {
    add(fact.where, 0);
    add(fact.value, fact.element ? 2 : 1);
  }
  return hash;
}

}  // namespace reader

namespace reader {

namespace {

std::string Folded(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    // Only the ASCII capitals are folded; any other byte, such as part of a multibyte character,
    // stays as it is.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// The file's name without its folder, folded: a\b/PC-01.TXT is pc-01.txt.
std::string FileKey(const std::string& file) {
  const std::size_t slash = file.find_last_of("/\\");
  return Folded(slash == std::string::npos ? file : file.substr(slash + 1));
}

struct Pair {
  int old = -1;
  int now = -1;
  // Indexes into reports_ of each side, -1 where the pair has no report on that side.
  const char* byFile = nullptr;  // why matched by file name; nullptr: by machine name
};

std::string Shown(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppendSideJson(const char* key, const FleetReport* report, std::string& out) {
  // A side the pair lacks leaves no key at all in the JSON line.
  if (report == nullptr) {
    return;
  }
  out += ",\"";
  out += key;
  out += "\":{\"file\":" + Shown(report->file) + ",\"whole\":";
  out += report->notWhole.empty() ? "true" : "false";
  if (!report->notWhole.empty()) {
    out += ",\"check\":" + Shown(report->notWhole);
  }
  out += '}';
}

}  // namespace

FleetChanges::Outcome FleetChanges::Write(bool json, const ReadFacts& read, std::string& out,
                                          const std::function<void()>& flush) {
  // Machine names, folded, and how often each stands in each fleet.
  std::map<std::string, int> names[2];
  for (int side = 0; side < 2; ++side) {
    for (const FleetReport& report : reports_[side]) {
      if (!report.machine.empty()) {
        ++names[side][Folded(report.machine)];
      }
    }
  }
  // A name pairs reports only when it stands at most once in each fleet: with PC-01 twice among
  // the new reports, neither of them matches by name.
  const auto unique = [&names](const FleetReport& report) {
    if (report.machine.empty()) {
      return false;
    }
    const std::string key = Folded(report.machine);
    return names[0][key] <= 1 && names[1][key] <= 1;
  };
  // By machine name first, then the rest by file name.
  std::map<std::string, int> oldByName;
  std::map<std::string, int> oldByFile;
  for (int i = 0; i < static_cast<int>(reports_[kOld].size()); ++i) {
    const FleetReport& report = reports_[kOld][i];
    if (unique(report)) {
      oldByName.emplace(Folded(report.machine), i);
    }
  }
  std::vector<Pair> pairs;
  std::vector<bool> oldMatched(reports_[kOld].size(), false);
  std::vector<int> waiting;  // new reports not matched by machine name
  for (int j = 0; j < static_cast<int>(reports_[kNew].size()); ++j) {
    const FleetReport& report = reports_[kNew][j];
    const auto found = unique(report) ? oldByName.find(Folded(report.machine)) : oldByName.end();
    if (found != oldByName.end()) {
      oldMatched[found->second] = true;
      pairs.push_back({found->second, j, nullptr});
    } else {
      waiting.push_back(j);
      // Every new report gets its pair here, in the new fleet's order; pairs with old -1 may still
      // be matched by file name below.
      pairs.push_back({-1, j, nullptr});
    }
  }
  const auto missingOrRepeated = [&unique](const FleetReport& report) -> const char* {
    if (report.machine.empty()) {
      return "machine name missing";
    }
    return unique(report) ? nullptr : "machine name repeated";
  };
  for (int i = 0; i < static_cast<int>(reports_[kOld].size()); ++i) {
    if (!oldMatched[i]) {
      // emplace keeps the first old report of a file key, so a later one with the same file name
      // is never found by file.
      oldByFile.emplace(FileKey(reports_[kOld][i].file), i);
    }
  }
  for (Pair& pair : pairs) {
    if (pair.old >= 0) {
      continue;
    }
    const FleetReport& now = reports_[kNew][pair.now];
    const auto found = oldByFile.find(FileKey(now.file));
    // The oldMatched check stops a second new report with the same file name from claiming an old
    // report already paired.
    if (found == oldByFile.end() || oldMatched[found->second]) {
      continue;
    }
    const char* why = missingOrRepeated(now);
    if (why == nullptr) {
      why = missingOrRepeated(reports_[kOld][found->second]);
    }
    // A file-name match is kept only where a machine name is missing or repeated on one side; two
    // unique but different machine names stay apart as one added and one removed.
    if (why != nullptr) {
      oldMatched[found->second] = true;
      pair.old = found->second;
      pair.byFile = why;
    }
  }
  for (int i = 0; i < static_cast<int>(reports_[kOld].size()); ++i) {
    if (!oldMatched[i]) {
      // Old reports left unmatched come last, as removed machines.
      pairs.push_back({i, -1, nullptr});
    }
  }

  std::size_t unchanged = 0;
  std::size_t changed = 0;
  std::size_t added = 0;
  std::size_t removed = 0;
  std::size_t notWhole = 0;
  std::size_t notCompared = 0;
  const auto label = [](const FleetReport& report) {
    return report.machine.empty() ? FileKey(report.file) : report.machine;
  };
  // Text: the machines added and removed first, then each changed.
  if (!json) {
    for (const Pair& pair : pairs) {
      if (pair.old < 0 || pair.now < 0) {
        const FleetReport& report =
            pair.old < 0 ? reports_[kNew][pair.now] : reports_[kOld][pair.old];
        out += (pair.old < 0 ? "+ machine " : "- machine ") + label(report) + ": " + report.file +
               "\n";
        if (!report.notWhole.empty()) {
          out += "  ! " + report.notWhole + "\n";
        }
      }
    }
  }
  for (const Pair& pair : pairs) {
    const FleetReport* old = pair.old < 0 ? nullptr : &reports_[kOld][pair.old];
    const FleetReport* now = pair.now < 0 ? nullptr : &reports_[kNew][pair.now];
    // A pair is whole only when every report it has is whole; one cut side counts the pair in
    // notWhole.
    const bool whole =
        (old == nullptr || old->notWhole.empty()) && (now == nullptr || now->notWhole.empty());
    notWhole += whole ? 0 : 1;
    std::vector<Difference> differences;
    const char* state = nullptr;
    bool compared = true;  // false: a report of the pair could not be read again
    if (old == nullptr) {
      state = "added";
      ++added;
    } else if (now == nullptr) {
      state = "removed";
      ++removed;
    } else {
      // Equal fingerprints are taken as unchanged without reading either report again, so the
      // differences stay empty.
      if (old->fingerprint != now->fingerprint) {
        ReportFacts before;
        ReportFacts after;
        // The && skips reading the new report when the old one cannot be read, and either failure
        // marks the pair not compared.
        compared = read(*old, &before) && read(*now, &after);
        if (compared) {
          differences = Compare(before, after);
        }
      }
      if (!compared) {
        state = "not compared";
        ++notCompared;
      } else {
        state = differences.empty() ? "unchanged" : "changed";
        ++(differences.empty() ? unchanged : changed);
      }
    }
    if (json) {
      // A removed pair has no new report, so its label comes from the old one.
      out += "{\"machine\":" + Shown(label(now != nullptr ? *now : reports_[kOld][pair.old])) +
             ",\"state\":\"" + state + "\"";
      if (old != nullptr && now != nullptr) {
        out += ",\"matched_by\":";
        out += pair.byFile == nullptr ? "\"machine name\"" : "\"file name\"";
        if (pair.byFile != nullptr) {
          out += ",\"because\":\"" + std::string(pair.byFile) + "\"";
        }
      }
      AppendSideJson("old", old, out);
      AppendSideJson("new", now, out);
      out += ",\"changes\":[";
      for (std::size_t k = 0; k < differences.size(); ++k) {
        if (k > 0) {
          out += ',';
        }
        AppendDifferenceJson(differences[k], out);
      }
      out += "]}\n";
    } else if (old != nullptr && now != nullptr && (!differences.empty() || !whole || !compared)) {
      out += (differences.empty() ? "! machine " : "~ machine ") + label(*now) + ": " + old->file +
             " -> " + now->file;
      if (pair.byFile != nullptr) {
        out += " (matched by file name: " + std::string(pair.byFile) + ")";
      }
      if (!compared) {
        out += " (not compared: a report could not be read again)";
      }
      out += "\n";
      for (const FleetReport* report : {old, now}) {
        if (!report->notWhole.empty()) {
          out += "  ! " + report->notWhole + " (compared up to its cut)\n";
        }
      }
      AppendDifferences(differences, "  ", out);
    }
    // Called once per pair, so output can leave before the whole fleet is written.
    flush();
  }
  if (json) {
    out += "{\"unchanged\":" + std::to_string(unchanged) +
           ",\"changed\":" + std::to_string(changed) + ",\"added\":" + std::to_string(added) +
           ",\"removed\":" + std::to_string(removed) +
           ",\"not_whole\":" + std::to_string(notWhole) +
           ",\"not_compared\":" + std::to_string(notCompared) + "}\n";
  } else {
    out += "unchanged " + std::to_string(unchanged) + ", changed " + std::to_string(changed) +
           ", added " + std::to_string(added) + ", removed " + std::to_string(removed) +
           ", not whole " + std::to_string(notWhole);
    if (notCompared > 0) {
      out += ", not compared " + std::to_string(notCompared);
    }
    out += "\n";
  }
  // Not compared outranks every other result: the return is kNotCompared even when changes were
  // also found.
  if (notCompared > 0) {
    return kNotCompared;
  }
  return changed + added + removed + notWhole > 0 ? kChanged : kNothingChanged;
}

}  // namespace reader
