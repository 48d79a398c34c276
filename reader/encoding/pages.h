// Reading and writing the bytes of one of Windows' code pages (tables.h), as
// Windows' own conversion does: a byte is its character; in a double-byte
// page a lead byte and the byte after it are one character, or the page's
// default character where the pair has none.
#ifndef TESSARY_READER_ENCODING_PAGES_H
#define TESSARY_READER_ENCODING_PAGES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/encoding/tables.h"

namespace reader::encoding {

constexpr char32_t kReplacement = 0xFFFD;

// One character of a page's text.
struct Character {
  char32_t code = 0;        // what the bytes read as
  std::uint8_t length = 1;  // how many bytes: 1 or 2
  bool kept = true;         // writing code in the page gives the same bytes back
  bool assigned = true;     // the page gives the bytes a character of their own: not a C1
                            // control or private use standing in for none, not a pair of none
  bool incomplete = false;  // a lead byte with no trail byte after it
};

// The character at text[at], a byte of 0x80 or more. A lead byte with no
// byte after it, or with a NUL, CR or LF after it (the end of the text or of
// its line), reads as U+FFFD alone: an incomplete pair.
Character ReadAt(const PageTable& page, std::string_view text, std::size_t at);

// Whether a character of this page's tables stands for no character of its
// own: a C1 control (the number of a byte a page leaves undefined) or a
// private use one.
constexpr bool IsStandIn(char32_t code) {
  return (code >= 0x80 && code <= 0x9F) || (code >= 0xE000 && code <= 0xF8FF);
}

// Appends the page's bytes of code, as the page writes it; false (and
// nothing appended) when the page has no bytes that read as code.
bool Write(const PageTable& page, char32_t code, std::string& out);

// The page of a Windows number among tables.h's, or nullptr.
const PageTable* TableOf(unsigned number);

// Calls onLine(line) for each line of a report's text, without its line end
// and the blanks before it (a report's line may end in one), while onLine
// returns true. A lead byte that ends such a line is a value the platform
// cut short.
template <typename OnLine>
bool EachLine(std::string_view text, OnLine onLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    if (!onLine(line)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace reader::encoding

#endif  // TESSARY_READER_ENCODING_PAGES_H
