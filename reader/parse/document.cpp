#include "reader/parse/document.h"

#include <algorithm>
#include <cstring>

namespace reader {

char Document::Letter(const Section& section) const {
  if (section.kind != SectionKind::Drive || section.itemCount == 0) {
    return 0;
  }
  const Item& heading = items[section.firstItem];
  return heading.holeCount > 0 && heading.holes[0].len > 0 ? bytes[heading.holes[0].pos] : '\0';
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal as %d prints a signed 32-bit value: no leading zeros, no plus.
std::size_t MatchInt(const char* p, const char* end) {
  const char* q = p;
  if (q < end && *q == '-') {
    ++q;
  }
  const char* digits = q;
  while (q < end && IsDigit(*q) && q - digits < 11) {
    ++q;
  }
  const std::size_t n = static_cast<std::size_t>(q - digits);
  if (n == 0 || n > 10 || (n > 1 && *digits == '0') || (q < end && IsDigit(*q))) {
    return 0;
  }
  if (*digits == '0' && digits != p) {
    return 0;  // "-0"
  }
  if (n == 10) {
    const char* limit = digits == p ? "2147483647" : "2147483648";
    if (std::memcmp(digits, limit, 10) > 0) {
      return 0;
    }
  }
  return static_cast<std::size_t>(q - p);
}

// A figure as %.2f prints it. The figures of the report are byte counts of
// 64 bits times 2^-30, or the difference of two, below 2^34 either way:
// eleven digits at most before the point.
std::size_t MatchFixed2(const char* p, const char* end) {
  const char* q = p;
  if (q < end && *q == '-') {
    ++q;
  }
  const char* digits = q;
  while (q < end && IsDigit(*q) && q - digits < 12) {
    ++q;
  }
  const std::size_t n = static_cast<std::size_t>(q - digits);
  if (n == 0 || n > 11 || (n > 1 && *digits == '0')) {
    return 0;
  }
  if (end - q < 3 || q[0] != '.' || !IsDigit(q[1]) || !IsDigit(q[2])) {
    return 0;
  }
  q += 3;
  if (q < end && IsDigit(*q)) {
    return 0;
  }
  return static_cast<std::size_t>(q - p);
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// Matches the line text [p, end) against pattern; fills the holes.
bool Match(const char* pattern, const char* base, const char* p, const char* end, Item& item) {
  std::uint8_t holes = 0;
  auto hole = [&](const char* at, std::size_t len) {
    item.holes[holes].pos = static_cast<std::uint32_t>(at - base);
    item.holes[holes].len = static_cast<std::uint32_t>(len);
    ++holes;
  };
  const char* t = pattern;
  while (*t != '\0') {
    if (*t != '%') {
      if (p == end || *p != *t) {
        return false;
      }
      ++p;
      ++t;
      continue;
    }
    const char code = t[1];
    t += 2;
    std::size_t len = 0;
    switch (code) {
      case 's': {
        // A text runs to the literal that closes the line.
        const std::size_t suffix = std::strlen(t);
        if (static_cast<std::size_t>(end - p) < suffix ||
            std::memcmp(end - suffix, t, suffix) != 0) {
          return false;
        }
        hole(p, static_cast<std::size_t>(end - p) - suffix);
        item.holeCount = holes;
        return true;
      }
      case 'd':
        len = MatchInt(p, end);
        break;
      case 'f':
        len = MatchFixed2(p, end);
        break;
      case 'c':
        len = (p < end && *p >= 'A' && *p <= 'Z') ? 1 : 0;
        break;
      case 'x':
        len = (end - p >= 4 && IsHexDigit(p[0]) && IsHexDigit(p[1]) && IsHexDigit(p[2]) &&
               IsHexDigit(p[3]))
                  ? 4
                  : 0;
        break;
      default:
        return false;
    }
    if (len == 0) {
      return false;
    }
    hole(p, len);
    p += len;
  }
  item.holeCount = holes;
  return p == end;
}

// A verdict label at p: closed by its true or false text and the line end,
// or left open.
bool MatchVerdict(const Template& t, const char* base, const char* p, const char* end, Item& item,
                  bool& open) {
  const std::size_t label = std::strlen(t.pattern);
  if (static_cast<std::size_t>(end - p) < label || std::memcmp(p, t.pattern, label) != 0) {
    return false;
  }
  const char* rest = p + label;
  const std::size_t restLen = static_cast<std::size_t>(end - rest);
  for (const char* text : {t.yes, t.no}) {
    if (restLen == std::strlen(text) && std::memcmp(rest, text, restLen) == 0) {
      item.holes[0].pos = static_cast<std::uint32_t>(rest - base);
      item.holes[0].len = static_cast<std::uint32_t>(restLen);
      item.holeCount = 1;
      open = false;
      return true;
    }
  }
  item.holeCount = 0;
  open = true;
  return true;
}

// A decimal of digits alone, at most nine of them; -1 for anything else.
long Digits(std::string_view text) {
  if (text.empty() || text.size() > 9) {
    return -1;
  }
  long value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) {
      return -1;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// A dotted decimal address as the system writes one: four numbers of 0 to
// 255, none with a leading zero.
bool IsDottedQuad(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) {
      return false;
    }
    const std::string_view number = text.substr(0, dot);
    const long value = Digits(number);
    if (value < 0 || value > 255 || number.size() > 3 || (number.size() > 1 && number[0] == '0')) {
      return false;
    }
    text.remove_prefix(std::min(text.size(), dot + 1));
  }
  return true;
}

// Whether the values of a matched line are ones the writer can give it;
// addresses: the line's place in its list.
bool Formed(const Template& t, const Document& doc, const Item& item, std::uint32_t addresses) {
  const auto text = [&](int h) { return doc.Text(item.holes[h]); };
  switch (t.format) {
    case Format::Any:
      return true;
    case Format::Address: {
      const std::string_view address = text(1);
      // "(null)": what %s prints of a name that is none.
      return Digits(text(0)) == static_cast<long>(addresses) &&
             (address == t.na || address == "(null)" || IsDottedQuad(address));
    }
    case Format::UpTime: {
      // Whole seconds of a 32-bit count of milliseconds: at most 49 days,
      // 17 hours, 2 minutes and 47 seconds, and nothing below zero.
      const long days = Digits(text(0));
      const long hours = Digits(text(1));
      const long minutes = Digits(text(2));
      const long seconds = Digits(text(3));
      return days >= 0 && hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 &&
             seconds >= 0 && seconds < 60 &&
             ((days * 24 + hours) * 60 + minutes) * 60 + seconds <= 4294967295L / 1000;
    }
  }
  return true;
}

std::size_t EndLength(End end) {
  return end == End::CRLF ? 2 : end == End::LF ? 1 : 0;
}

}  // namespace

const char* LineEndsName(LineEnds ends) {
  switch (ends) {
    case LineEnds::CRLF:
      return "CRLF";
    case LineEnds::LF:
      return "LF";
    case LineEnds::Mixed:
      return "mixed";
    case LineEnds::None:
      break;
  }
  return "none";
}

std::string Opening(const TemplateTable& table, bool crlf) {
  const char* end = crlf ? "\r\n" : "\n";
  return end + std::string(table.Line(table.Opening()).pattern) + end;
}

bool LooksLikeReport(std::string_view bytes, const TemplateTable& table) {
  if (bytes.empty()) {
    return false;
  }
  for (const bool crlf : {true, false}) {
    const std::string opening = Opening(table, crlf);
    const std::size_t n = std::min(bytes.size(), opening.size());
    if (bytes.substr(0, n) == std::string_view(opening).substr(0, n)) {
      return true;
    }
  }
  return false;
}

namespace {

// The line [p, end) is the heading that opens a report.
bool IsOpening(const TemplateTable& table, const char* p, const char* end) {
  const std::string_view heading = table.Line(table.Opening()).pattern;
  return static_cast<std::size_t>(end - p) == heading.size() &&
         std::memcmp(p, heading.data(), heading.size()) == 0;
}

// Counts the lines of [p, end) and the report openings among them.
void CountRest(const TemplateTable& table, const char* p, const char* end, std::uint32_t& lines,
               std::uint32_t& openings) {
  while (p < end) {
    ++lines;
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* textEnd = newline != nullptr ? newline : end;
    if (textEnd > p && textEnd[-1] == '\r') {
      --textEnd;
    }
    openings += IsOpening(table, p, textEnd) ? 1 : 0;
    p = newline != nullptr ? newline + 1 : end;
  }
}

}  // namespace

Document Parse(std::string bytes, const TemplateTable& table) {
  Document doc;
  doc.table = &table;
  doc.bytes = std::move(bytes);
  const auto& lines = table.Lines();
  const char* base = doc.bytes.data();
  const char* const fileEnd = base + doc.bytes.size();
  doc.items.reserve(256);
  doc.sections.push_back(Section{SectionKind::Start, 1, 0, 0});
  std::size_t cursor = 0;       // the next detail template of the section, by position in its list
  std::uint32_t addresses = 0;  // the section's address lines so far
  bool crlf = false;
  bool lf = false;

  // Empty lines in a row are one item, and so are lines not understood in a
  // row, with the empty lines between them.
  auto add = [&doc](const Item& item) {
    Section& section = doc.sections.back();
    if ((item.tmpl == kBlank || item.tmpl == kUnrecognised) && section.itemCount > 0) {
      Item& last = doc.items.back();
      if (last.begin + last.size == item.begin) {
        if (last.tmpl == item.tmpl) {
          last.size += item.size;
          last.end = item.end;
          return;
        }
        if (item.tmpl == kUnrecognised && last.tmpl == kBlank && section.itemCount > 1) {
          Item& before = doc.items[doc.items.size() - 2];
          if (before.tmpl == kUnrecognised && before.begin + before.size == last.begin) {
            before.size += last.size + item.size;
            before.end = item.end;
            doc.items.pop_back();
            section.itemCount--;
            return;
          }
        }
      }
    }
    doc.items.push_back(item);
    section.itemCount++;
    if (item.tmpl == kUnrecognised) {
      doc.unrecognised++;
    }
  };
  // The bytes from p to the end of the file, as one item of the last section.
  auto tail = [&](std::uint16_t tmpl, const char* p, std::uint32_t firstLine) -> const Item& {
    Item item;
    item.tmpl = tmpl;
    item.line = firstLine;
    item.begin = static_cast<std::uint32_t>(p - base);
    item.size = static_cast<std::uint32_t>(fileEnd - p);
    doc.items.push_back(item);
    doc.sections.back().itemCount++;
    return doc.items.back();
  };
  // What follows the report, from p on, is one item.
  auto rest = [&](const char* p, std::uint32_t firstLine) {
    if (p == fileEnd) {
      return;
    }
    doc.rest = tail(kRest, p, firstLine).size;
    CountRest(table, p, fileEnd, doc.lines, doc.openings);
  };

  std::uint32_t lineNumber = 0;
  const char* line = base;
  while (line < fileEnd) {
    ++lineNumber;
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', fileEnd - line));
    if (newline == nullptr) {
      // A line without its line end: the file was cut short in it. Its bytes
      // stay, and give no value.
      tail(kUnrecognised, line, lineNumber);
      doc.cutRest = true;
      doc.lines = doc.reportLines = lineNumber;
      line = fileEnd;
      break;
    }
    const char* textEnd = newline;
    End end = End::LF;
    if (textEnd > line && textEnd[-1] == '\r') {
      --textEnd;
      end = End::CRLF;
      crlf = true;
    } else {
      lf = true;
    }
    const char* next = newline + 1;

    const char* p = line;
    bool stop = false;
    while (true) {
      Item item;
      item.line = lineNumber;
      item.begin = static_cast<std::uint32_t>(p - base);
      if (p == textEnd) {
        item.tmpl = kBlank;
        item.end = end;
        item.size = static_cast<std::uint32_t>(EndLength(end));
        add(item);
        break;
      }
      // Headings start with "- ", "-L" or "Drive": no other line is tried.
      if (p == line && (*p == '-' || *p == 'D')) {
        const auto& headings = table.Headings();
        const auto heading = std::find_if(headings.begin(), headings.end(), [&](std::uint16_t h) {
          return Match(lines[h].pattern, base, p, textEnd, item);
        });
        if (heading != headings.end()) {
          const std::uint16_t h = *heading;
          if (h == table.Opening() && doc.openings > 0) {
            // A second report: kept whole, and never read as this one's.
            --lineNumber;
            doc.lines = doc.reportLines = lineNumber;
            rest(line, lineNumber + 1);
            line = fileEnd;
            stop = true;
            break;
          }
          if (h == table.Opening()) {
            doc.openings = 1;
          }
          item.tmpl = h;
          item.end = end;
          item.size = static_cast<std::uint32_t>(next - p);
          doc.sections.push_back(Section{lines[h].section, lineNumber,
                                         static_cast<std::uint32_t>(doc.items.size()), 0});
          cursor = 0;
          addresses = 0;
          add(item);
          break;
        }
      }
      const auto& details = table.Details(doc.sections.back().kind);
      bool matched = false;
      bool open = false;
      for (std::size_t d = cursor; d < details.size(); ++d) {
        const Template& t = lines[details[d]];
        const bool hit = t.type == ValueType::Verdict
                             ? MatchVerdict(t, base, p, textEnd, item, open)
                             : Match(t.pattern, base, p, textEnd, item);
        if (!hit || (t.naOnly && doc.Text(item.holes[0]) != t.na) ||
            !Formed(t, doc, item, addresses)) {
          continue;
        }
        addresses += t.format == Format::Address ? 1 : 0;
        item.tmpl = details[d];
        // The next line may be any later slot; a repeating line may come again.
        std::size_t after = d + 1;
        while (after < details.size() && lines[details[after]].slot == t.slot) {
          ++after;
        }
        cursor = t.repeats ? d : after;
        matched = true;
        break;
      }
      if (matched && open) {
        item.open = true;
        item.end = End::None;
        item.size = static_cast<std::uint32_t>(std::strlen(lines[item.tmpl].pattern));
        add(item);
        p += item.size;
        continue;  // the next text goes on on this line
      }
      if (!matched) {
        item.tmpl = kUnrecognised;
        item.holeCount = 0;
      }
      item.end = end;
      item.size = static_cast<std::uint32_t>(next - p);
      add(item);
      if (matched && item.tmpl == table.LastLine()) {
        // The report's last line: what follows is no part of it.
        doc.complete = true;
        doc.lines = doc.reportLines = lineNumber;
        rest(next, lineNumber + 1);
        line = fileEnd;
        stop = true;
      }
      break;
    }
    if (stop) {
      break;
    }
    doc.lines = doc.reportLines = lineNumber;
    line = next;
  }
  doc.lineEnds = crlf && lf ? LineEnds::Mixed
                 : crlf     ? LineEnds::CRLF
                 : lf       ? LineEnds::LF
                            : LineEnds::None;
  return doc;
}

namespace {

// Hands each piece of the document's bytes, as its items give them back, to
// out (a std::string_view each), in order, while out returns true. Returns
// whether every piece was handed.
template <typename Out>
bool EachPiece(const Document& doc, Out out) {
  for (const Item& item : doc.items) {
    if (item.tmpl == kUnrecognised || item.tmpl == kBlank || item.tmpl == kRest) {
      if (!out(doc.Raw(item))) {
        return false;
      }
      continue;
    }
    const Template& t = doc.table->Line(item.tmpl);
    if (t.type == ValueType::Verdict) {
      if (!out(std::string_view(t.pattern)) ||
          (item.holeCount == 1 && !out(doc.Text(item.holes[0])))) {
        return false;
      }
    } else {
      // The pattern's text runs between its holes; after a %s, the rest is text.
      std::uint8_t h = 0;
      for (const char* c = t.pattern; *c != '\0';) {
        const char* hole = std::strchr(c, '%');
        if (hole == nullptr) {
          if (!out(std::string_view(c))) {
            return false;
          }
          break;
        }
        if ((hole != c && !out(std::string_view(c, static_cast<std::size_t>(hole - c)))) ||
            !out(doc.Text(item.holes[h++]))) {
          return false;
        }
        if (hole[1] == 's') {
          if (!out(std::string_view(hole + 2))) {
            return false;
          }
          break;
        }
        c = hole + 2;
      }
    }
    const std::string_view end = item.end == End::CRLF ? std::string_view("\r\n")
                                 : item.end == End::LF ? std::string_view("\n")
                                                       : std::string_view();
    if (!end.empty() && !out(end)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Render(const Document& doc) {
  std::string out;
  out.reserve(doc.bytes.size());
  EachPiece(doc, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

bool RendersBack(const Document& doc) {
  const std::string_view bytes(doc.bytes);
  std::size_t at = 0;
  const bool same = EachPiece(doc, [&bytes, &at](std::string_view piece) {
    if (piece.size() > bytes.size() - at || bytes.compare(at, piece.size(), piece) != 0) {
      return false;
    }
    at += piece.size();
    return true;
  });
  return same && at == bytes.size();
}

}  // namespace reader
