#include "reader/outputs/csv.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "reader/parse/facts.h"

namespace reader {

namespace {

// Where a column's value comes from.
enum class From : std::uint8_t {
  File,     // the file's name
  Status,   // the file's status
  Page,     // the code page the report's texts were read in
  Fact,     // the report's fact of section and key
  Own,      // the fact of key in the record's own block (a drive's, a host block's)
  Joined,   // a drive's list of key, its elements joined by "; "
  Block,    // the host block's name
  Index,    // the list element's index
  Element,  // the list element's value
  Section,  // the fact's section key
  Letter,   // the fact's drive letter
  Key,      // the fact's key
  Type,     // the fact's type
  Null,     // why the fact is null
};

// One column of a table: its header and where its value comes from (for
// From::Fact, the section the fact is of; for the others that name one, the
// fact's key).
struct Column {
  const char* header;
  From from;
  SectionKind section = SectionKind::Start;
  const char* key = nullptr;
};

constexpr Column kMachines[] = {
    {"file", From::File},
    {"machine_name", From::Fact, SectionKind::WindowsNetwork, "machine_name"},
    {"user_name", From::Fact, SectionKind::WindowsNetwork, "user_name"},
    {"os", From::Fact, SectionKind::OsVersion, "name"},
    {"processor", From::Fact, SectionKind::Processor, "processor_name"},
    {"processor_count", From::Fact, SectionKind::Processor, "quantity"},
    {"speed_mhz", From::Fact, SectionKind::Processor, "speed_mhz"},
    {"total_memory_kb", From::Fact, SectionKind::Memory, "total_physical_kb"},
    {"total_memory_mb", From::Fact, SectionKind::Memory, "total_physical_mb"},
    {"boot_type", From::Fact, SectionKind::BootType, "boot_type"},
    {"uptime_seconds", From::Fact, SectionKind::UpTime, "uptime_seconds"},
    {"winsock_version", From::Fact, SectionKind::Winsock, "winsock_version"},
    {"code_page", From::Page},
    {"status", From::Status},
};

constexpr Column kDrives[] = {
    {"file", From::File},
    {"machine_name", From::Fact, SectionKind::WindowsNetwork, "machine_name"},
    {"letter", From::Own, SectionKind::Start, "letter"},
    {"type", From::Own, SectionKind::Start, "type"},
    {"volume_name", From::Own, SectionKind::Start, "volume_name"},
    {"file_system", From::Own, SectionKind::Start, "file_system"},
    {"serial_number", From::Own, SectionKind::Start, "serial_number"},
    {"max_file_name_length", From::Own, SectionKind::Start, "max_file_name_length"},
    {"flags", From::Joined, SectionKind::Start, "flags"},
    {"total_gb", From::Own, SectionKind::Start, "bytes_total_gb"},
    {"total_mb", From::Own, SectionKind::Start, "bytes_total_mb"},
    {"used_gb", From::Own, SectionKind::Start, "bytes_used_gb"},
    {"used_mb", From::Own, SectionKind::Start, "bytes_used_mb"},
    {"free_gb", From::Own, SectionKind::Start, "bytes_free_gb"},
    {"free_mb", From::Own, SectionKind::Start, "bytes_free_mb"},
    {"quota_gb", From::Own, SectionKind::Start, "bytes_quota_gb"},
    {"quota_mb", From::Own, SectionKind::Start, "bytes_quota_mb"},
    {"errors", From::Joined, SectionKind::Start, "errors"},
    {"status", From::Status},
};

constexpr Column kAddresses[] = {
    {"file", From::File},
    {"machine_name", From::Fact, SectionKind::WindowsNetwork, "machine_name"},
    {"block", From::Block},
    {"host", From::Own, SectionKind::Start, "host"},
    {"index", From::Index},
    {"address", From::Element},
    {"status", From::Status},
};

constexpr Column kFacts[] = {
    {"file", From::File},
    {"status", From::Status},
    {"machine_name", From::Fact, SectionKind::WindowsNetwork, "machine_name"},
    {"section", From::Section},
    {"letter", From::Letter},
    {"index", From::Index},
    {"key", From::Key},
    {"value", From::Element},
    {"type", From::Type},
    {"null_reason", From::Null},
};

// The list whose elements are the addresses table's records.
constexpr const char* kAddressesKey = "addresses";

struct Columns {
  const Column* begin;
  const Column* end;
};

Columns ColumnsOf(Table table) {
  switch (table) {
    case Table::Machines:
      return {std::begin(kMachines), std::end(kMachines)};
    case Table::Drives:
      return {std::begin(kDrives), std::end(kDrives)};
    case Table::Addresses:
      return {std::begin(kAddresses), std::end(kAddresses)};
    case Table::Facts:
      break;
  }
  return {std::begin(kFacts), std::end(kFacts)};
}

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

// What one record is about: the report, and a section (a drive's block, a
// host block) or a fact (a list element, a fact of the facts table).
struct Subject {
  std::string_view file;
  const CodePage& page;
  const Verdict& verdict;
  const std::vector<const Fact*>& wide;  // by column: its fact in the report (From::Fact)
  const Fact* begin = nullptr;           // the facts of the record's own block
  const Fact* end = nullptr;
  const Fact* fact = nullptr;  // the element or fact the record is of
};

// The first fact of the column's section and key in the report.
const Fact* FindInReport(const std::vector<Fact>& facts, const Column& column) {
  for (const Fact& f : facts) {
    if (f.kind == column.section && std::strcmp(f.key, column.key) == 0) {
      return &f;
    }
  }
  return nullptr;
}

// The first fact of the column's key in the record's own block.
const Fact* FindOwn(const Subject& subject, const Column& column) {
  for (const Fact* f = subject.begin; f != subject.end; ++f) {
    if (std::strcmp(f->key, column.key) == 0) {
      return f;
    }
  }
  return nullptr;
}

void WriteRecord(const Columns& columns, const Subject& subject, const CsvStyle& style,
                 std::string& out) {
  Record r(out, style);
  for (const Column* c = columns.begin; c != columns.end; ++c) {
    const Fact* fact = subject.fact;
    switch (c->from) {
      case From::File:
        r.Text(subject.file);
        break;
      case From::Status:
        r.Text(StatusName(subject.verdict.status));
        break;
      case From::Page:
        r.Text(subject.page.Name());
        break;
      case From::Fact:
        r.Value(subject.wide[static_cast<std::size_t>(c - columns.begin)]);
        break;
      case From::Own:
        r.Value(FindOwn(subject, *c));
        break;
      case From::Joined: {
        std::string joined;
        for (const Fact* f = subject.begin; f != subject.end; ++f) {
          if (std::strcmp(f->key, c->key) == 0) {
            joined += (joined.empty() ? "" : "; ") + f->value;
          }
        }
        r.Text(joined);
        break;
      }
      case From::Block:
        r.Text(SectionName(fact->kind));
        break;
      case From::Index:
        r.Number(fact->index >= 0 ? std::to_string(fact->index) : std::string());
        break;
      case From::Element:
        r.Value(fact);
        break;
      case From::Section:
        r.Text(SectionKey(fact->kind));
        break;
      case From::Letter:
        r.Text(fact->letter != 0 ? std::string_view(&fact->letter, 1) : std::string_view());
        break;
      case From::Key:
        r.Text(fact->key);
        break;
      case From::Type:
        r.Text(FactTypeName(fact->type));
        break;
      case From::Null:
        r.Text(fact->IsNull() ? fact->nullReason : "");
        break;
    }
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
  const Columns columns = ColumnsOf(table);
  for (const Column* c = columns.begin; c != columns.end; ++c) {
    r.Text(c->header);
  }
}

void CsvRows(Table table, const Document& doc, std::string_view file, const CodePage& page,
             const Verdict& verdict, std::string& out, const CsvStyle& style) {
  CsvRows(table, doc, Facts(doc, page, &verdict), file, page, verdict, out, style);
}

void CsvRows(Table table, const LoadedReport& report, std::string& out, const CsvStyle& style) {
  if (report.leftover) {
    return;  // no report: no row
  }
  if (report.isReport) {
    CsvRows(table, report.doc, report.Facts(), report.name, report.page, report.verdict, out,
            style);
  } else {
    CsvUnreadRow(table, report.name, report.verdict, out, style);
  }
}

void CsvRows(Table table, const Document& doc, const std::vector<Fact>& facts,
             std::string_view file, const CodePage& page, const Verdict& verdict, std::string& out,
             const CsvStyle& style) {
  const Columns columns = ColumnsOf(table);
  // The report-wide facts the columns name, looked up once.
  std::vector<const Fact*> wide(static_cast<std::size_t>(columns.end - columns.begin), nullptr);
  for (const Column* c = columns.begin; c != columns.end; ++c) {
    if (c->from == From::Fact) {
      wide[static_cast<std::size_t>(c - columns.begin)] = FindInReport(facts, *c);
    }
  }
  // Each section's facts: they come in the document's section order.
  std::vector<std::pair<const Fact*, const Fact*>> blocks(doc.sections.size(),
                                                          {facts.data(), facts.data()});
  for (std::size_t i = 0; i < facts.size();) {
    std::size_t j = i;
    while (j < facts.size() && facts[j].section == facts[i].section) {
      ++j;
    }
    blocks[facts[i].section] = {facts.data() + i, facts.data() + j};
    i = j;
  }
  const auto record = [&](std::size_t section, const Fact* fact) {
    Subject subject{file, page, verdict, wide, blocks[section].first, blocks[section].second, fact};
    WriteRecord(columns, subject, style, out);
  };
  switch (table) {
    case Table::Machines:
      record(0, nullptr);
      break;
    case Table::Drives:
      // A record per drive block.
      for (std::size_t s = 0; s < doc.sections.size(); ++s) {
        if (doc.table->Section(doc.sections[s].kind).byLetter) {
          record(s, nullptr);
        }
      }
      break;
    case Table::Addresses:
      // A record per address: the elements of the host blocks' address lists.
      for (const Fact& f : facts) {
        if (f.index >= 0 && std::strcmp(f.key, kAddressesKey) == 0) {
          record(f.section, &f);
        }
      }
      break;
    case Table::Facts:
      for (const Fact& f : facts) {
        record(f.section, &f);
      }
      break;
  }
}

void CsvField(std::string_view utf8, std::string& out, const CsvStyle& style) {
  // A spreadsheet reads a cell beginning so as a formula: the mark keeps it text.
  const bool mark = style.excel && !utf8.empty() &&
                    std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos;
  const char separator = style.separator;
  const bool plain = std::none_of(utf8.begin(), utf8.end(), [separator](char c) {
    return c == separator || c == '"' || c == '\r' || c == '\n';
  });
  if (plain) {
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
  // Its name and status, and every other field empty (nothing was decoded).
  Record r(out, style);
  const Columns columns = ColumnsOf(table);
  for (const Column* c = columns.begin; c != columns.end; ++c) {
    r.Text(c->from == From::File     ? file
           : c->from == From::Status ? std::string_view(StatusName(verdict.status))
                                     : std::string_view());
  }
}

}  // namespace reader
