// A loaded report as one JSON object (docs/report-schema.md describes it).
#ifndef TESSARY_READER_OUTPUTS_JSON_H
#define TESSARY_READER_OUTPUTS_JSON_H

#include <string>
#include <string_view>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/load.h"
#include "reader/outputs/json_writer.h"
#include "reader/parse/document.h"
#include "reader/parse/facts.h"
#include "reader/parse/status.h"

namespace reader {

constexpr int kSchemaVersion = 2;

// The report's object: for a report, its status, notes, sections and facts;
// for a file that was not read as one (not a report, unreadable), its name,
// status, reasons and notes alone.
void WriteReportJson(JsonWriter& w, const LoadedReport& report);

// The object of a parsed report from its parts.
void WriteReportJson(JsonWriter& w, const Document& doc, std::string_view file,
                     const CodePage& page, const Verdict& verdict, const std::vector<Fact>& facts);

// The report's object as one line of JSON Lines (without its line end).
void AppendJsonLine(const Document& doc, std::string_view file, const CodePage& page,
                    const Verdict& verdict, std::string& out);

// A fact's value as JSON: a string, a number, true or false, or null.
void WriteFactValue(JsonWriter& w, FactType type, const std::string& value, bool isNull);

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_JSON_H
