// The facts of a parsed report, typed and keyed: the one conversion from
// the report's text to values that JSON, CSV and the diff take their values
// from (the page's figures go through the same Decimal). Keys come from the
// template table; a fact is looked up by its section's key and its own, never
// by label or position.
#ifndef TESSARY_READER_PARSE_FACTS_H
#define TESSARY_READER_PARSE_FACTS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/parse/document.h"
#include "reader/parse/status.h"

namespace reader {

enum class FactType : std::uint8_t {
  String,   // UTF-8 text
  Integer,  // a signed decimal, as the report writes it
  Number,   // a figure with two decimals, as the report writes it
  Boolean,  // "true" or "false"
};

// "string", "integer", "number", "boolean".
const char* FactTypeName(FactType type);

constexpr std::uint32_t kNoItem = 0xFFFFFFFF;

struct Fact {
  std::uint32_t section = 0;  // the section's index in the document
  std::uint32_t item = 0;     // the item (line) it comes from; kNoItem for a line left out
  SectionKind kind = SectionKind::Start;
  char letter = 0;          // a drive's letter, once its heading is read
  const char* key = "";     // "total_physical_kb"; a list's key for its elements
  std::int32_t index = -1;  // the element's position in its list ("flags",
                            // "addresses", "errors"), or -1
  FactType type = FactType::String;
  bool isVolatile = false;           // changes from one run to the next on one machine
  const char* nullReason = nullptr;  // "N/A", "N/A.", "open", "empty", "left out": null
  std::string value;                 // the value's text; empty when null

  bool IsNull() const { return nullReason != nullptr; }
  const char* SectionKeyName() const { return SectionKey(kind); }
  // An integer's value (a number's in hundredths), or fallback where the
  // fact is null or of another type.
  long long Integer(long long fallback = -1) const;
  long long Hundredths(long long fallback = -1) const;
};

// Every fact of the document in report order: each section's heading facts
// (a drive's letter and type, a host block's host, a host error's step),
// then its lines' values, and list elements with their index. verdict, when
// given, lets a whole section show the lines the system leaves out as null
// ("left out").
std::vector<Fact> Facts(const Document& doc, const CodePage& page,
                        const Verdict* verdict = nullptr);

// The first fact of that section key and key (for a drive, of that letter
// when letter is not 0), or nullptr.
const Fact* FindFact(const std::vector<Fact>& facts, std::string_view section, std::string_view key,
                     char letter = 0);

// The value of one fact, or nullptr when the report lacks it or it is null:
// FactValue(facts, "memory", "total_physical_kb").
const std::string* FactValue(const std::vector<Fact>& facts, std::string_view section,
                             std::string_view key, char letter = 0);

// The key of the list that a drive's flag lines or a section's failure lines
// make: "flags", "errors".
const char* ListKey(Role role);

// Every key the reader can emit, with its type: the schema's catalogue.
struct KeyInfo {
  SectionKind kind;
  const char* key;
  FactType type;
  bool isVolatile;
  bool isList;
  const char* label;  // the report's own label for the line
};
std::vector<KeyInfo> FactKeys();

// The decimal a report writes ("-12", "2793") as a number; a figure too
// long for one stops growing, and what is no digit is passed over.
long long Decimal(std::string_view text);

// A run of lines not understood (or the rest of a line cut short, or what
// follows the report), decoded: where it starts and its text.
struct Unrecognised {
  std::uint32_t line = 0;
  std::uint32_t item = 0;
  std::uint32_t section = 0;  // the section's index in the document
  std::uint32_t bytes = 0;    // its size in the file (without its line end where cut)
  bool afterReport = false;
  std::string text;
};
// Each of the document's runs of lines not understood, in report order,
// with their line ends; with maxBytes, each as lines to show: without the
// line end that closes it, its text at most maxBytes of its bytes; withRest,
// what follows the report too.
std::vector<Unrecognised> UnrecognisedRuns(const Document& doc, const CodePage& page,
                                           std::size_t maxBytes = 0, bool withRest = false);

// The lists a section always shows, maybe empty, by their keys: a host
// block's addresses, a drive's flags where its volume answered.
std::vector<const char*> SectionLists(const Document& doc, std::size_t s);

// A line's value as the report writes it after its label, from the facts it
// gave (count of them, from first): "523760 KB / 511 MB", "1024 X 768",
// "2793Mhz", "True"; a failure text where a fact is null for it.
std::string LineText(const Template& line, const Fact* first, std::size_t count);

}  // namespace reader

#endif  // TESSARY_READER_PARSE_FACTS_H
