/*
 * Writes one report as a single line of JSON by hand: its header fields, each section met once as
 * an object under its key, drives and host blocks in two arrays, and the unrecognised lines with
 * their text decoded from the code page. Writer keeps the commas, AppendString escapes strings,
 * and WriteSection turns a section's run of facts into scalar keys, lists and null reasons. ToJson
 * parses that line back into a Json value, and AppendJsonUnread writes the header fields alone
 * through the Json library.
 */
#include "reader/json.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "reader/facts.h"

namespace reader {

namespace {

// A JSON string as nlohmann-json's dump writes it (UTF-8 passed through).
void AppendString(std::string_view utf8, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // the start of the bytes that need no escape
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const unsigned char u = static_cast<unsigned char>(c);
    // Every byte from 0x20 up other than a quote or backslash is copied in runs, so UTF-8
    // sequences, whose bytes are all 0x80 or above, pass unescaped; only control bytes and the two
    // specials break a run.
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
  // The one state, first_, decides the comma: Open and Key set it so the next item goes without
  // one, Close and each item clear it, so Open('{'), Key("a"), Raw("1"), Key("b") writes
  // {"a":1,"b":.
  void Comma() {
    if (!first_) {
      out_.push_back(',');
    }
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

void WriteValue(Writer& w, const Fact& f) {
  if (f.IsNull()) {
    w.Raw("null");
  } else if (f.type == FactType::String) {
    w.String(f.value);
  } else {
    w.Raw(f.value);
  }
}

bool IsHostBlock(SectionKind kind) {
  return kind == SectionKind::LocalHost || kind == SectionKind::LocalMachine ||
         kind == SectionKind::HostError;
}

// One section's object: where it starts, whether it is all there, its facts
// by key, its lists, and why a null is null.
void WriteSection(Writer& w, const Document& doc, const Verdict& verdict, std::size_t s,
                  const Fact* begin, const Fact* end) {
  const Section& section = doc.sections[s];
  w.Open('{');
  if (IsHostBlock(section.kind)) {
    w.Key("block");
    w.String(SectionKey(section.kind));
  }
  w.Key("line");
  w.Raw(std::to_string(section.line));
  w.Key("partial");
  w.Raw(IsPartial(verdict, s) ? "true" : "false");
  bool nulls = false;
  // Each list key is written once, after the scalars, gathering every indexed fact of that key in
  // order; host blocks always get addresses and a drive with a marker item gets flags, so these
  // appear even when empty.
  std::vector<const char*> lists;
  if (section.kind == SectionKind::LocalHost || section.kind == SectionKind::LocalMachine) {
    lists.push_back("addresses");
  }
  if (section.kind == SectionKind::Drive) {
    const auto& templates = Templates();
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const std::uint16_t t = doc.items[i].tmpl;
      if (t < templates.size() && templates[t].role == Role::Marker) {
        lists.push_back("flags");  // the volume answered: its flags, maybe none
      }
    }
  }
  for (const Fact* f = begin; f != end; ++f) {
    // A fact with an index is an element of a list, not a key of its own; its key joins the lists
    // when first met.
    if (f->index >= 0) {
      bool known = false;
      for (const char* list : lists) {
        known = known || std::strcmp(list, f->key) == 0;
      }
      if (!known) {
        lists.push_back(f->key);
      }
      continue;
    }
    nulls = nulls || f->IsNull();
    w.Key(f->key);
    WriteValue(w, *f);
  }
  for (const char* list : lists) {
    w.Key(list);
    w.Open('[');
    for (const Fact* f = begin; f != end; ++f) {
      if (f->index >= 0 && std::strcmp(f->key, list) == 0) {
        WriteValue(w, *f);
      }
    }
    w.Close(']');
  }
  // null_reasons appears only when a scalar fact was null, mapping each null fact's key to the
  // reason it holds.
  if (nulls) {
    w.Key("null_reasons");
    w.Open('{');
    for (const Fact* f = begin; f != end; ++f) {
      if (f->IsNull()) {
        w.Key(f->key);
        w.String(f->nullReason);
      }
    }
    w.Close('}');
  }
  w.Close('}');
}

}  // namespace

void AppendJsonLine(const Document& doc, std::string_view file, const CodePage& page,
                    const Verdict& verdict, std::string& out) {
  const std::vector<Fact> facts = Facts(doc, page, &verdict);
  // Each section's facts: [starts[s], starts[s + 1]).
  std::vector<std::size_t> starts(doc.sections.size() + 1, facts.size());
  // The facts must come grouped by section in ascending order. Scanning backwards leaves each
  // section's first fact; a section with none keeps facts.size() and the second pass lowers it to
  // the next start, an empty range. Facts of sections 0, 0, 2 give [3,3,3,3], then [0,3,2,3], then
  // [0,2,2,3]: section 1 gets [2,2).
  for (std::size_t i = facts.size(); i-- > 0;) {
    starts[facts[i].section] = i;
  }
  for (std::size_t s = doc.sections.size(); s-- > 0;) {
    if (starts[s] > starts[s + 1]) {
      starts[s] = starts[s + 1];
    }
  }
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
  // Sections that come once, keyed by section; a section repeated (the
  // status says so) shows its first time.
  std::vector<bool> written(static_cast<std::size_t>(SectionKind::MouseMetrics) + 1, false);
  // Section 0 is never written as an object or array entry, though its unrecognised items are
  // listed below; written is indexed by kind, up to MouseMetrics.
  for (std::size_t s = 1; s < doc.sections.size(); ++s) {
    const SectionKind kind = doc.sections[s].kind;
    if (kind == SectionKind::Drive || IsHostBlock(kind) ||
        written[static_cast<std::size_t>(kind)]) {
      continue;
    }
    written[static_cast<std::size_t>(kind)] = true;
    w.Key(SectionKey(kind));
    WriteSection(w, doc, verdict, s, facts.data() + starts[s], facts.data() + starts[s + 1]);
  }
  for (const bool drives : {false, true}) {
    w.Key(drives ? "drives" : "hosts");
    w.Open('[');
    for (std::size_t s = 1; s < doc.sections.size(); ++s) {
      const SectionKind kind = doc.sections[s].kind;
      if (drives ? kind == SectionKind::Drive : IsHostBlock(kind)) {
        WriteSection(w, doc, verdict, s, facts.data() + starts[s], facts.data() + starts[s + 1]);
      }
    }
    w.Close(']');
  }
  w.Key("unrecognised");
  w.Open('[');
  // Every section, section 0 included, is searched for items with no template, each listed with
  // its line and its section's key.
  for (const Section& section : doc.sections) {
    for (std::uint32_t i = section.firstItem; i < section.firstItem + section.itemCount; ++i) {
      const Item& item = doc.items[i];
      if (item.tmpl == kUnrecognised) {
        w.Open('{');
        w.Key("line");
        w.Raw(std::to_string(item.line));
        w.Key("section");
        w.String(SectionKey(section.kind));
        w.Key("text");
        scratch.clear();
        page.Decode(doc.Raw(item), scratch);
        w.String(scratch);
        w.Close('}');
      }
    }
  }
  w.Close(']');
  w.Close('}');
}

Json ToJson(const Document& doc, std::string_view file, const CodePage& page,
            const Verdict& verdict) {
  std::string line;
  AppendJsonLine(doc, file, page, verdict, line);
  // Parsing the written line back means the value holds exactly what AppendJsonLine writes.
  return Json::parse(line);
}

void AppendJsonUnread(std::string_view file, const Verdict& verdict, std::string& out) {
  Json object;
  object["schema_version"] = kSchemaVersion;
  object["file"] = std::string(file);
  object["status"] = StatusName(verdict.status);
  object["reasons"] = verdict.reasons;
  object["notes"] = verdict.notes;
  // Compact, on one line; the replace handler puts U+FFFD in place of invalid UTF-8 in the file
  // name or texts instead of throwing.
  out += object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace reader
