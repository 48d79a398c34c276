#include "reader/json.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace reader {

namespace {

long long Int(std::string_view text) {
  return IntValue(text);
}

double Fixed(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

// Lines that the system leaves out when their value is too short or too
// long, or unknown: a section that was written whole but lacks one has null
// for it.
struct Optional {
  SectionKind section;
  const char* label;
};
const Optional kOptional[] = {
    {SectionKind::BootType, "Boot Type"}, {SectionKind::Command, "Interpreter"},
    {SectionKind::Command, "Version"},    {SectionKind::Directory, "Windows"},
    {SectionKind::Directory, "System"},   {SectionKind::Directory, "Temporary"},
    {SectionKind::Directory, "Path"},
};

}  // namespace

long long IntValue(std::string_view text) {
  long long value = 0;
  bool negative = false;
  for (const char c : text) {
    if (c == '-') {
      negative = true;
    } else {
      value = value * 10 + (c - '0');
    }
  }
  return negative ? -value : value;
}

long long UpTimeSeconds(const Document& doc, const Item& item) {
  const long long days = IntValue(doc.Text(item.holes[0]));
  const long long hours = IntValue(doc.Text(item.holes[1]));
  const long long minutes = IntValue(doc.Text(item.holes[2]));
  const long long seconds = IntValue(doc.Text(item.holes[3]));
  return ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
}

Json ItemValue(const Document& doc, const Item& item, const CodePage& page, std::string& failure) {
  const Template& t = Templates()[item.tmpl];
  auto text = [&](int i) { return doc.Text(item.holes[i]); };
  switch (t.type) {
    case ValueType::None:
      if (t.yes != nullptr) {
        return t.yes;
      }
      return true;
    case ValueType::Text: {
      const std::string_view value = text(t.role == Role::Address ? 1 : 0);
      if (t.na != nullptr && value == t.na) {
        failure = t.na[0] != '\0' ? t.na : "empty";
        return nullptr;
      }
      return page.Decode(value);
    }
    case ValueType::Int:
      return Int(text(0));
    case ValueType::KbMb:
      return Json{{"KB", Int(text(0))}, {"MB", Int(text(1))}};
    case ValueType::GbMb:
      return Json{{"GB", Fixed(text(0))}, {"MB", Int(text(1))}};
    case ValueType::Pair:
      return Json{{"X", Int(text(0))}, {"Y", Int(text(1))}};
    case ValueType::Verdict:
      if (item.holeCount == 0) {
        failure = "open";
        return nullptr;
      }
      return text(0) == t.yes;
    case ValueType::UpTime: {
      const long long days = Int(text(0));
      const long long hours = Int(text(1));
      const long long minutes = Int(text(2));
      const long long seconds = Int(text(3));
      return Json{{"days", days},
                  {"hours", hours},
                  {"minutes", minutes},
                  {"seconds", seconds},
                  {"total_seconds", UpTimeSeconds(doc, item)}};
    }
    case ValueType::Version:
      return std::string(text(0)) + "." + std::string(text(1));
    case ValueType::Serial:
      return std::string(text(0)) + "-" + std::string(text(1));
    case ValueType::Letter:
      return std::string(text(0));
  }
  return nullptr;
}

Json ToJson(const Document& doc, std::string_view file, const CodePage& page,
            const Verdict& verdict) {
  Json report;
  report["schema_version"] = kSchemaVersion;
  report["file"] = std::string(file);
  report["status"] = StatusName(verdict.status);
  report["reasons"] = verdict.reasons;
  report["notes"] = verdict.notes;
  report["code_page"] = page.Name();
  report["line_ends"] = LineEndsName(doc.lineEnds);
  report["complete"] = doc.complete;
  report["lines"] = doc.lines;
  Json unrecognised = Json::array();
  Json sections = Json::array();
  const auto& templates = Templates();

  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    Json out;
    out["name"] = SectionName(section.kind);
    out["line"] = section.line;
    out["partial"] = IsPartial(verdict, s);
    Json facts = Json::object();
    Json failures = Json::object();
    Json errors = Json::array();
    Json flags = Json::array();
    Json addresses = Json::array();
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kBlank || item.tmpl == kRest) {
        continue;
      }
      if (item.tmpl == kUnrecognised) {
        unrecognised.push_back(Json{{"line", item.line},
                                    {"section", SectionName(section.kind)},
                                    {"text", page.Decode(doc.Raw(item))}});
        continue;
      }
      const Template& t = templates[item.tmpl];
      switch (t.role) {
        case Role::Heading:
          if (section.kind == SectionKind::Drive) {
            out["letter"] = std::string(doc.Text(item.holes[0]));
            out["type"] = t.label;
          } else if (section.kind == SectionKind::HostError) {
            out["failure"] = t.label;
          } else if (item.holeCount == 1) {
            out["host"] = page.Decode(doc.Text(item.holes[0]));
          }
          break;
        case Role::Fact: {
          std::string failure;
          Json value = ItemValue(doc, item, page, failure);
          facts[t.label] = std::move(value);
          if (!failure.empty()) {
            failures[t.label] = failure;
          }
          break;
        }
        case Role::Flag:
          flags.push_back(t.label);
          break;
        case Role::Address: {
          std::string failure;
          addresses.push_back(ItemValue(doc, item, page, failure));
          break;
        }
        case Role::Failure:
          errors.push_back(t.label);
          break;
        case Role::Marker:
          if (section.kind == SectionKind::Drive) {
            out["flags"] = Json::array();  // placed here; filled below
          }
          break;
      }
    }
    if (!IsPartial(verdict, s)) {
      for (const Optional& optional : kOptional) {
        if (optional.section == section.kind && !facts.contains(optional.label)) {
          facts[optional.label] = nullptr;
          failures[optional.label] = "left out";
        }
      }
    }
    if (section.kind == SectionKind::LocalHost || section.kind == SectionKind::LocalMachine) {
      out["addresses"] = std::move(addresses);
    }
    if (!facts.empty()) {
      out["facts"] = std::move(facts);
    }
    if (out.contains("flags")) {
      out["flags"] = std::move(flags);
    }
    if (!failures.empty()) {
      out["failures"] = std::move(failures);
    }
    if (!errors.empty()) {
      out["errors"] = std::move(errors);
    }
    sections.push_back(std::move(out));
  }
  report["unrecognised"] = std::move(unrecognised);
  report["sections"] = std::move(sections);
  return report;
}

namespace {

// A JSON string as nlohmann-json's dump writes it (UTF-8 passed through).
void AppendString(std::string_view utf8, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // the start of the bytes that need no escape
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    out.append(utf8.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.append("\\u00");
        out.push_back(kHex[u >> 4]);
        out.push_back(kHex[u & 0xF]);
    }
  }
  out.append(utf8.data() + run, utf8.size() - run);
  out.push_back('"');
}

// Objects and arrays with their commas.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void Open(char bracket) {
    Comma();
    out_.push_back(bracket);
    first_ = true;
  }
  void Close(char bracket) {
    out_.push_back(bracket);
    first_ = false;
  }
  void Key(std::string_view key) {
    Comma();
    AppendString(key, out_);
    out_.push_back(':');
    first_ = true;  // the value follows without a comma
  }
  void String(std::string_view utf8) {
    Comma();
    AppendString(utf8, out_);
  }
  void Raw(std::string_view text) {
    Comma();
    out_.append(text);
  }
  void Value(const Json& value) { Raw(value.dump()); }
  std::string& out() { return out_; }

 private:
  void Comma() {
    if (!first_) {
      out_.push_back(',');
    }
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

// An item's value, as ItemValue() would give it, written out.
void WriteValue(Writer& w, const Document& doc, const Item& item, const CodePage& page,
                std::string& scratch, std::string& failure) {
  const Template& t = Templates()[item.tmpl];
  auto text = [&](int i) { return doc.Text(item.holes[i]); };
  auto figures = [&](const char* a, const char* b) {
    w.Open('{');
    w.Key(a);
    w.Raw(text(0));
    w.Key(b);
    w.Raw(text(1));
    w.Close('}');
  };
  switch (t.type) {
    case ValueType::Text: {
      const std::string_view value = text(t.role == Role::Address ? 1 : 0);
      if (t.na != nullptr && value == t.na) {
        failure = t.na[0] != '\0' ? t.na : "empty";
        w.Raw("null");
        return;
      }
      scratch.clear();
      page.Decode(value, scratch);
      w.String(scratch);
      return;
    }
    case ValueType::Int:
      w.Raw(text(0));  // a canonical decimal already
      return;
    case ValueType::KbMb:
      figures("KB", "MB");
      return;
    case ValueType::Pair:
      figures("X", "Y");
      return;
    case ValueType::GbMb:
      w.Open('{');
      w.Key("GB");
      w.Value(Fixed(text(0)));
      w.Key("MB");
      w.Raw(text(1));
      w.Close('}');
      return;
    case ValueType::Verdict:
      if (item.holeCount == 0) {
        failure = "open";
        w.Raw("null");
      } else {
        w.Raw(text(0) == t.yes ? "true" : "false");
      }
      return;
    default:
      // The rarer kinds, once per report at most: through the library.
      w.Value(ItemValue(doc, item, page, failure));
      return;
  }
}

}  // namespace

void AppendJsonLine(const Document& doc, std::string_view file, const CodePage& page,
                    const Verdict& verdict, std::string& out) {
  const auto& templates = Templates();
  Writer w(out);
  std::string scratch;
  w.Open('{');
  w.Key("schema_version");
  w.Raw(std::to_string(kSchemaVersion));
  w.Key("file");
  w.String(file);
  w.Key("status");
  w.String(StatusName(verdict.status));
  for (const auto* list : {&verdict.reasons, &verdict.notes}) {
    w.Key(list == &verdict.reasons ? "reasons" : "notes");
    w.Open('[');
    for (const std::string& text : *list) {
      w.String(text);
    }
    w.Close(']');
  }
  w.Key("code_page");
  w.String(page.Name());
  w.Key("line_ends");
  w.String(LineEndsName(doc.lineEnds));
  w.Key("complete");
  w.Raw(doc.complete ? "true" : "false");
  w.Key("lines");
  w.Raw(std::to_string(doc.lines));
  w.Key("unrecognised");
  w.Open('[');
  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kUnrecognised) {
        w.Open('{');
        w.Key("line");
        w.Raw(std::to_string(item.line));
        w.Key("section");
        w.String(SectionName(section.kind));
        w.Key("text");
        scratch.clear();
        page.Decode(doc.Raw(item), scratch);
        w.String(scratch);
        w.Close('}');
      }
    }
  }
  w.Close(']');
  w.Key("sections");
  w.Open('[');
  std::vector<std::pair<const char*, std::string>> failed;
  for (std::size_t s = 0; s < doc.sections.size(); ++s) {
    const Section& section = doc.sections[s];
    const Item* first = doc.items.data() + section.firstItem;
    const Item* last = first + section.itemCount;
    w.Open('{');
    w.Key("name");
    w.String(SectionName(section.kind));
    w.Key("line");
    w.Raw(std::to_string(section.line));
    w.Key("partial");
    w.Raw(IsPartial(verdict, s) ? "true" : "false");
    bool hasFlags = false;
    bool hasFacts = false;
    bool hasErrors = false;
    for (const Item* item = first; item != last; ++item) {
      if (item->tmpl >= templates.size()) {
        continue;
      }
      const Template& t = templates[item->tmpl];
      hasFacts = hasFacts || t.role == Role::Fact;
      hasErrors = hasErrors || t.role == Role::Failure;
      if (t.role == Role::Heading) {
        if (section.kind == SectionKind::Drive) {
          w.Key("letter");
          w.String(doc.Text(item->holes[0]));
          w.Key("type");
          w.String(t.label);
        } else if (section.kind == SectionKind::HostError) {
          w.Key("failure");
          w.String(t.label);
        } else if (item->holeCount == 1) {
          w.Key("host");
          scratch.clear();
          page.Decode(doc.Text(item->holes[0]), scratch);
          w.String(scratch);
        }
      } else if (t.role == Role::Marker && section.kind == SectionKind::Drive && !hasFlags) {
        hasFlags = true;
        w.Key("flags");
        w.Open('[');
        for (const Item* flag = first; flag != last; ++flag) {
          if (flag->tmpl < templates.size() && templates[flag->tmpl].role == Role::Flag) {
            w.String(templates[flag->tmpl].label);
          }
        }
        w.Close(']');
      }
    }
    if (section.kind == SectionKind::LocalHost || section.kind == SectionKind::LocalMachine) {
      w.Key("addresses");
      w.Open('[');
      for (const Item* item = first; item != last; ++item) {
        if (item->tmpl < templates.size() && templates[item->tmpl].role == Role::Address) {
          std::string failure;
          WriteValue(w, doc, *item, page, scratch, failure);
        }
      }
      w.Close(']');
    }
    failed.clear();
    const bool whole = !IsPartial(verdict, s);
    bool optional = false;
    if (whole) {
      for (const Optional& o : kOptional) {
        optional = optional || o.section == section.kind;
      }
    }
    if (hasFacts || optional) {
      w.Key("facts");
      w.Open('{');
      std::vector<const char*> labels;
      for (const Item* item = first; item != last; ++item) {
        if (item->tmpl >= templates.size() || templates[item->tmpl].role != Role::Fact) {
          continue;
        }
        const Template& t = templates[item->tmpl];
        w.Key(t.label);
        labels.push_back(t.label);
        std::string failure;
        WriteValue(w, doc, *item, page, scratch, failure);
        if (!failure.empty()) {
          failed.emplace_back(t.label, failure);
        }
      }
      if (whole) {
        for (const Optional& o : kOptional) {
          bool present = false;
          for (const char* label : labels) {
            present = present || std::strcmp(label, o.label) == 0;
          }
          if (o.section == section.kind && !present) {
            w.Key(o.label);
            w.Raw("null");
            failed.emplace_back(o.label, "left out");
          }
        }
      }
      w.Close('}');
    }
    if (!failed.empty()) {
      w.Key("failures");
      w.Open('{');
      for (const auto& f : failed) {
        w.Key(f.first);
        w.String(f.second);
      }
      w.Close('}');
    }
    if (hasErrors) {
      w.Key("errors");
      w.Open('[');
      for (const Item* item = first; item != last; ++item) {
        if (item->tmpl < templates.size() && templates[item->tmpl].role == Role::Failure) {
          w.String(templates[item->tmpl].label);
        }
      }
      w.Close(']');
    }
    w.Close('}');
  }
  w.Close(']');
  w.Close('}');
}

void AppendJsonUnread(std::string_view file, const Verdict& verdict, std::string& out) {
  Json object;
  object["schema_version"] = kSchemaVersion;
  object["file"] = std::string(file);
  object["status"] = StatusName(verdict.status);
  object["reasons"] = verdict.reasons;
  object["notes"] = verdict.notes;
  out += object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace reader
