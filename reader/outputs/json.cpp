/*
 * Writes a parsed report as one JSON object through JsonWriter. The parts overload splits the fact
 * list into per-section ranges and writes, in order: the head, the file's properties, each
 * once-only section keyed by its name, the host blocks and the drives as arrays, and the
 * unrecognised runs. WriteSection turns one range into an object of scalar members, list arrays
 * and null reasons. The LoadedReport overload writes a leftover object, a full report, or the head
 * alone. AppendJsonLine builds the facts itself and writes them with an unindented writer.
 */
#include "reader/outputs/json.h"

#include "reader/input/reading.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "reader/parse/facts.h"

namespace reader {

// Any boolean text other than "true" writes false; a number goes out as its own text, unchanged.
void WriteFactValue(JsonWriter& w, FactType type, const std::string& value, bool isNull) {
  if (isNull) {
    w.Null();
  } else if (type == FactType::String) {
    w.String(value);
  } else if (type == FactType::Boolean) {
    w.Bool(value == "true");
  } else {
    w.Number(value);
  }
}

namespace {

void WriteValue(JsonWriter& w, const Fact& f) {
  WriteFactValue(w, f.type, f.value, f.IsNull());
}

// These kinds go into the "hosts" array rather than under a key of their own.
bool IsHostBlock(SectionKind kind) {
  return kind == SectionKind::LocalHost || kind == SectionKind::LocalMachine ||
         kind == SectionKind::HostError;
}

// One section's object: where it starts, whether it is all there, its facts
// by key, its lists, and why a null is null.
void WriteSection(JsonWriter& w, const Document& doc, const Verdict& verdict, std::size_t s,
                  const Fact* begin, const Fact* end) {
  const Section& section = doc.sections[s];
  w.BeginObject();
  // Inside the hosts array no key says which block this is, so the block names itself.
  if (IsHostBlock(section.kind)) {
    w.Key("block").String(SectionKey(section.kind));
  }
  w.Key("line").Integer(section.line);
  w.Key("partial").Bool(IsPartial(verdict, s));
  bool nulls = false;
  // Facts with an index are list elements: they are gathered here rather than written inline. A
  // list key that SectionLists does not name is added in first-seen order, and a named list with
  // no elements still gets an empty array.
  std::vector<const char*> lists = SectionLists(doc, s);
  for (const Fact* f = begin; f != end; ++f) {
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
    w.Key(list).BeginArray();
    for (const Fact* f = begin; f != end; ++f) {
      if (f->index >= 0 && std::strcmp(f->key, list) == 0) {
        WriteValue(w, *f);
      }
    }
    w.EndArray();
  }
  // The object appears only when a non-list fact was null.
  if (nulls) {
    w.Key("null_reasons").BeginObject();
    for (const Fact* f = begin; f != end; ++f) {
      if (f->IsNull()) {
        w.Key(f->key).String(f->nullReason);
      }
    }
    w.EndObject();
  }
  w.EndObject();
}

// The members every object begins with.
void WriteHead(JsonWriter& w, std::string_view file, const Verdict& verdict) {
  // Shared by the report object and the head-only object of a file that is not a report.
  w.Key("schema_version").Integer(kSchemaVersion);
  w.Key("file").String(file);
  w.Key("status").String(StatusName(verdict.status));
  w.Key("reasons").BeginArray();
  for (const Reason& reason : verdict.reasons) {
    w.String(Words(reason));
  }
  w.EndArray();
  w.Key("notes").BeginArray();
  for (const Note& note : verdict.notes) {
    w.String(Words(note));
  }
  w.EndArray();
}

}  // namespace

void WriteReportJson(JsonWriter& w, const Document& doc, std::string_view file,
                     const CodePage& page, const Verdict& verdict, const std::vector<Fact>& facts) {
  // Each section's facts: [starts[s], starts[s + 1]).
  std::vector<std::size_t> starts(doc.sections.size() + 1, facts.size());
  // Scanning backwards leaves each section's start at its first fact, which assumes the facts are
  // grouped by section. For example, facts in sections [1,1,3] with 4 sections give starts
  // [3,0,3,2,3]; the next loop lowers starts[2] and starts[0], so sections without facts get an
  // empty range.
  for (std::size_t i = facts.size(); i-- > 0;) {
    starts[facts[i].section] = i;
  }
  for (std::size_t s = doc.sections.size(); s-- > 0;) {
    if (starts[s] > starts[s + 1]) {
      starts[s] = starts[s + 1];
    }
  }
  w.BeginObject();
  WriteHead(w, file, verdict);
  w.Key("code_page").String(page.Name());
  w.Key("line_ends").String(LineEndsName(doc.lineEnds));
  w.Key("complete").Bool(doc.complete);
  w.Key("lines").Integer(doc.lines);
  // Sections that come once, keyed by section; a section repeated (the
  // status says so) shows its first time.
  std::vector<bool> written(doc.table->Sections().size(), false);
  // Section 0 is never written as an object.
  for (std::size_t s = 1; s < doc.sections.size(); ++s) {
    const SectionKind kind = doc.sections[s].kind;
    // The written flags are indexed by kind, so only a section's first occurrence is written;
    // drive sections and host blocks are left for the arrays.
    if (doc.table->Section(kind).byLetter || IsHostBlock(kind) ||
        written[static_cast<std::size_t>(kind)]) {
      continue;
    }
    written[static_cast<std::size_t>(kind)] = true;
    w.Key(SectionKey(kind));
    WriteSection(w, doc, verdict, s, facts.data() + starts[s], facts.data() + starts[s + 1]);
  }
  // The first pass writes "hosts", the second "drives", each in document order, repeats included.
  for (const bool drives : {false, true}) {
    w.Key(drives ? "drives" : "hosts").BeginArray();
    for (std::size_t s = 1; s < doc.sections.size(); ++s) {
      const SectionKind kind = doc.sections[s].kind;
      if (drives ? doc.table->Section(kind).byLetter : IsHostBlock(kind)) {
        WriteSection(w, doc, verdict, s, facts.data() + starts[s], facts.data() + starts[s + 1]);
      }
    }
    w.EndArray();
  }
  w.Key("unrecognised").BeginArray();
  for (const Unrecognised& run : UnrecognisedRuns(doc, page)) {
    w.BeginObject();
    w.Key("line").Integer(run.line);
    w.Key("section").String(SectionKey(doc.sections[run.section].kind));
    w.Key("text").String(run.text);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

void WriteReportJson(JsonWriter& w, const LoadedReport& report) {
  // A leftover has only its name, the status and its modified time, which is null when negative.
  if (report.leftover) {
    w.BeginObject();
    w.Key("schema_version").Integer(kSchemaVersion);
    w.Key("file").String(report.name);
    w.Key("status").String("leftover");
    w.Key("modified");
    if (report.modified < 0) {
      w.Null();
    } else {
      w.String(IsoTime(report.modified));
    }
    w.EndObject();
    return;
  }
  if (report.isReport) {
    WriteReportJson(w, report.doc, report.name, report.page, report.verdict, report.Facts());
    return;
  }
  w.BeginObject();
  WriteHead(w, report.name, report.verdict);
  w.EndObject();
}

void AppendJsonLine(const Document& doc, std::string_view file, const CodePage& page,
                    const Verdict& verdict, std::string& out) {
  JsonWriter w(out);
  // The writer's indent defaults to 0, so the object lands on one line with no line end.
  WriteReportJson(w, doc, file, page, verdict, Facts(doc, page, &verdict));
}

}  // namespace reader
