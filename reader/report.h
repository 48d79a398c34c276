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
  const TemplateTable* table = &ReportTable();  // what the items' template indices refer to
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
  // The template of an item that matched one, or nullptr.
  const Template* TemplateOf(const Item& item) const {
    return item.tmpl < table->Lines().size() ? &table->Line(item.tmpl) : nullptr;
  }
  // A drive block's letter (0 where its heading gives none).
  char Letter(const Section& section) const;
};

// The line ends and text a report begins with: an empty line, then the
// table's opening heading ("\r\n- System Bios : \r\n").
std::string Opening(const TemplateTable& table = ReportTable(), bool crlf = true);

// Whether bytes begin as a report does, or are a beginning of that opening
// cut short (an empty file is none).
bool LooksLikeReport(std::string_view bytes, const TemplateTable& table = ReportTable());

// Cuts bytes into items. Never fails: what it does not understand it keeps as
// unrecognised items.
Document Parse(std::string bytes, const TemplateTable& table = ReportTable());

// The report's bytes again, from the items and their holes.
std::string Render(const Document& doc);

}  // namespace reader

#endif  // TESSARY_READER_REPORT_H
