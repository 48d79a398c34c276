// A report as the fleet reader sees it: the bytes of one file, cut into the
// report's lines, each line matched against the lines the report can hold.
//
// Parsing keeps every byte. Each item is one line, or the label of a verdict
// line left open (the next text continues on the same line), or a run of
// empty lines, or a run of lines the parser does not know, or what follows
// the report; Render() puts the bytes back together from the items and their
// holes (the variable parts), and gives the file's bytes exactly.
//
// A value comes only from a whole line, one with its line end: the last line
// of a file cut short is kept as it is, and no value is read from it.
#ifndef TESSARY_READER_REPORT_H
#define TESSARY_READER_REPORT_H

#include <cstdint>
#include <string>
#include <string_view>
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

// The name of a section as its heading gives it ("Processor", "Drive").
const char* SectionName(SectionKind kind);

// The stable key of a section ("memory", "os_version", "drive", "local_host").
const char* SectionKey(SectionKind kind);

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
// means, how it is written and the keys of the values it gives.
struct Template {
  SectionKind section = SectionKind::Start;
  Role role = Role::Marker;
  ValueType type = ValueType::None;
  std::uint8_t slot = 0;    // lines of one section come in slot order; equal slots are alternatives
  bool repeats = false;     // the line may stand several times in a row (addresses, flags)
  bool isVolatile = false;  // its values change from one run to the next on one machine
  bool naOnly = false;      // the text hole holds the failure text and nothing else
  bool omissible = false;   // the system leaves the line out when it has no value
  const char* label = "";   // the fact's name in the report (for a heading: the drive type)
  const char* pattern = "";   // the line without its end: literal text, %s %d %f %c %x holes
  const char* na = nullptr;   // the failure text that stands for no value, or nullptr
  const char* yes = nullptr;  // a verdict's true and false texts; a fixed line's value
  const char* no = nullptr;
  const char* keys[5] = {};  // the key of each hole's value ([a-z0-9_]+); up-time: and the total
};

const std::vector<Template>& Templates();

// Item kinds beside the templates' indices. Each covers a byte range that
// may span many lines, so a file of a million odd lines makes few items.
constexpr std::uint16_t kRest = 0xFFFD;   // after the report: trailing bytes, a second report
constexpr std::uint16_t kBlank = 0xFFFE;  // empty lines in a row
constexpr std::uint16_t kUnrecognised =
    0xFFFF;  // lines (or the rest of one) not understood, in a row

enum class End : std::uint8_t { None, CRLF, LF };

struct Hole {
  std::uint32_t pos = 0;
  std::uint32_t len = 0;
};

struct Item {
  std::uint16_t tmpl = kUnrecognised;
  End end = End::None;  // None: a verdict left open, or the last line of a file cut short
  bool open = false;    // a verdict line whose label the next text continues
  std::uint8_t holeCount = 0;
  std::uint32_t line = 0;   // 1-based number of the physical line it starts on
  std::uint32_t begin = 0;  // bytes of the item, line end included
  std::uint32_t size = 0;
  Hole holes[4];
};

struct Section {
  SectionKind kind = SectionKind::Start;
  std::uint32_t line = 0;       // the heading's line (1 for Start)
  std::uint32_t firstItem = 0;  // the heading is the first item, except in Start
  std::uint32_t itemCount = 0;
};

enum class LineEnds : std::uint8_t { None, CRLF, LF, Mixed };
const char* LineEndsName(LineEnds ends);

struct Document {
  std::string bytes;
  std::vector<Item> items;
  std::vector<Section> sections;
  LineEnds lineEnds = LineEnds::None;
  bool complete = false;           // the report's last line is there, with its line end
  bool cutRest = false;            // the report ends in a line without its line end
  std::uint32_t unrecognised = 0;  // runs of lines not understood (the cut rest apart)
  std::uint32_t lines = 0;         // physical lines of the file
  std::uint32_t reportLines = 0;   // the last line that belongs to the report
  std::uint32_t openings = 0;      // report openings: more than one is more than one report
  std::uint32_t rest = 0;          // bytes after the report (its last line, or a second opening)

  std::string_view Text(const Hole& hole) const {
    return std::string_view(bytes).substr(hole.pos, hole.len);
  }
  std::string_view Raw(const Item& item) const {
    return std::string_view(bytes).substr(item.begin, item.size);
  }
};

// Whether bytes begin as a report does (an empty line, then the system BIOS
// heading), or are a beginning of that opening cut short. The reason why not
// goes into why.
bool LooksLikeReport(std::string_view bytes, std::string* why);

// Cuts bytes into items. Never fails: what it does not understand it keeps as
// unrecognised items.
Document Parse(std::string bytes);

// The report's bytes again, from the items and their holes.
std::string Render(const Document& doc);

}  // namespace reader

#endif  // TESSARY_READER_REPORT_H
