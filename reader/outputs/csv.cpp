#include "reader/outputs/csv.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "reader/parse/facts.h"

namespace reader {

namespace {

constexpr const char* kHeaders[][20] = {
    {"file", "machine_name", "user_name", "os", "processor", "processor_count", "speed_mhz",
     "total_memory_kb", "total_memory_mb", "boot_type", "uptime_seconds", "winsock_version",
     "status"},
    {"file", "machine_name", "letter", "type", "volume_name", "file_system", "serial_number",
     "max_file_name_length", "flags", "total_gb", "total_mb", "used_gb", "used_mb", "free_gb",
     "free_mb", "quota_gb", "quota_mb", "errors", "status"},
    {"file", "machine_name", "block", "host", "index", "address", "status"},
    {"file", "status", "machine_name", "section", "letter", "index", "key", "value", "type",
     "null_reason"},
};

// Writes fields one after the other, with separators between them.
class Record {
 public:
  Record(std::string& out, const CsvStyle& style) : out_(out), style_(style) {}
  ~Record() { out_.append("\r\n"); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // A text in UTF-8.
  void Text(std::string_view text) {
    Separate();
    CsvField(text, out_, style_);
  }
  // A number as the report writes it: never marked or quoted.
  void Number(std::string_view text) {
    Separate();
    out_.append(text);
  }
  // A fact's value, empty when the report lacks it or it is null.
  void Value(const Fact* f) {
    if (f == nullptr || f->IsNull() || f->type == FactType::String) {
      Text(f == nullptr || f->IsNull() ? std::string_view() : std::string_view(f->value));
    } else {
      Number(f->value);
    }
  }

 private:
  void Separate() {
    if (!first_) {
      out_.push_back(style_.separator);
    }
    first_ = false;
  }
  std::string& out_;
  const CsvStyle& style_;
  bool first_ = true;
};

const Fact* Find(const std::vector<Fact>& facts, const char* section, const char* key,
                 char letter = 0) {
  return FindFact(facts, section, key, letter);
}

void Machines(const std::vector<Fact>& facts, std::string_view file, const Verdict& verdict,
              const CsvStyle& style, std::string& out) {
  Record r(out, style);
  r.Text(file);
  r.Value(Find(facts, "windows_network", "machine_name"));
  r.Value(Find(facts, "windows_network", "user_name"));
  r.Value(Find(facts, "os_version", "name"));
  r.Value(Find(facts, "processor", "processor_name"));
  r.Value(Find(facts, "processor", "quantity"));
  r.Value(Find(facts, "processor", "speed_mhz"));
  r.Value(Find(facts, "memory", "total_physical_kb"));
  r.Value(Find(facts, "memory", "total_physical_mb"));
  r.Value(Find(facts, "boot_type", "boot_type"));
  r.Value(Find(facts, "uptime", "uptime_seconds"));
  r.Value(Find(facts, "winsock", "winsock_version"));
  r.Text(StatusName(verdict.status));
}

// A list's elements in one field, joined by "; ".
std::string Joined(const std::vector<Fact>& facts, std::uint32_t section, const char* key) {
  std::string joined;
  for (const Fact& f : facts) {
    if (f.section == section && std::strcmp(f.key, key) == 0) {
      joined += (joined.empty() ? "" : "; ") + f.value;
    }
  }
  return joined;
}

void Drives(const Document& doc, const std::vector<Fact>& facts, std::string_view file,
            const Verdict& verdict, const CsvStyle& style, std::string& out) {
  const Fact* machine = Find(facts, "windows_network", "machine_name");
  for (std::uint32_t s = 0; s < doc.sections.size(); ++s) {
    if (doc.sections[s].kind != SectionKind::Drive) {
      continue;
    }
    // This drive's facts, by key.
    std::vector<Fact> own;
    std::copy_if(facts.begin(), facts.end(), std::back_inserter(own),
                 [s](const Fact& f) { return f.section == s; });
    auto get = [&own](const char* key) { return FindFact(own, "drive", key); };
    Record r(out, style);
    r.Text(file);
    r.Value(machine);
    r.Value(get("letter"));
    r.Value(get("type"));
    r.Value(get("volume_name"));
    r.Value(get("file_system"));
    r.Value(get("serial_number"));
    r.Value(get("max_file_name_length"));
    r.Text(Joined(own, s, "flags"));
    for (const char* key : {"bytes_total_gb", "bytes_total_mb", "bytes_used_gb", "bytes_used_mb",
                            "bytes_free_gb", "bytes_free_mb", "bytes_quota_gb", "bytes_quota_mb"}) {
      r.Value(get(key));
    }
    r.Text(Joined(own, s, "errors"));
    r.Text(StatusName(verdict.status));
  }
}

void Addresses(const std::vector<Fact>& facts, std::string_view file, const Verdict& verdict,
               const CsvStyle& style, std::string& out) {
  const Fact* machine = Find(facts, "windows_network", "machine_name");
  const Fact* host = nullptr;
  for (const Fact& f : facts) {
    if (std::strcmp(f.key, "host") == 0) {
      host = &f;
    }
    if (std::strcmp(f.key, "addresses") != 0) {
      continue;
    }
    Record r(out, style);
    r.Text(file);
    r.Value(machine);
    r.Text(SectionName(f.kind));
    r.Value(host != nullptr && host->section == f.section ? host : nullptr);
    r.Number(std::to_string(f.index));
    r.Value(&f);
    r.Text(StatusName(verdict.status));
  }
}

void FactRows(const std::vector<Fact>& facts, std::string_view file, const Verdict& verdict,
              const CsvStyle& style, std::string& out) {
  const Fact* machine = Find(facts, "windows_network", "machine_name");
  for (const Fact& f : facts) {
    Record r(out, style);
    r.Text(file);
    r.Text(StatusName(verdict.status));
    r.Value(machine);
    r.Text(SectionKey(f.kind));
    r.Text(f.letter != 0 ? std::string_view(&f.letter, 1) : std::string_view());
    r.Number(f.index >= 0 ? std::to_string(f.index) : std::string());
    r.Text(f.key);
    r.Value(&f);
    r.Text(FactTypeName(f.type));
    r.Text(f.IsNull() ? f.nullReason : "");
  }
}

}  // namespace

bool TableByName(std::string_view name, Table* table) {
  if (name == "machines") {
    *table = Table::Machines;
  } else if (name == "drives") {
    *table = Table::Drives;
  } else if (name == "addresses") {
    *table = Table::Addresses;
  } else if (name == "facts") {
    *table = Table::Facts;
  } else {
    return false;
  }
  return true;
}

void CsvHeader(Table table, std::string& out, const CsvStyle& style) {
  if (style.excel) {
    out.append("\xEF\xBB\xBF");
  }
  Record r(out, style);
  for (const char* name : kHeaders[static_cast<int>(table)]) {
    if (name != nullptr) {
      r.Text(name);
    }
  }
}

void CsvRows(Table table, const Document& doc, std::string_view file, const CodePage& page,
             const Verdict& verdict, std::string& out, const CsvStyle& style) {
  CsvRows(table, doc, Facts(doc, page, &verdict), file, verdict, out, style);
}

void CsvRows(Table table, const LoadedReport& report, std::string& out, const CsvStyle& style) {
  if (report.isReport) {
    CsvRows(table, report.doc, report.Facts(), report.name, report.verdict, out, style);
  } else {
    CsvUnreadRow(table, report.name, report.verdict, out, style);
  }
}

void CsvRows(Table table, const Document& doc, const std::vector<Fact>& facts,
             std::string_view file, const Verdict& verdict, std::string& out,
             const CsvStyle& style) {
  switch (table) {
    case Table::Machines:
      Machines(facts, file, verdict, style, out);
      break;
    case Table::Drives:
      Drives(doc, facts, file, verdict, style, out);
      break;
    case Table::Addresses:
      Addresses(facts, file, verdict, style, out);
      break;
    case Table::Facts:
      FactRows(facts, file, verdict, style, out);
      break;
  }
}

void CsvField(std::string_view utf8, std::string& out, const CsvStyle& style) {
  // A spreadsheet reads a cell beginning so as a formula: the mark keeps it text.
  const bool mark = style.excel && !utf8.empty() &&
                    std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos;
  const char specials[] = {style.separator, '"', '\r', '\n', '\0'};
  if (utf8.find_first_of(specials) == std::string_view::npos) {
    if (mark) {
      out.push_back('\'');
    }
    out.append(utf8);
    return;
  }
  out.push_back('"');
  if (mark) {
    out.push_back('\'');
  }
  for (const char c : utf8) {
    if (c == '"') {
      out.push_back('"');
    }
    out.push_back(c);
  }
  out.push_back('"');
}

void CsvUnreadRow(Table table, std::string_view file, const Verdict& verdict, std::string& out,
                  const CsvStyle& style) {
  if (table != Table::Machines && table != Table::Facts) {
    return;
  }
  Record r(out, style);
  r.Text(file);
  const int empty = table == Table::Machines ? 11 : 0;
  if (table == Table::Facts) {
    r.Text(StatusName(verdict.status));
    for (int i = 0; i < 8; ++i) {
      r.Text("");
    }
    return;
  }
  for (int i = 0; i < empty; ++i) {
    r.Text("");
  }
  r.Text(StatusName(verdict.status));
}

}  // namespace reader
