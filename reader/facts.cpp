/*
 * Flattens a parsed Document into Facts, section by section. Each item's template decides, by its
 * role and value type, which keys it adds and with what type and value; list roles number their
 * entries within the section. With a verdict, a section that is not marked partial also gets a
 * null "left out" fact for each omissible key that none of its items gave. FindFact and FactValue
 * look facts up by section key, key and drive letter. FactKeys lists every key the templates can
 * give, once per section kind.
 */
#include "reader/facts.h"

#include <algorithm>
#include <cstring>

namespace reader {

// Reads every digit of text in order and skips everything else. A '-' anywhere makes the result
// negative, so "12-3" gives -123 and "1,234" gives 1234.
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

FactType HoleType(const Template& t, int hole) {
  // GbMb's first hole is a number and its others are integers.
  if (t.type == ValueType::GbMb) {
    return hole == 0 ? FactType::Number : FactType::Integer;
  }
  if (t.type == ValueType::None) {
    // A template with no value gives its yes text as a string, or else a boolean.
    return t.yes != nullptr ? FactType::String : FactType::Boolean;
  }
  return TypeOf(t.type);
}

int KeyCount(const Template& t) {
  int n = 0;
  // keys holds at most five entries, and a null entry ends the list sooner.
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

std::vector<Fact> Facts(const Document& doc, const CodePage& page, const Verdict* verdict) {
  std::vector<Fact> facts;
  // Slack past the item count, since some items give several facts (an UpTime gives five).
  facts.reserve(doc.items.size() + 16);
  const auto& templates = Templates();
  for (std::uint32_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    // base carries the section's index and kind into every fact added after it, and also the
    // letter once a drive heading sets it.
    Fact base;
    base.section = s;
    base.kind = section.kind;
    std::int32_t flags = 0;
    std::int32_t addresses = 0;
    std::int32_t errors = 0;
    // Marks where this section's facts begin, so the omissible check looks at them alone.
    const std::size_t first = facts.size();
    auto add = [&](const char* key, FactType type, bool isVolatile, std::string value,
                   const char* nullReason = nullptr, std::int32_t index = -1) {
      Fact f = base;
      f.key = key;
      f.type = type;
      f.isVolatile = isVolatile;
      f.nullReason = nullReason;
      f.value = std::move(value);
      f.index = index;
      facts.push_back(std::move(f));
    };
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      // An item with no known template gives no fact.
      if (item.tmpl >= templates.size()) {
        continue;
      }
      const Template& t = templates[item.tmpl];
      auto text = [&](int h) { return doc.Text(item.holes[h]); };
      switch (t.role) {
        case Role::Heading:
          if (section.kind == SectionKind::Drive) {
            // Setting the letter on base tags this fact and every later fact of the drive section;
            // facts added before the heading have none.
            base.letter = text(0)[0];
            add("letter", FactType::String, false, std::string(text(0)));
            add("type", FactType::String, false, t.label);
          } else if (section.kind == SectionKind::HostError) {
            add("failure", FactType::String, false, t.label);
          } else if (item.holeCount == 1) {
            // Host names, addresses and Text values are decoded from the code page; the other
            // values keep the report's bytes.
            add("host", FactType::String, false, page.Decode(text(0)));
          }
          break;
        case Role::Flag:
          // The post-increment numbers a section's flags 0, 1, 2, ... in the order they appear;
          // errors and addresses do the same.
          add("flags", FactType::String, false, t.label, nullptr, flags++);
          break;
        case Role::Failure:
          add("errors", FactType::String, false, t.label, nullptr, errors++);
          break;
        case Role::Address:
          add("addresses", FactType::String, false, page.Decode(text(1)), nullptr, addresses++);
          break;
        case Role::Marker:
          break;
        case Role::Fact:
          switch (t.type) {
            case ValueType::None:
              add(t.keys[0], HoleType(t, 0), t.isVolatile, t.yes != nullptr ? t.yes : "true");
              break;
            case ValueType::Verdict:
              if (item.holeCount == 0) {
                // A verdict line without a value gives a null fact whose reason is "open".
                add(t.keys[0], FactType::Boolean, t.isVolatile, "", "open");
              } else {
                // Only text equal to yes is true; any other text is false.
                add(t.keys[0], FactType::Boolean, t.isVolatile,
                    text(0) == t.yes ? "true" : "false");
              }
              break;
            case ValueType::Text:
              if (t.na != nullptr && text(0) == t.na) {
                // The na text gives a null value whose reason is that text, or "empty" when na is
                // empty. naOnly makes the key an integer one.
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
              // Holes that read 1, 2, 3 and 4 give ((1 * 24 + 2) * 60 + 3) * 60 + 4 = 93784 under
              // key 4.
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
              // Stops at the fewer of holes and keys, so extra holes give nothing.
              for (int h = 0; h < item.holeCount && h < KeyCount(t); ++h) {
                add(t.keys[h], HoleType(t, h), t.isVolatile, std::string(text(h)));
              }
              break;
          }
          break;
      }
    }
    // Omissible keys are filled in only when there is a verdict, and never for a section it marks
    // partial.
    if (verdict != nullptr && !IsPartial(*verdict, s)) {
      for (const Template& t : templates) {
        if (!t.omissible || t.section != section.kind) {
          continue;
        }
        // Matched by the template's first key, among this section's facts only.
        const bool present =
            std::any_of(facts.begin() + static_cast<std::ptrdiff_t>(first), facts.end(),
                        [&](const Fact& f) { return std::strcmp(f.key, t.keys[0]) == 0; });
        if (!present) {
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
    // The first match wins, and letter 0 matches a fact of any drive or of none.
    return f.key == key && section == SectionKey(f.kind) && (letter == 0 || f.letter == letter);
  });
  return found != facts.end() ? &*found : nullptr;
}

const std::string* FactValue(const std::vector<Fact>& facts, std::string_view section,
                             std::string_view key, char letter) {
  const Fact* f = FindFact(facts, section, key, letter);
  // A null fact reads as absent, just like a missing one.
  return f != nullptr && !f->IsNull() ? &f->value : nullptr;
}

std::vector<KeyInfo> FactKeys() {
  std::vector<KeyInfo> keys;
  // Keys are unique per section kind; the first template that gives one sets its type and text.
  auto add = [&keys](const KeyInfo& info) {
    const bool known = std::any_of(keys.begin(), keys.end(), [&](const KeyInfo& k) {
      return k.kind == info.kind && std::strcmp(k.key, info.key) == 0;
    });
    if (!known) {
      keys.push_back(info);
    }
  };
  for (const Template& t : Templates()) {
    switch (t.role) {
      case Role::Heading:
        if (t.section == SectionKind::Drive) {
          add({t.section, "letter", FactType::String, false, false, "Drive %c:/"});
          add({t.section, "type", FactType::String, false, false, t.label});
        } else if (t.section == SectionKind::HostError) {
          add({t.section, "failure", FactType::String, false, false, t.label});
        } else if (t.keys[0] != nullptr) {
          add({t.section, t.keys[0], FactType::String, false, false, t.pattern});
        }
        break;
      case Role::Flag:
        // The true here, and for errors and addresses, marks the three roles whose facts Facts
        // numbers with an index.
        add({t.section, "flags", FactType::String, false, true, "Volume Flags"});
        break;
      case Role::Failure:
        add({t.section, "errors", FactType::String, false, true, t.label});
        break;
      case Role::Address:
        add({t.section, "addresses", FactType::String, false, true, "Address List"});
        break;
      case Role::Marker:
        break;
      case Role::Fact:
        // One entry per key, with its hole's type; UpTime's fifth key, the total, comes out
        // Integer, as in Facts.
        for (int h = 0; h < KeyCount(t); ++h) {
          add({t.section, t.keys[h], HoleType(t, h), t.isVolatile, false, t.label});
        }
        break;
    }
  }
  return keys;
}

}  // namespace reader
