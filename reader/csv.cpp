/*
 * Turns a parsed report into CSV rows for one of three tables: machines (one row per report),
 * drives (one row per drive section) and addresses (one row per address item of the local host and
 * local machine sections). Each table writer finds the items it needs by section kind and by
 * template label or slot. It then writes the fields through a Record, which decodes report bytes
 * through the code page, quotes where CSV needs it and ends the row with CRLF when it goes out of
 * scope. CsvHeader gives the matching header line, and CsvUnreadRow gives a machines row for a
 * report that could not be read.
 */
#include "reader/csv.h"

#include <cstring>

#include "reader/json.h"

namespace reader {

namespace {

// CsvHeader indexes this by the Table value, so the order here must match the Table values. Each
// line's column count must match the fields its writer emits: 13 for machines, 19 for drives and 7
// for addresses.
constexpr const char* kHeaders[] = {
    "file,machine_name,user_name,os,processor,processor_count,speed_mhz,total_memory_kb,"
    "total_memory_mb,boot_type,uptime_seconds,winsock_version,status",
    "file,machine_name,letter,type,volume_name,file_system,serial_number,max_file_name_length,"
    "flags,total_gb,total_mb,used_gb,used_mb,free_gb,free_mb,quota_gb,quota_mb,errors,status",
    "file,machine_name,block,host,index,address,status",
};

// Does not check the bounds of item.tmpl, so callers test it against Templates().size() first, as
// Is does.
const Template& T(const Item& item) {
  return Templates()[item.tmpl];
}

// False for an item whose template index is out of range, so it can be called on any item.
bool Is(const Item& item, const char* label) {
  return item.tmpl < Templates().size() && std::strcmp(T(item).label, label) == 0;
}

// Writes fields one after the other, with commas between them.
class Record {
 public:
  Record(std::string& out, const CodePage& page) : out_(out), page_(page) {}
  // The row is ended here, so each Record must cover exactly one row.
  ~Record() { out_.append("\r\n"); }
  // Copying is deleted so that one row cannot be ended twice.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // An 8-bit text of the report, decoded.
  void Text(std::string_view bytes) {
    Comma();
    // scratch_ is reused from field to field. The bytes are decoded before quoting because
    // CsvField tests the UTF-8 text.
    scratch_.clear();
    page_.Decode(bytes, scratch_);
    CsvField(scratch_, out_);
  }
  // A text in UTF-8 already (a file's name).
  void Utf8(std::string_view text) {
    Comma();
    CsvField(text, out_);
  }
  // A figure or a text that needs no quotes (digits, a point, a minus, letters).
  void Plain(std::string_view text) {
    Comma();
    // Appended without quoting or decoding, so the caller must pass text with no comma, quote or
    // line end.
    out_.append(text);
  }
  // A text or nothing: a value that stands for no value gives an empty field.
  void TextOrEmpty(const Document& doc, const Item* item, int hole) {
    if (item == nullptr) {
      Plain("");
      return;
    }
    const std::string_view text = doc.Text(item->holes[hole]);
    const char* na = T(*item).na;
    // Empty when the template does not hold text, or when the text is exactly the template's na
    // marker for no value.
    if (T(*item).type != ValueType::Text || (na != nullptr && text == na)) {
      Plain("");
    } else {
      Text(text);
    }
  }
  void Hole(const Document& doc, const Item* item, int hole) {
    // Empty field when there is no item or it has no hole at that index. The hole's text is
    // written raw.
    Plain(item != nullptr && item->holeCount > hole ? doc.Text(item->holes[hole])
                                                    : std::string_view());
  }

 private:
  void Comma() {
    // No comma goes before the first field of a row.
    if (!first_) {
      out_.push_back(',');
    }
    first_ = false;
  }
  std::string& out_;
  const CodePage& page_;
  std::string scratch_;
  bool first_ = true;
};

// The items of the sections that the tables read.
struct Machine {
  const Item* machineName = nullptr;
  const Item* userName = nullptr;
  const Item* os = nullptr;
  const Item* processor = nullptr;
  const Item* quantity = nullptr;
  const Item* speed = nullptr;
  const Item* totalMemory = nullptr;
  const Item* bootType = nullptr;
  const Item* upTime = nullptr;
  const Item* winsockVersion = nullptr;
};

// Scans the sections in order and keeps the last matching Fact item for each field, so a later
// item with the same label replaces an earlier one. In the boot type and up-time sections any Fact
// item is taken, whatever its label.
Machine Find(const Document& doc) {
  Machine m;
  for (const Section& section : doc.sections) {
    const Item* first = doc.items.data() + section.firstItem;
    for (const Item* item = first; item != first + section.itemCount; ++item) {
      if (item->tmpl >= Templates().size() || T(*item).role != Role::Fact) {
        continue;
      }
      switch (section.kind) {
        case SectionKind::OsVersion:
          if (Is(*item, "Name"))
            m.os = item;
          break;
        case SectionKind::Processor:
          if (Is(*item, "Processor Name"))
            m.processor = item;
          if (Is(*item, "Quantity"))
            m.quantity = item;
          if (Is(*item, "Speed"))
            m.speed = item;
          break;
        case SectionKind::WindowsNetwork:
          if (Is(*item, "Machine Name"))
            m.machineName = item;
          if (Is(*item, "User Name"))
            m.userName = item;
          break;
        case SectionKind::Memory:
          if (Is(*item, "Total Physical Memory"))
            m.totalMemory = item;
          break;
        case SectionKind::Winsock:
          if (Is(*item, "Winsock Version"))
            m.winsockVersion = item;
          break;
        case SectionKind::BootType:
          m.bootType = item;
          break;
        case SectionKind::UpTime:
          m.upTime = item;
          break;
        default:
          break;
      }
    }
    // The scan ends after the first section whose kind comes after UpTime, so no later section is
    // read, even one of a kind listed above.
    if (section.kind > SectionKind::UpTime) {
      break;  // drives and what follows hold nothing for the machines table
    }
  }
  return m;
}

void Machines(const Document& doc, std::string_view file, const CodePage& page,
              const Verdict& verdict, std::string& out) {
  // The fields follow the machines header column by column, from file to status.
  const Machine m = Find(doc);
  Record r(out, page);
  r.Utf8(file);
  r.TextOrEmpty(doc, m.machineName, 0);
  r.TextOrEmpty(doc, m.userName, 0);
  r.TextOrEmpty(doc, m.os, 0);
  r.TextOrEmpty(doc, m.processor, 0);
  r.Hole(doc, m.quantity, 0);
  // Speed is written only when its template holds an integer; otherwise the speed_mhz column is
  // empty.
  r.Hole(doc, m.speed != nullptr && T(*m.speed).type == ValueType::Int ? m.speed : nullptr, 0);
  // The first hole of total memory fills total_memory_kb and the second fills total_memory_mb.
  r.Hole(doc, m.totalMemory, 0);
  r.Hole(doc, m.totalMemory, 1);
  // The boot_type column holds the yes text of the boot type item's template, and is empty when
  // there is none.
  r.Plain(m.bootType != nullptr ? T(*m.bootType).yes : "");
  r.Plain(m.upTime != nullptr ? std::to_string(UpTimeSeconds(doc, *m.upTime)) : std::string());
  r.TextOrEmpty(doc, m.winsockVersion, 0);
  r.Plain(StatusName(verdict.status));
}

void Drives(const Document& doc, std::string_view file, const CodePage& page,
            const Verdict& verdict, std::string& out) {
  const Item* machineName = Find(doc).machineName;
  for (const Section& section : doc.sections) {
    if (section.kind != SectionKind::Drive) {
      continue;
    }
    const Item* first = doc.items.data() + section.firstItem;
    // Items are stored by their template slot; items with a slot of 18 or more are dropped.
    const Item* facts[18] = {};  // by slot
    std::string flags;
    std::string errors;
    for (const Item* item = first; item != first + section.itemCount; ++item) {
      if (item->tmpl >= Templates().size()) {
        continue;
      }
      const Template& t = T(*item);
      // Flag and failure items add only their labels, joined with "; ". Two flags A and B give "A;
      // B" in the flags column, and failures fill the errors column the same way.
      if (t.role == Role::Flag) {
        if (!flags.empty())
          flags.append("; ");
        flags.append(t.label);
      } else if (t.role == Role::Failure) {
        if (!errors.empty())
          errors.append("; ");
        errors.append(t.label);
      } else if (t.slot < 18) {
        facts[t.slot] = item;
      }
    }
    // One row per drive section; r ends the row when the loop body ends.
    Record r(out, page);
    r.Utf8(file);
    r.TextOrEmpty(doc, machineName, 0);
    r.Hole(doc, facts[0], 0);
    // The type column is the label of the section's first item.
    r.Plain(T(*first).label);
    r.TextOrEmpty(doc, facts[1], 0);
    r.TextOrEmpty(doc, facts[2], 0);
    if (facts[3] != nullptr) {
      // The serial number joins the two holes of slot 3 with a minus, so holes 12 and 34 give
      // 12-34.
      r.Plain(std::string(doc.Text(facts[3]->holes[0])) + "-" +
              std::string(doc.Text(facts[3]->holes[1])));
    } else {
      r.Plain("");
    }
    r.Hole(doc, facts[4], 0);
    r.Text(flags);
    // Slots 13 to 16 each write their first hole and then their second, filling the eight columns
    // from total_gb to quota_mb.
    for (int slot = 13; slot <= 16; ++slot) {
      r.Hole(doc, facts[slot], 0);
      r.Hole(doc, facts[slot], 1);
    }
    r.Text(errors);
    r.Plain(StatusName(verdict.status));
  }
}

void Addresses(const Document& doc, std::string_view file, const CodePage& page,
               const Verdict& verdict, std::string& out) {
  const Item* machineName = Find(doc).machineName;
  for (const Section& section : doc.sections) {
    if (section.kind != SectionKind::LocalHost && section.kind != SectionKind::LocalMachine) {
      continue;
    }
    const Item* first = doc.items.data() + section.firstItem;
    for (const Item* item = first; item != first + section.itemCount; ++item) {
      if (item->tmpl >= Templates().size() || T(*item).role != Role::Address) {
        continue;
      }
      // One row per address item.
      Record r(out, page);
      r.Utf8(file);
      r.TextOrEmpty(doc, machineName, 0);
      // The block column is the section's name, and the host column is the first hole of the
      // section's first item.
      r.Plain(SectionName(section.kind));
      r.Text(doc.Text(first->holes[0]));
      r.Plain(doc.Text(item->holes[0]));
      r.Text(doc.Text(item->holes[1]));
      r.Plain(StatusName(verdict.status));
    }
  }
}

}  // namespace

// For an unknown name, returns false and leaves *table as it was.
bool TableByName(std::string_view name, Table* table) {
  if (name == "machines") {
    *table = Table::Machines;
  } else if (name == "drives") {
    *table = Table::Drives;
  } else if (name == "addresses") {
    *table = Table::Addresses;
  } else {
    return false;
  }
  return true;
}

void CsvHeader(Table table, std::string& out) {
  out.append(kHeaders[static_cast<int>(table)]);
  out.append("\r\n");
}

void CsvRows(Table table, const Document& doc, std::string_view file, const CodePage& page,
             const Verdict& verdict, std::string& out) {
  switch (table) {
    case Table::Machines:
      Machines(doc, file, page, verdict, out);
      break;
    case Table::Drives:
      Drives(doc, file, page, verdict, out);
      break;
    case Table::Addresses:
      Addresses(doc, file, page, verdict, out);
      break;
  }
}

void CsvField(std::string_view utf8, std::string& out) {
  // Quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled: a"b,c
  // becomes "a""b,c".
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(utf8);
    return;
  }
  out.push_back('"');
  for (const char c : utf8) {
    if (c == '"') {
      out.push_back('"');
    }
    out.push_back(c);
  }
  out.push_back('"');
}

void CsvUnreadRow(Table table, std::string_view file, const Verdict& verdict, std::string& out) {
  // Only the machines table gets a row for an unread report; the drives and addresses tables get
  // nothing.
  if (table != Table::Machines) {
    return;
  }
  CsvField(file, out);
  // The file, eleven empty fields and the status: twelve commas in all give the 13 columns of the
  // machines header.
  for (int i = 0; i < 11; ++i) {
    out.push_back(',');
  }
  out.push_back(',');
  CsvField(StatusName(verdict.status), out);
  out.append("\r\n");
}

}  // namespace reader
