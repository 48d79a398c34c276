// Whether a report's bytes look written in another code page than the one
// they are read in: a hint for a reader of the output, never a guess that
// changes what the texts read as.
#ifndef TESSARY_READER_ENCODING_PAGE_HINT_H
#define TESSARY_READER_ENCODING_PAGE_HINT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/encoding/code_page.h"

namespace reader::encoding {

struct PageHint {
  enum class Kind : std::uint8_t {
    None,
    LooksLike,        // one double-byte page reads the bytes, the others do not: page names it
    LooksDoubleByte,  // several double-byte pages read them
    Unassigned,       // the page in use leaves some of the bytes unassigned: page names it
  };
  Kind kind = Kind::None;
  std::string page;  // a page's name (CodePage::Name), for LooksLike and Unassigned

  bool operator==(const PageHint& other) const { return kind == other.kind && page == other.page; }
};

// The hint for a report's bytes read in page. A double-byte page reads the
// bytes when it gives every byte past ASCII a character of its own (no C1
// control or private use one standing in for none, no pair of none) and its
// pairs include at least three of two bytes of 0x80 or more (a Western
// text's accented letters are followed by ASCII). A lead byte at a line's
// end, but for the blanks after it, is a value the platform cut short and
// counts neither way. The page in use wins: no hint when it is a
// double-byte page that reads the bytes, or utf-8 and they are valid UTF-8.
// Otherwise LooksLike when one of cp932, cp936, cp949 and cp950 reads them,
// LooksDoubleByte when more do, and Unassigned when page leaves a byte
// unassigned (in utf-8: a byte of no valid sequence).
PageHint HintPage(std::string_view report, const CodePage& page);

// The hint in words: "looks like cp932", "looks like a double-byte page",
// "bytes unassigned in cp1252"; empty for none.
std::string HintWords(const PageHint& hint);

}  // namespace reader::encoding

#endif  // TESSARY_READER_ENCODING_PAGE_HINT_H
