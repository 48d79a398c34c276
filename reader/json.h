// A parsed report as one JSON object (docs/report-schema.md describes it).
#ifndef TESSARY_READER_JSON_H
#define TESSARY_READER_JSON_H

#include <nlohmann/json.hpp>
#include <string_view>

#include "reader/codepage.h"
#include "reader/report.h"
#include "reader/status.h"

namespace reader {

constexpr int kSchemaVersion = 2;

using Json = nlohmann::ordered_json;

// The report's object as one line of JSON Lines, appended to out without
// the line end, written straight from the document's facts.
void AppendJsonLine(const Document& doc, std::string_view file, const CodePage& page,
                    const Verdict& verdict, std::string& out);

// The same object parsed: what the pretty form dumps with indentation.
Json ToJson(const Document& doc, std::string_view file, const CodePage& page,
            const Verdict& verdict);

// The object of a file that was not read as a report (not a report,
// unreadable): its name, status and reason, no sections. One line, appended
// to out without the line end.
void AppendJsonUnread(std::string_view file, const Verdict& verdict, std::string& out);

}  // namespace reader

#endif  // TESSARY_READER_JSON_H
