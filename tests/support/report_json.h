// The reader's JSON of a report, parsed, for tests that look at its values.
#ifndef TESSARY_TESTS_SUPPORT_REPORT_JSON_H
#define TESSARY_TESTS_SUPPORT_REPORT_JSON_H

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "reader/encoding/code_page.h"
#include "reader/load.h"
#include "reader/outputs/json.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"

namespace reader_test {

using Json = nlohmann::ordered_json;

inline Json ToJson(const reader::Document& doc, std::string_view file, const reader::CodePage& page,
                   const reader::Verdict& verdict) {
  std::string line;
  reader::AppendJsonLine(doc, file, page, verdict, line);
  return Json::parse(line);
}

inline Json ToJson(const reader::LoadedReport& report) {
  std::string line;
  reader::JsonWriter w(line);
  reader::WriteReportJson(w, report);
  return Json::parse(line);
}

// A report's object from its bytes, parsed as they are, with no status.
inline Json Parsed(const std::string& bytes) {
  return ToJson(reader::Parse(bytes), "r.txt", reader::CodePage(), reader::Verdict());
}

// The section of a report's JSON with this key: a drive by its letter, a
// host block by its block, the others by their key.
inline Json Section(const Json& report, const std::string& key, const std::string& letter = "") {
  for (const char* list : {"drives", "hosts"}) {
    for (const Json& section : report[list]) {
      if (section.value("letter", "") == letter && section.value("block", "drive") == key) {
        return section;
      }
    }
  }
  if (report.contains(key) && report[key].is_object()) {
    return report[key];
  }
  ADD_FAILURE() << "no section " << key << letter;
  return Json::object();
}

}  // namespace reader_test

#endif  // TESSARY_TESTS_SUPPORT_REPORT_JSON_H
