/*
 * Flattens loaded reports into sorted lists of facts keyed by place (section, drive letter, key),
 * compares two such lists, and renders or hashes the result. FactsOf takes optional file
 * properties, then the facts of each section's first occurrence, numbering failed host steps as
 * elements of one list. It also records which sections are whole, so Compare can tell a missing
 * fact from one that was merely cut off. Compare merges both lists place by place: single values
 * are paired in order and list elements are matched as sorted multisets. It then moves removals
 * last, keeping report order otherwise. AppendDifferences and WriteDifference print the
 * differences as text or JSON.
 */
#include "reader/outputs/differences.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <tuple>

#include "reader/outputs/json.h"

namespace reader {

namespace {

// The file's own properties stand in a section of this key.
constexpr const char* kFileSection = "file";
constexpr const char* kLineEndsKey = "line_ends";
constexpr const char* kNotesKey = "notes";

// Places order by section text, then letter, with 0 (no drive) first, then key. Less and Compare
// both rely on this being the facts' sort order.
int ComparePlaces(const Place& a, const Place& b) {
  if (const int c = std::strcmp(a.section, b.section); c != 0) {
    return c;
  }
  if (a.letter != b.letter) {
    return a.letter < b.letter ? -1 : 1;
  }
  return std::strcmp(a.key, b.key);
}

bool SamePlace(const Place& a, const Place& b) {
  return ComparePlaces(a, b) == 0;
}

// Used both to sort one place's facts and to match list elements in Compare. Two elements
// therefore match only when text, type and null reason (null counted as empty) all agree.
bool ValueLess(const Value& a, const Value& b) {
  const auto reason = [](const Value& v) { return v.nullReason != nullptr ? v.nullReason : ""; };
  return std::forward_as_tuple(a.text, a.type, std::string_view(reason(a))) <
         std::forward_as_tuple(b.text, b.type, std::string_view(reason(b)));
}

// Sorting by place and then value keeps a place's facts contiguous and its list elements sorted,
// which Compare's set walk needs.
bool Less(const ComparedFact& a, const ComparedFact& b) {
  const int c = ComparePlaces(a.place, b.place);
  return c != 0 ? c < 0 : ValueLess(a.value, b.value);
}

// Whether a fact that one report lacks is missing from it: always in a
// whole report, and in one that is not whole only where its section is all
// there.
bool Lacks(const ReportFacts& report, const Place& place) {
  if (report.whole) {
    return true;
  }
  // binary_search needs wholeSections sorted; FactsOf sorts it before returning. Entries are
  // (section key, letter) pairs in the same form FactsOf stores.
  return std::binary_search(report.wholeSections.begin(), report.wholeSections.end(),
                            std::make_pair(std::string(place.section), place.letter));
}

}  // namespace

ReportFacts FactsOf(const LoadedReport& report, const FactOptions& options) {
  ReportFacts out;
  const Verdict& verdict = report.verdict;
  out.whole = verdict.IsWhole();
  // A report that was not read keeps only its status text in unread and has no facts. Its whole
  // flag still comes from the verdict.
  if (!report.isReport) {
    out.unread = StatusText(verdict);
    return out;
  }
  const Document& doc = report.doc;
  if (options.withFiles) {
    // File properties sit under the file section with letter 0: line_ends once, and each file note
    // as a list element indexed from 0. That section is always listed as whole.
    const Place lineEnds{kFileSection, 0, kLineEndsKey};
    out.facts.push_back({lineEnds, {FactType::String, LineEndsName(doc.lineEnds), nullptr}});
    std::int32_t index = 0;
    for (const Note& note : verdict.notes) {
      if (IsFileNote(note)) {
        out.facts.push_back(
            {{kFileSection, 0, kNotesKey}, {FactType::String, Words(note), nullptr}, index++});
      }
    }
    out.wholeSections.emplace_back(kFileSection, 0);
  }
  // A section counts the first time it stands (a drive: its letter); the
  // failed host steps all count, each an element of one list.
  std::vector<bool> counts(doc.sections.size(), false);
  std::vector<std::int32_t> occurrence(doc.sections.size(), 0);
  std::vector<std::pair<SectionKind, char>> seen;
  std::int32_t failures = 0;
  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    // The pair of kind and drive letter identifies a section. A second block for drive C is
    // therefore skipped, while the first C and the first D blocks both count.
    const auto id = std::make_pair(section.kind, doc.Letter(section));
    const bool manyOfKind = section.kind == SectionKind::HostError;
    // Host error sections are numbered 0, 1, 2 in order of appearance. That number later becomes
    // their facts' index, so they compare as elements of one list.
    if (manyOfKind) {
      occurrence[s] = failures++;
    }
    if (!manyOfKind && std::find(seen.begin(), seen.end(), id) != seen.end()) {
      continue;
    }
    seen.push_back(id);
    counts[s] = true;
    // Only counted sections that are not partial are whole. A fact absent from a partial section
    // is then neither added nor removed.
    if (!IsPartial(verdict, s)) {
      out.wholeSections.emplace_back(SectionKey(section.kind), id.second);
    }
  }
  for (const Fact& fact : report.Facts()) {
    // Facts of repeated sections are dropped, and so are volatile facts unless withVolatile asks
    // for them.
    if (!counts[fact.section] || (fact.isVolatile && !options.withVolatile)) {
      continue;
    }
    const bool machineName =
        fact.kind == SectionKind::WindowsNetwork && std::strcmp(fact.key, "machine_name") == 0;
    // The last non-null machine_name among counted facts wins.
    if (machineName && !fact.IsNull()) {
      out.machine = fact.value;
    }
    ComparedFact compared;
    compared.place = {fact.SectionKeyName(), fact.letter, fact.key};
    compared.value = {fact.type, fact.value, fact.nullReason};
    compared.index = fact.kind == SectionKind::HostError ? occurrence[fact.section] : fact.index;
    out.facts.push_back(std::move(compared));
  }
  // order records each fact's position before sorting, so differences can later be listed in
  // report order rather than in sorted order.
  for (std::size_t k = 0; k < out.facts.size(); ++k) {
    out.facts[k].order = static_cast<std::uint32_t>(k);
  }
  std::sort(out.facts.begin(), out.facts.end(), Less);
  std::sort(out.wholeSections.begin(), out.wholeSections.end());
  return out;
}

// Both lists must be sorted by Less, as FactsOf leaves them. The loop consumes one place's run
// from each side per pass.
std::vector<Difference> Compare(const ReportFacts& old, const ReportFacts& now) {
  std::vector<Difference> out;
  const auto& a = old.facts;
  const auto& b = now.facts;
  const auto added = [&out](const ComparedFact& f) {
    Difference d{Difference::Kind::Added, f.place, f.index, Value(), f.value, f.order};
    out.push_back(std::move(d));
  };
  const auto removed = [&out](const ComparedFact& f) {
    Difference d{Difference::Kind::Removed, f.place, f.index, f.value, Value(), f.order};
    out.push_back(std::move(d));
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    // The run of facts at the next place, on both sides.
    const Place& place =
        j == b.size() || (i < a.size() && ComparePlaces(a[i].place, b[j].place) < 0) ? a[i].place
                                                                                     : b[j].place;
    std::size_t iEnd = i;
    while (iEnd < a.size() && SamePlace(a[iEnd].place, place)) {
      ++iEnd;
    }
    std::size_t jEnd = j;
    while (jEnd < b.size() && SamePlace(b[jEnd].place, place)) {
      ++jEnd;
    }
    // A run counts as a list when either side's first fact has an index.
    const bool element = (iEnd > i && a[i].index >= 0) || (jEnd > j && b[j].index >= 0);
    // A place missing on one side counts as added or removed only when that side's section is
    // whole. Otherwise the gap is put down to a cut-off report and nothing is written.
    if (i == iEnd) {
      if (Lacks(old, place)) {
        std::for_each(b.begin() + static_cast<std::ptrdiff_t>(j),
                      b.begin() + static_cast<std::ptrdiff_t>(jEnd), added);
      }
    } else if (j == jEnd) {
      if (Lacks(now, place)) {
        std::for_each(a.begin() + static_cast<std::ptrdiff_t>(i),
                      a.begin() + static_cast<std::ptrdiff_t>(iEnd), removed);
      }
    } else if (!element) {
      // One value a side (a second is a repeated line: compared in order).
      for (std::size_t k = 0; k < std::max(iEnd - i, jEnd - j); ++k) {
        if (i + k >= iEnd) {
          added(b[j + k]);
        } else if (j + k >= jEnd) {
          removed(a[i + k]);
        } else if (a[i + k].value != b[j + k].value) {
          out.push_back({Difference::Kind::Changed, place, -1, a[i + k].value, b[j + k].value,
                         b[j + k].order});
        }
      }
    } else {
      // A set, both sides sorted: each element added or removed (a repeated
      // element counts as often as it stands).
      std::size_t x = i;
      std::size_t y = j;
      // Equal values cancel in pairs. Old {a, a, b} against new {a, c} cancels one a, removes a
      // and b, and adds c.
      while (x < iEnd || y < jEnd) {
        if (y == jEnd || (x < iEnd && ValueLess(a[x].value, b[y].value))) {
          removed(a[x++]);
        } else if (x == iEnd || ValueLess(b[y].value, a[x].value)) {
          added(b[y++]);
        } else {
          ++x;
          ++y;
        }
      }
    }
    i = iEnd;
    j = jEnd;
  }
  // Removals go last. Within each group differences follow their recorded order, and the stable
  // sort keeps equal orders in merge order.
  std::stable_sort(out.begin(), out.end(), [](const Difference& x, const Difference& y) {
    const bool xGone = x.kind == Difference::Kind::Removed;
    const bool yGone = y.kind == Difference::Kind::Removed;
    return xGone != yGone ? yGone : x.order < y.order;
  });
  return out;
}

// Section s, letter C and key k give "s C: / k"; with no letter, "s / k".
std::string PlaceText(const Place& place) {
  std::string text = place.section;
  if (place.letter != 0) {
    text += ' ';
    text += place.letter;
    text += ':';
  }
  text += " / ";
  text += place.key;
  return text;
}

std::string ValueText(const Value& value) {
  // A null value shows its reason, a string is quoted and escaped as JSON, and any other type
  // shows its text unchanged.
  if (value.nullReason != nullptr) {
    return std::string("null (") + value.nullReason + ")";
  }
  if (value.type == FactType::String) {
    std::string quoted;
    AppendJsonString(value.text, quoted);
    return quoted;
  }
  return value.text;
}

void AppendDifferences(const std::vector<Difference>& differences, std::string_view indent,
                       std::string& out) {
  // One line per difference after indent: "+" for added, "-" for removed, "~" for a change from
  // before to after.
  for (const Difference& d : differences) {
    out += indent;
    switch (d.kind) {
      case Difference::Kind::Added:
        out += "+ " + PlaceText(d.place) + ": " + ValueText(d.after) + "\n";
        break;
      case Difference::Kind::Removed:
        out += "- " + PlaceText(d.place) + ": " + ValueText(d.before) + "\n";
        break;
      case Difference::Kind::Changed:
        out += "~ " + PlaceText(d.place) + ": " + ValueText(d.before) + " -> " +
               ValueText(d.after) + "\n";
        break;
    }
  }
}

void WriteDifference(JsonWriter& w, const Difference& d) {
  // Indexed by the Kind value, so the strings' order must match Kind's numbering.
  static const char* const kKinds[] = {"added", "removed", "changed"};
  w.BeginObject();
  w.Key("change").String(kKinds[static_cast<int>(d.kind)]);
  w.Key("section").String(d.place.section);
  if (d.place.letter != 0) {
    w.Key("letter").String(std::string(1, d.place.letter));
  }
  w.Key("key").String(d.place.key);
  if (d.index >= 0) {
    w.Key("index").Integer(d.index);
  }
  const bool hasBefore = d.kind != Difference::Kind::Added;
  const bool hasAfter = d.kind != Difference::Kind::Removed;
  if (hasBefore) {
    w.Key("before");
    WriteFactValue(w, d.before.type, d.before.text, d.before.nullReason != nullptr);
  }
  if (hasAfter) {
    w.Key("after");
    WriteFactValue(w, d.after.type, d.after.text, d.after.nullReason != nullptr);
  }
  // WriteFactValue receives only whether a value is null, so the reasons are written in their own
  // object, one entry per null side.
  const bool nullBefore = hasBefore && d.before.nullReason != nullptr;
  const bool nullAfter = hasAfter && d.after.nullReason != nullptr;
  if (nullBefore || nullAfter) {
    w.Key("null_reasons").BeginObject();
    if (nullBefore) {
      w.Key("before").String(d.before.nullReason);
    }
    if (nullAfter) {
      w.Key("after").String(d.after.nullReason);
    }
    w.EndObject();
  }
  w.EndObject();
}

std::uint64_t Fingerprint(const ReportFacts& facts) {
  // FNV-1a over the sorted facts, each part ended by a byte a text never holds.
  std::uint64_t hash = 1469598103934665603ULL;
  const auto add = [&hash](std::string_view text, unsigned char end) {
    hash = std::accumulate(text.begin(), text.end(), hash, [](std::uint64_t h, char c) {
      return (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    });
    hash = (hash ^ end) * 1099511628211ULL;
  };
  // The end bytes keep parts apart: 3 after the unread text, 0 after section, letter and key, 4
  // plus the type after a value, and 1 or 2 after the null reason depending on whether the fact is
  // a list element. Text shifted between parts, a changed type, or a gained index therefore
  // changes the hash.
  add(facts.unread, 3);
  for (const ComparedFact& fact : facts.facts) {
    add(fact.place.section, 0);
    add(std::string_view(&fact.place.letter, fact.place.letter != 0 ? 1 : 0), 0);
    add(fact.place.key, 0);
    add(fact.value.text, static_cast<unsigned char>(4 + static_cast<int>(fact.value.type)));
    add(fact.value.nullReason != nullptr ? fact.value.nullReason : "", fact.index >= 0 ? 2 : 1);
  }
  return hash;
}

}  // namespace reader
