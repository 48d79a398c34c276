// The facts of a report as two reports are compared by them, and the
// differences between two reports: diff's output, and each changed machine's
// in changes and on the fleet page.
#ifndef TESSARY_READER_OUTPUTS_DIFFERENCES_H
#define TESSARY_READER_OUTPUTS_DIFFERENCES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/load.h"
#include "reader/outputs/json_writer.h"
#include "reader/parse/facts.h"

namespace reader {

// Which facts are compared.
struct FactOptions {
  bool withVolatile = false;  // the facts that change on every run (up-time, memory in use, ...)
  bool withFiles = false;     // properties of the file: line ends, encoding, trailing data
};

// Where a compared fact stands: its section's key ("processor", "drive"; "file"
// for the properties of the file), a drive's letter, and its key.
struct Place {
  const char* section = "";
  char letter = 0;
  const char* key = "";
};

// A fact's value as compared: its type and text, or null with its reason.
struct Value {
  FactType type = FactType::String;
  std::string text;
  const char* nullReason = nullptr;

  bool operator==(const Value& other) const {
    return type == other.type && text == other.text &&
           (nullReason == nullptr) == (other.nullReason == nullptr) &&
           (nullReason == nullptr || std::string_view(nullReason) == other.nullReason);
  }
  bool operator!=(const Value& other) const { return !(*this == other); }
};

// One fact, or one element of a list that compares as a set (addresses,
// volume flags, failures, notes on the file).
struct ComparedFact {
  Place place;
  Value value;
  std::int32_t index = -1;  // an element's place in its list
  std::uint32_t order = 0;  // the fact's place in its report
};

struct ReportFacts {
  std::vector<ComparedFact> facts;  // sorted by place, then value
  // The sections that are all there: where a report is not whole, a fact it
  // lacks counts only when its section is one of these; beyond its cut
  // nothing is missing.
  std::vector<std::pair<std::string, char>> wholeSections;  // sorted
  bool whole = true;
  std::string machine;  // the machine name, empty where there is none
  std::string unread;   // a file that is no report: its status and reasons
};

// The facts of a loaded report as they are compared. A section the report
// repeats is compared by its first time, as the JSON shows it; a file that
// is not a report has no facts and no whole section.
ReportFacts FactsOf(const LoadedReport& report, const FactOptions& options);

struct Difference {
  enum class Kind : std::uint8_t { Added, Removed, Changed } kind;
  Place place;
  std::int32_t index = -1;  // a list element's place in the list it stands in
  Value before;             // none for Added
  Value after;              // none for Removed
  std::uint32_t order = 0;  // the fact's place in its report
};

// The differences from old to now, in the new report's order, then what
// the old one had and the new one lacks; a set's elements added and removed
// one by one.
std::vector<Difference> Compare(const ReportFacts& old, const ReportFacts& now);

// "section / key" as differences show a place: "processor / quantity",
// "drive C: / flags".
std::string PlaceText(const Place& place);
// A value as differences show it: a string quoted ("Cd-Rom Drive"), a number
// or boolean as it is, "null (N/A)".
std::string ValueText(const Value& value);

// "~ where: before -> after", "+ where: after", "- where: before", each with
// indent before it and a line end after.
void AppendDifferences(const std::vector<Difference>& differences, std::string_view indent,
                       std::string& out);

// One object per difference: {"change", "section", "letter" or "index" where
// there is one, "key", "before", "after"} with the values in their own
// types, and "null_reasons" where one is null.
void WriteDifference(JsonWriter& w, const Difference& difference);

// A fingerprint of the facts: equal facts give equal fingerprints.
std::uint64_t Fingerprint(const ReportFacts& facts);

}  // namespace reader

#endif  // TESSARY_READER_OUTPUTS_DIFFERENCES_H
