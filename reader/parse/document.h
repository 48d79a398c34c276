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
#ifndef TESSARY_READER_PARSE_DOCUMENT_H
#define TESSARY_READER_PARSE_DOCUMENT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/parse/templates.h"

namespace reader {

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
// Whether Render(doc) gives doc.bytes back, without writing it out.
bool RendersBack(const Document& doc);

}  // namespace reader

#endif  // TESSARY_READER_PARSE_DOCUMENT_H
