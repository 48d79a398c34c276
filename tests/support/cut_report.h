// A whole report cut short, as a full disk or a copy stopped halfway leaves
// it, and what the reader must still get right about it: every value it
// gives is the whole report's value, and every list the cut may have
// shortened (flags, addresses, errors, drives) is marked partial, never
// shown as complete. Serves the unit tests (every cut point of the golden
// reports) and the fuzzer (one cut point of a simulated machine's report).
#ifndef TESSARY_TESTS_SUPPORT_CUT_REPORT_H
#define TESSARY_TESTS_SUPPORT_CUT_REPORT_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "reader/outputs/csv.h"
#include "reader/outputs/json.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"
#include "tests/support/report_json.h"

namespace test_support {

// The records of a CSV text, each a list of fields (RFC 4180 quoting).
inline std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      record.push_back(field);
      field.clear();
      records.push_back(record);
      record.clear();
      ++i;
    } else {
      field += c;
    }
  }
  return records;
}

namespace cut_detail {

using reader_test::Json;

inline std::string Table(reader::Table table, const reader::Document& doc,
                         const reader::Verdict& verdict) {
  std::string out;
  reader::CsvRows(table, doc, "r.txt", reader::CodePage(), verdict, out);
  return out;
}

// A list of the cut report against the whole's: a beginning of it, and
// marked partial when it is shorter.
inline std::string CheckList(const Json& cut, const Json& whole, bool partial,
                             const std::string& where) {
  if (!cut.is_array() || !whole.is_array() || cut.size() > whole.size()) {
    return where + ": not a list, or longer than the whole report's";
  }
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if (cut[i] != whole[i]) {
      return where + ": an element the whole report does not have";
    }
  }
  if (cut.size() < whole.size() && !partial) {
    return where + ": shorter than the whole report's, and not marked partial";
  }
  return "";
}

// A report's sections as one list, each with its name: the sections that
// come once by their key, then the host blocks and the drives.
inline reader_test::Json SectionsOf(const reader_test::Json& report) {
  reader_test::Json out = reader_test::Json::array();
  for (auto it = report.begin(); it != report.end(); ++it) {
    if (it.value().is_object()) {
      reader_test::Json section = it.value();
      section["name"] = it.key();
      out.push_back(std::move(section));
    }
  }
  for (const char* list : {"hosts", "drives"}) {
    for (const reader_test::Json& block : report[list]) {
      reader_test::Json section = block;
      section["name"] = block.value("block", "drive");
      out.push_back(std::move(section));
    }
  }
  return out;
}

}  // namespace cut_detail

// The whole report read once; Check(size) then cuts it to its first size
// bytes, and is empty when the reader keeps its promises on the cut, or says
// what broke.
class CutReport {
 public:
  explicit CutReport(std::string whole)
      : whole_(std::move(whole)),
        full_(reader::Parse(whole_)),
        fullVerdict_(reader::Assess(full_)),
        json_(reader_test::ToJson(full_, "r.txt", reader::CodePage(), fullVerdict_)) {
    for (const reader::Table table :
         {reader::Table::Machines, reader::Table::Drives, reader::Table::Addresses}) {
      tables_.push_back(CsvRecords(cut_detail::Table(table, full_, fullVerdict_)));
    }
  }

  std::string Check(std::size_t size) const;

 private:
  std::string whole_;
  reader::Document full_;
  reader::Verdict fullVerdict_;
  reader_test::Json json_;
  std::vector<std::vector<std::vector<std::string>>> tables_;
};

inline std::string CutReport::Check(std::size_t size) const {
  using cut_detail::CheckList;
  using reader_test::Json;
  const std::string& whole = whole_;
  const std::string bytes = whole.substr(0, size);
  const reader::Document doc = reader::Parse(bytes);
  const reader::Verdict verdict = reader::Assess(doc);
  if (reader::Render(doc) != bytes) {
    return "rendering does not give the cut bytes back";
  }
  if (size < whole.size() && verdict.IsWhole()) {
    return "a report cut short is whole";
  }
  const Json& a = json_;
  const Json b = reader_test::ToJson(doc, "r.txt", reader::CodePage(), verdict);
  std::string line;
  reader::AppendJsonLine(doc, "r.txt", reader::CodePage(), verdict, line);
  if (!Json::accept(line) || line.find('\n') != std::string::npos) {
    return "a JSON line that is not one JSON object";
  }
  const Json as = cut_detail::SectionsOf(a);
  const Json bs = cut_detail::SectionsOf(b);
  if (bs.size() > as.size()) {
    return "more sections than the whole report";
  }
  for (std::size_t i = 0; i < bs.size(); ++i) {
    const Json& y = bs[i];
    const std::string where = y["name"].get<std::string>() + y.value("letter", "");
    const Json* found = nullptr;
    for (const Json& candidate : as) {
      if (found == nullptr && candidate["name"] == y["name"] &&
          candidate.value("letter", "") == y.value("letter", "")) {
        found = &candidate;
      }
    }
    if (found == nullptr) {
      return where + ": a section the whole report does not have";
    }
    const Json& x = *found;
    const bool partial = y["partial"].get<bool>();
    std::size_t scalars[2] = {0, 0};
    for (const Json* side : {&x, &y}) {
      for (auto it = side->begin(); it != side->end(); ++it) {
        scalars[side == &y ? 1 : 0] += it.value().is_array() || it.value().is_object() ? 0 : 1;
      }
    }
    for (auto it = y.begin(); it != y.end(); ++it) {
      if (it.key() == "partial" || it.value().is_array()) {
        continue;
      }
      if (it.value().is_object()) {  // why a null is null
        for (auto n = it.value().begin(); n != it.value().end(); ++n) {
          if (!x.contains(it.key()) || !x[it.key()].contains(n.key()) ||
              x[it.key()][n.key()] != n.value()) {
            return where + ": " + n.key() + " is null for another reason than the whole's";
          }
        }
        continue;
      }
      if (!x.contains(it.key()) || x[it.key()] != it.value()) {
        return where + ": " + it.key() + " is " + it.value().dump() + ", not the whole report's";
      }
    }
    if (scalars[1] < scalars[0] && !partial) {
      return where + ": fewer facts than the whole report's, and not marked partial";
    }
    for (const char* key : {"flags", "addresses", "errors"}) {
      if (y.contains(key)) {
        const std::string broken =
            CheckList(y[key], x.contains(key) ? x[key] : Json(), partial, where + " " + key);
        if (!broken.empty()) {
          return broken;
        }
      } else if (x.contains(key) && !x[key].empty() && !partial) {
        return where + ": no " + key + ", and not marked partial";
      }
    }
  }

  // The tables: each field the cut gives is the whole report's (the flags
  // a beginning of them), and each record says the file is not whole.
  for (const reader::Table table :
       {reader::Table::Machines, reader::Table::Drives, reader::Table::Addresses}) {
    const auto& wholeRows = tables_[static_cast<std::size_t>(table)];
    const auto cutRows = CsvRecords(cut_detail::Table(table, doc, verdict));
    if (cutRows.size() > wholeRows.size()) {
      return "more CSV records than the whole report's";
    }
    for (std::size_t r = 0; r < cutRows.size(); ++r) {
      const auto& x = wholeRows[r];
      const auto& y = cutRows[r];
      if (x.size() != y.size()) {
        return "a CSV record of another width";
      }
      if (y.back() != reader::StatusName(verdict.status)) {
        return "a CSV record without the file's status";
      }
      for (std::size_t f = 0; f + 1 < y.size(); ++f) {
        // The flags and the errors of a drive are lists: a beginning of them.
        const bool list = table == reader::Table::Drives && (f == 8 || f == 17);
        if (!y[f].empty() && y[f] != x[f] && !(list && x[f].compare(0, y[f].size(), y[f]) == 0)) {
          return "CSV field " + std::to_string(f) + " is " + y[f] + ", not " + x[f];
        }
      }
    }
  }
  return "";
}

}  // namespace test_support

#endif  // TESSARY_TESTS_SUPPORT_CUT_REPORT_H
