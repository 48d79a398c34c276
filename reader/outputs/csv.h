// Tables of many reports as CSV (RFC 4180: fields with a comma, a quote or a
// line break in double quotes, quotes doubled, CR LF after every record).
#ifndef TESSARY_READER_OUTPUTS_CSV_H
#define TESSARY_READER_OUTPUTS_CSV_H

#include <string>
#include <string_view>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/load.h"
#include "reader/parse/document.h"
#include "reader/parse/facts.h"
#include "reader/parse/status.h"

namespace reader {

enum class Table { Machines, Drives, Addresses, Facts };

bool TableByName(std::string_view name, Table* table);

// How the records are written. The default is plain RFC 4180 for databases;
// for spreadsheets, excel marks a text cell that a spreadsheet would take for
// a formula ('=1+2) and separator may be ';' where that is the list separator.
struct CsvStyle {
  char separator = ',';
  bool excel = false;
};

// The header record of a table (after the UTF-8 byte-order mark for excel).
void CsvHeader(Table table, std::string& out, const CsvStyle& style = CsvStyle());

// The records of one report: one for machines, one per drive, one per
// address, one per fact and list element. file is the file's name as UTF-8;
// verdict what the reader says of it.
void CsvRows(Table table, const Document& doc, std::string_view file, const CodePage& page,
             const Verdict& verdict, std::string& out, const CsvStyle& style = CsvStyle());

// The same from the report's facts, read in page.
void CsvRows(Table table, const Document& doc, const std::vector<Fact>& facts,
             std::string_view file, const CodePage& page, const Verdict& verdict, std::string& out,
             const CsvStyle& style = CsvStyle());

// The records of a loaded report, or of a file that was not one.
void CsvRows(Table table, const LoadedReport& report, std::string& out,
             const CsvStyle& style = CsvStyle());

// The record of a file that was not read as a report: the machines and facts
// tables give it a row with its name and status; the others have none.
void CsvUnreadRow(Table table, std::string_view file, const Verdict& verdict, std::string& out,
                  const CsvStyle& style = CsvStyle());

// One text field, quoted when it must be.
void CsvField(std::string_view utf8, std::string& out, const CsvStyle& style = CsvStyle());

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_CSV_H
