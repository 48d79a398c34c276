/*
 * Turns a parsed report into a flat list of typed facts and answers questions about them. Facts
 * walks each section's items, reads each matched line by its template's role and value type, and
 * numbers flags, errors and addresses from 0 within each section. When a verdict is given and the
 * section is not partial, it also adds a null fact for each omissible detail line that gave none.
 * FactKeys lists the keys the report table can give, UnrecognisedRuns gathers the lines not
 * understood, and LineText builds a line's variable text back from its facts. Decimal is the one
 * reader of integer text that all of them share.
 */
#include "reader/parse/facts.h"

#include <algorithm>
#include <cstring>

namespace reader {

// Reads the digits of text and skips every other character, so "1,234" gives 1234. A '-' anywhere
// makes the result negative, so "12-3" gives -123. Empty text gives 0.
long long Decimal(std::string_view text) {
  long long value = 0;
  bool negative = false;
  for (const char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9' && value < 100000000000000000LL) {
      value = value * 10 + (c - '0');
    }
  }
  return negative ? -value : value;
}

const char* ListKey(Role role) {
  return role == Role::Flag ? "flags" : "errors";
}

long long Fact::Integer(long long fallback) const {
  return IsNull() || type != FactType::Integer ? fallback : Decimal(value);
}

// The value as a count of hundredths, for instance "12.34" gives 1234. Any other shape gives the
// fallback.
long long Fact::Hundredths(long long fallback) const {
  if (IsNull() || type != FactType::Number) {
    return fallback;
  }
  const std::size_t point = value.find('.');
  // Exactly two characters must follow the point, so "1.5" and "1.500" give the fallback.
  if (point == std::string::npos || value.size() - point != 3) {
    return fallback;
  }
  const long long whole = Decimal(std::string_view(value).substr(0, point));
  const long long cents = Decimal(std::string_view(value).substr(point + 1));
  // The sign is read from the text, not from whole, because "-0.50" has a whole of 0. For "-1.05",
  // whole is already -1, so the result is -100 - 5 = -105.
  return !value.empty() && value[0] == '-' ? whole * 100 - cents : whole * 100 + cents;
}

namespace {

// The type of the values of a line of type v.
FactType TypeOf(ValueType v) {
  switch (v) {
    case ValueType::Int:
    case ValueType::KbMb:
    case ValueType::Pair:
    case ValueType::UpTime:
      return FactType::Integer;
    case ValueType::Verdict:
      return FactType::Boolean;
    case ValueType::None:
    case ValueType::Text:
    case ValueType::GbMb:  // per hole below
    case ValueType::Version:
    case ValueType::Serial:
    case ValueType::Letter:
      break;
  }
  return FactType::String;
}

// The first hole of a GbMb line is a number and its second an integer. A line with no holes is a
// string when it has yes text, and a boolean otherwise.
FactType HoleType(const Template& t, int hole) {
  if (t.type == ValueType::GbMb) {
    return hole == 0 ? FactType::Number : FactType::Integer;
  }
  if (t.type == ValueType::None) {
    return t.yes != nullptr ? FactType::String : FactType::Boolean;
  }
  return TypeOf(t.type);
}

// Keys fill t.keys from the front, with at most 5, and the first nullptr ends them.
int KeyCount(const Template& t) {
  int n = 0;
  while (n < 5 && t.keys[n] != nullptr) {
    ++n;
  }
  return n;
}

}  // namespace

const char* FactTypeName(FactType type) {
  switch (type) {
    case FactType::String:
      return "string";
    case FactType::Integer:
      return "integer";
    case FactType::Number:
      return "number";
    case FactType::Boolean:
      return "boolean";
  }
  return "";
}

// The facts of every section in section order. Each fact records the item it came from, or kNoItem
// when the line was left out.
std::vector<Fact> Facts(const Document& doc, const CodePage& page, const Verdict* verdict) {
  std::vector<Fact> facts;
  // One item can give several facts (up to five for an UpTime line), so the reserve is only a
  // starting size.
  facts.reserve(doc.items.size() + 16);
  const auto& templates = doc.table->Lines();
  for (std::uint32_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    Fact base;
    base.section = s;
    base.kind = section.kind;
    std::int32_t flags = 0;
    std::int32_t addresses = 0;
    std::int32_t errors = 0;
    // Where this section's facts begin. The left-out check below searches only from here, so a key
    // found in another section does not count.
    const std::size_t first = facts.size();
    std::uint32_t at = 0;  // the item
    auto add = [&](const char* key, FactType type, bool isVolatile, std::string value,
                   const char* nullReason = nullptr, std::int32_t index = -1) {
      Fact& f = facts.emplace_back();
      f.section = s;
      f.kind = section.kind;
      f.letter = base.letter;
      f.item = at;
      f.key = key;
      f.type = type;
      f.isVolatile = isVolatile;
      f.nullReason = nullReason;
      f.value = std::move(value);
      f.index = index;
    };
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      // Blank, unrecognised and rest items have no template and give no facts.
      if (item.tmpl >= templates.size()) {
        continue;
      }
      at = i;
      const Template& t = templates[item.tmpl];
      auto text = [&](int h) { return doc.Text(item.holes[h]); };
      switch (t.role) {
        case Role::Heading:
          // A drive's letter and type, a failed host step, a host's name.
          if (t.type == ValueType::Letter) {
            // base.letter is set before the two adds, so the heading's own facts carry the letter,
            // and so do all later facts of the section.
            base.letter = doc.Letter(section);
            add(t.keys[0], FactType::String, false, std::string(text(0)));
            add(t.keys[1], FactType::String, false, t.label);
          } else if (t.type == ValueType::None && t.keys[0] != nullptr) {
            add(t.keys[0], FactType::String, false, t.label);
          } else if (item.holeCount == 1) {
            add(t.keys[0], FactType::String, false, page.Decode(text(0)));
          }
          break;
        case Role::Flag:
          add(ListKey(t.role), FactType::String, false, t.label, nullptr, flags++);
          break;
        case Role::Failure:
          add(ListKey(t.role), FactType::String, false, t.label, nullptr, errors++);
          break;
        case Role::Address:
          // An address takes its value from the second hole, under the second key.
          add(t.keys[1], FactType::String, false, page.Decode(text(1)), nullptr, addresses++);
          break;
        case Role::Marker:
          break;
        case Role::Fact:
          switch (t.type) {
            case ValueType::None:
              // The line's presence is the value: its yes text, or "true" when it has none.
              add(t.keys[0], HoleType(t, 0), t.isVolatile, t.yes != nullptr ? t.yes : "true");
              break;
            case ValueType::Verdict:
              // A verdict left open has no hole. It gives a null boolean with the reason "open".
              if (item.holeCount == 0) {
                add(t.keys[0], FactType::Boolean, t.isVolatile, "", "open");
              } else {
                add(t.keys[0], FactType::Boolean, t.isVolatile,
                    text(0) == t.yes ? "true" : "false");
              }
              break;
            case ValueType::Text:
              // The na text gives a null value. The type is integer when the line is naOnly. The
              // reason is the na text itself, or "empty" when that text is empty.
              if (t.na != nullptr && text(0) == t.na) {
                add(t.keys[0], t.naOnly ? FactType::Integer : FactType::String, t.isVolatile, "",
                    t.na[0] != '\0' ? t.na : "empty");
              } else {
                add(t.keys[0], FactType::String, t.isVolatile, page.Decode(text(0)));
              }
              break;
            case ValueType::Version:
              add(t.keys[0], FactType::String, t.isVolatile,
                  std::string(text(0)) + "." + std::string(text(1)));
              break;
            case ValueType::Serial:
              add(t.keys[0], FactType::String, t.isVolatile,
                  std::string(text(0)) + "-" + std::string(text(1)));
              break;
            case ValueType::UpTime: {
              long long total = 0;
              for (int h = 0; h < 4; ++h) {
                add(t.keys[h], FactType::Integer, t.isVolatile, std::string(text(h)));
              }
              // The four holes combine as days, hours, minutes and seconds. For instance 1, 2, 3,
              // 4 gives ((1*24+2)*60+3)*60+4 = 93784.
              total = ((Decimal(text(0)) * 24 + Decimal(text(1))) * 60 + Decimal(text(2))) * 60 +
                      Decimal(text(3));
              add(t.keys[4], FactType::Integer, t.isVolatile, std::to_string(total));
              break;
            }
            case ValueType::Int:
            case ValueType::KbMb:
            case ValueType::GbMb:
            case ValueType::Pair:
            case ValueType::Letter:
              // Both bounds apply, so a hole without a key gives no fact.
              for (int h = 0; h < item.holeCount && h < KeyCount(t); ++h) {
                add(t.keys[h], HoleType(t, h), t.isVolatile, std::string(text(h)));
              }
              break;
          }
          break;
      }
    }
    if (verdict != nullptr && !IsPartial(*verdict, s)) {
      // Only omissible detail lines are checked, and only by their first key.
      for (const std::uint16_t d : doc.table->Details(section.kind)) {
        const Template& t = templates[d];
        if (!t.omissible) {
          continue;
        }
        const bool present =
            std::any_of(facts.begin() + static_cast<std::ptrdiff_t>(first), facts.end(),
                        [&](const Fact& f) { return std::strcmp(f.key, t.keys[0]) == 0; });
        if (!present) {
          at = kNoItem;
          add(t.keys[0], HoleType(t, 0), t.isVolatile, "", "left out");
        }
      }
    }
  }
  return facts;
}

const Fact* FindFact(const std::vector<Fact>& facts, std::string_view section, std::string_view key,
                     char letter) {
  const auto found = std::find_if(facts.begin(), facts.end(), [&](const Fact& f) {
    // Letter 0 matches a fact of any letter. The first match in list order wins.
    return f.key == key && section == SectionKey(f.kind) && (letter == 0 || f.letter == letter);
  });
  return found != facts.end() ? &*found : nullptr;
}

const std::string* FactValue(const std::vector<Fact>& facts, std::string_view section,
                             std::string_view key, char letter) {
  const Fact* f = FindFact(facts, section, key, letter);
  // A null fact gives nullptr, just as a missing one does.
  return f != nullptr && !f->IsNull() ? &f->value : nullptr;
}

// Built from ReportTable rather than any document's table. Each section kind and key appears once:
// the first template that names it supplies its type and label.
std::vector<KeyInfo> FactKeys() {
  std::vector<KeyInfo> keys;
  auto add = [&keys](const KeyInfo& info) {
    const bool known = std::any_of(keys.begin(), keys.end(), [&](const KeyInfo& k) {
      return k.kind == info.kind && std::strcmp(k.key, info.key) == 0;
    });
    if (!known) {
      keys.push_back(info);
    }
  };
  const TemplateTable& table = ReportTable();
  // A list's label: the marker line that opens it, or its lines' own.
  const auto listLabel = [&table](const Template& t) {
    const auto& details = table.Details(t.section);
    // The first marker in the section's detail order that sits in a slot before the line's own.
    const auto marker = std::find_if(details.begin(), details.end(), [&](std::uint16_t d) {
      return table.Line(d).role == Role::Marker && table.Line(d).slot < t.slot;
    });
    return marker != details.end() ? table.Line(*marker).label : t.label;
  };
  for (const Template& t : table.Lines()) {
    switch (t.role) {
      case Role::Heading:
        if (t.type == ValueType::Letter) {
          // A letter heading gives two keys. The first is described by the pattern and the second
          // by the label.
          add({t.section, t.keys[0], FactType::String, false, false, t.pattern});
          add({t.section, t.keys[1], FactType::String, false, false, t.label});
        } else if (t.keys[0] != nullptr) {
          add({t.section, t.keys[0], FactType::String, false, false,
               t.type == ValueType::None ? t.label : t.pattern});
        }
        break;
      case Role::Flag:
      case Role::Failure:
        // Flags and failures share one list key per role, and list keys are added with their
        // second flag set.
        add({t.section, ListKey(t.role), FactType::String, false, true, listLabel(t)});
        break;
      case Role::Address:
        add({t.section, t.keys[1], FactType::String, false, true, listLabel(t)});
        break;
      case Role::Marker:
        break;
      case Role::Fact:
        for (int h = 0; h < KeyCount(t); ++h) {
          add({t.section, t.keys[h], HoleType(t, h), t.isVolatile, false, t.label});
        }
        break;
    }
  }
  return keys;
}

// With maxBytes at 0, each run keeps its raw bytes, line ends included. With maxBytes above 0, the
// line ends are dropped and the text is cut to maxBytes.
std::vector<Unrecognised> UnrecognisedRuns(const Document& doc, const CodePage& page,
                                           std::size_t maxBytes, bool withRest) {
  std::vector<Unrecognised> runs;
  for (std::uint32_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kUnrecognised || (withRest && item.tmpl == kRest)) {
        std::string_view raw = doc.Raw(item);
        if (maxBytes > 0) {
          // Shown as lines: without the line end that closes them.
          while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) {
            raw.remove_suffix(1);
          }
        }
        Unrecognised run;
        run.line = item.line;
        run.item = i;
        run.section = s;
        // The size after the line ends are dropped but before the cut, so it can exceed the length
        // of the text shown.
        run.bytes = static_cast<std::uint32_t>(raw.size());
        run.afterReport = item.tmpl == kRest;
        page.Decode(maxBytes > 0 ? raw.substr(0, maxBytes) : raw, run.text);
        runs.push_back(std::move(run));
      }
    }
  }
  return runs;
}

std::vector<const char*> SectionLists(const Document& doc, std::size_t s) {
  std::vector<const char*> lists;
  const Section& section = doc.sections[s];
  const TemplateTable& table = *doc.table;
  const auto& details = table.Details(section.kind);
  const auto has = [&](Role role) {
    return std::find_if(details.begin(), details.end(),
                        [&](std::uint16_t d) { return table.Line(d).role == role; });
  };
  // The address list comes first, and only if the section's kind has an address line.
  if (const auto address = has(Role::Address); address != details.end()) {
    lists.push_back(table.Line(*address).keys[1]);
  }
  for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
    const Template* t = doc.TemplateOf(doc.items[i]);
    // One flag list is added for each marker item in the section, provided the kind has flag
    // lines.
    if (t != nullptr && t->role == Role::Marker && has(Role::Flag) != details.end()) {
      lists.push_back(ListKey(Role::Flag));
    }
  }
  return lists;
}

std::string LineText(const Template& line, const Fact* first, std::size_t count) {
  if (line.type == ValueType::Verdict) {
    // With no facts, or any value but "true", the line shows the no text.
    std::string_view text = count > 0 && first->value == "true" ? line.yes : line.no;
    while (!text.empty() && text.back() == ' ') {
      text.remove_suffix(1);
    }
    return std::string(text);
  }
  if (line.type == ValueType::None) {
    return line.yes != nullptr ? line.yes : "yes";
  }
  // The pattern from its first hole on, each hole filled with a fact; the
  // blanks that close the line dropped. A value of two holes given as one
  // fact (a serial number, a version) stands for them both.
  const char* p = std::strchr(line.pattern, '%');
  std::size_t holes = 0;
  for (const char* c = p; c != nullptr && *c != '\0'; ++c) {
    holes += *c == '%' ? 1 : 0;
  }
  if (p == nullptr || count == 0) {
    return std::string();
  }
  // Fewer facts than holes means that one joined fact, such as "1.2" for a version, stands for the
  // whole value.
  if (count < holes) {
    return first->value;
  }
  // A single hole followed only by its format character and blanks is the fact's value alone.
  if (holes == 1 && p[1] != '\0' && p[2 + std::strspn(p + 2, " ")] == '\0') {
    return first->value;  // the hole and the blanks that close the line
  }
  std::string out;
  std::size_t h = 0;
  std::size_t literal = 0;  // where the literal text after the last hole starts
  for (; *p != '\0'; ++p) {
    // Each '%' and the character after it are replaced by the next fact. For instance "%s.%s  "
    // with "1" and "2" gives "1.2".
    if (*p == '%' && p[1] != '\0') {
      out += first[h++].value;
      ++p;
      literal = out.size();
    } else {
      out += *p;
    }
  }
  // Only blanks after the last filled hole are trimmed, so a value's own trailing blanks stay.
  while (out.size() > literal && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

}  // namespace reader
