// The report's shape, from the reports' side: every section and every line
// a report can hold, each written once in a table that the parser, the
// structural check, the facts and every output derive from.
#ifndef TESSARY_READER_PARSE_TEMPLATES_H
#define TESSARY_READER_PARSE_TEMPLATES_H

#include <cstdint>
#include <vector>

namespace reader {

// The report's sections, in report order. Start holds what comes before the
// first heading (the report's empty first line).
enum class SectionKind : std::uint8_t {
  Start,
  SystemBios,
  VideoBios,
  OsVersion,
  Processor,
  WindowsNetwork,
  Memory,
  Winsock,
  LocalHost,
  LocalMachine,
  HostError,
  BootType,
  Command,
  Directory,
  UpTime,
  Drive,
  Display,
  Mouse,
  MouseMetrics,
};

// How a hole's text becomes a value.
enum class ValueType : std::uint8_t {
  None,     // a fixed line: its meaning is the line itself
  Text,     // any text; "N/A" or "N/A." where the line has a failure text
  Int,      // a signed decimal
  KbMb,     // two decimals: kilobytes and megabytes
  GbMb,     // a figure with two decimals (gigabytes) and a decimal (megabytes)
  Pair,     // two decimals: X and Y
  Verdict,  // True or False, or nothing for a line left open
  UpTime,   // days, hours, minutes and seconds
  Version,  // two decimals joined by a point
  Serial,   // four hex digits, a hyphen, four hex digits
  Letter,   // a drive letter
};

// What the writer can put in a line's holes, beyond their types: a value
// of any other form is no line the program writes.
enum class Format : std::uint8_t {
  Any,
  Address,  // an address list's line: its number counts from 0 without a gap,
            // and the address is dotted decimal, "N/A." or "(null)"
  UpTime,   // days, hours, minutes and seconds of a 32-bit count of milliseconds
};

// What a template's line means.
enum class Role : std::uint8_t {
  Heading,  // opens a section
  Fact,     // a labelled value
  Flag,     // one volume flag of a drive
  Address,  // one address of a host block
  Failure,  // a failure text in place of the section's values
  Marker,   // a fixed line that carries no value ("Address List", "Volume Flags:")
};

// One line the report can hold: the one place that knows what the line
// means, how it is written, whether the program always writes it, and the
// keys of the values it gives.
struct Template {
  SectionKind section = SectionKind::Start;
  Role role = Role::Marker;
  ValueType type = ValueType::None;
  std::uint8_t slot = 0;    // lines of one section come in slot order; equal slots are alternatives
  bool repeats = false;     // the line may stand several times in a row (addresses, flags)
  bool isVolatile = false;  // its values change from one run to the next on one machine
  bool naOnly = false;      // the text hole holds the failure text and nothing else
  bool omissible = false;   // the system leaves the line out when it has no value
  Format format = Format::Any;
  // How many empty lines the program may write right before the line: up
  // to two before a heading, one before a drive's flags and its space
  // lines; none anywhere else.
  std::uint8_t blanksBefore = 0;
  // The program always writes this line (or another of its slot) in its
  // section, unless the line of slot `unless` (a failure) stands instead;
  // in a drive's block only where its heading asks the volume.
  bool required = false;
  std::uint8_t unless = 0;
  // Headings only.
  std::uint8_t rank = 0;      // a host failure's place among the sections (the block it replaces)
  bool endsHosts = false;     // no host block follows this heading
  bool alone = false;         // its section holds nothing more (a drive whose volume is not asked)
  const char* id = nullptr;   // a name for code that must tell the line from its neighbours
  const char* label = "";     // the fact's name in the report (for a heading: the drive type)
  const char* pattern = "";   // the line without its end: literal text, %s %d %f %c %x holes
  const char* na = nullptr;   // the failure text that stands for no value, or nullptr
  const char* yes = nullptr;  // a verdict's true and false texts; a fixed line's value
  const char* no = nullptr;
  const char* keys[5] = {};  // the key of each hole's value ([a-z0-9_]+); up-time: and the total;
                             // a drive type's heading: the letter's key, then the type's own key
};

// A section as the report writes it.
struct SectionInfo {
  SectionKind kind = SectionKind::Start;
  const char* name = "";  // as its heading gives it: "Memory Information", "Drive"
  const char* key = "";   // its stable key: "memory", "os_version", "local_host"
  std::uint8_t rank = 0;  // its place: a later section has a higher rank (a host failure's
                          // heading gives its own)
  bool required = false;  // every report has it (or a section of its rank)
  SectionKind after = SectionKind::Start;  // every report that has that section has this one
  bool byLetter = false;                   // one block per drive letter, letters rising
};

// Every line and section a report can hold: the one owner of the report's
// shape. The parser, the structural check, the facts and every output
// derive from it; tests may build a changed one.
class TemplateTable {
 public:
  TemplateTable(std::vector<SectionInfo> sections, std::vector<Template> lines);

  const std::vector<Template>& Lines() const { return lines_; }
  const Template& Line(std::uint16_t index) const { return lines_[index]; }
  const SectionInfo& Section(SectionKind kind) const {
    return sections_[static_cast<std::size_t>(kind)];
  }
  const std::vector<SectionInfo>& Sections() const { return sections_; }

  // The indices of the headings, and of each section's other lines in slot order.
  const std::vector<std::uint16_t>& Headings() const { return headings_; }
  const std::vector<std::uint16_t>& Details(SectionKind kind) const {
    return details_[static_cast<std::size_t>(kind)];
  }
  // The heading that opens a report, and the report's last line.
  std::uint16_t Opening() const { return opening_; }
  std::uint16_t LastLine() const { return lastLine_; }

 private:
  std::vector<SectionInfo> sections_;  // by SectionKind
  std::vector<Template> lines_;
  std::vector<std::uint16_t> headings_;
  std::vector<std::vector<std::uint16_t>> details_;
  std::uint16_t opening_ = 0;
  std::uint16_t lastLine_ = 0;
};

// The report's own table.
const TemplateTable& ReportTable();

// The name of a section as its heading gives it ("Processor", "Drive").
const char* SectionName(SectionKind kind);

// The stable key of a section ("memory", "os_version", "drive", "local_host").
const char* SectionKey(SectionKind kind);

}  // namespace reader

#endif  // TESSARY_READER_PARSE_TEMPLATES_H
