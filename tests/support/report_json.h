// The reader's JSON of a report, parsed, for tests that look at its values.
#ifndef TESSARY_TESTS_SUPPORT_REPORT_JSON_H
#define TESSARY_TESTS_SUPPORT_REPORT_JSON_H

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

}  // namespace reader_test

#endif  // TESSARY_TESTS_SUPPORT_REPORT_JSON_H
