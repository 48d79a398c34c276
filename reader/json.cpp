#include "reader/json.h"

#include <cstdlib>
#include <string>

namespace reader {

namespace {

long long Int(std::string_view text) {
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

Json ItemValue(const Document& doc, const Item& item, const CodePage& page, std::string* failure) {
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
        *failure = t.na[0] != '\0' ? t.na : "empty";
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
        *failure = "open";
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
                  {"total_seconds", ((days * 24 + hours) * 60 + minutes) * 60 + seconds}};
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

Json ToJson(const Document& doc, std::string_view file, const CodePage& page) {
  Json report;
  report["schema_version"] = kSchemaVersion;
  report["file"] = page.Decode(file);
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
    Json facts = Json::object();
    Json failures = Json::object();
    Json errors = Json::array();
    Json flags = Json::array();
    Json addresses = Json::array();
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kBlank) {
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
          Json value = ItemValue(doc, item, page, &failure);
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
          addresses.push_back(ItemValue(doc, item, page, &failure));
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
    if (s + 1 < doc.sections.size()) {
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

}  // namespace reader
