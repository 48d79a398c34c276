// A parsed report as one JSON object (docs/report-schema.md describes it).
#ifndef TESSARY_READER_JSON_H
#define TESSARY_READER_JSON_H

#include <nlohmann/json.hpp>
#include <string_view>

#include "reader/codepage.h"
#include "reader/report.h"
#include "reader/status.h"

namespace reader {

constexpr int kSchemaVersion = 1;

using Json = nlohmann::ordered_json;

// A decimal of the report (%d: at most ten digits and a sign) as a number.
long long IntValue(std::string_view text);

// An up-time line's days, hours, minutes and seconds as seconds, signs kept.
long long UpTimeSeconds(const Document& doc, const Item& item);

// The value of one item as JSON: a number, a text, true or false, an object
// of figures, or null (an open verdict, a failure text in place of a value).
// failure receives the text that stood for no value ("N/A", "open", ...).
Json ItemValue(const Document& doc, const Item& item, const CodePage& page, std::string& failure);

// file is the file's name as UTF-8; verdict what the reader says of it.
Json ToJson(const Document& doc, std::string_view file, const CodePage& page,
            const Verdict& verdict);

// The same object as one line of JSON Lines, appended to out without the line
// end: byte for byte what ToJson(...).dump() gives, written straight from the
// document without building the object first (a fleet's JSON Lines spend
// most of their time there otherwise).
void AppendJsonLine(const Document& doc, std::string_view file, const CodePage& page,
                    const Verdict& verdict, std::string& out);

// The object of a file that was not read as a report (not a report,
// unreadable): its name, status and reason, no sections. One line, appended
// to out without the line end.
void AppendJsonUnread(std::string_view file, const Verdict& verdict, std::string& out);

}  // namespace reader

#endif  // TESSARY_READER_JSON_H
