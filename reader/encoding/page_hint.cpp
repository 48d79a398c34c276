#include "reader/encoding/page_hint.h"

#include <iterator>

#include "reader/encoding/pages.h"
#include "reader/encoding/tables.h"
#include "reader/encoding/utf8.h"

namespace reader::encoding {

namespace {

const PageTable* const kDoubleBytePages[] = {&kCp932, &kCp936, &kCp949, &kCp950};
constexpr int kEnoughPairs = 3;

// Whether page gives every byte of text past ASCII a character of its own,
// read as the page reads it. A lead byte at a line's end is a value the
// platform cut short, not the page's fault.
bool AllAssigned(const PageTable& page, std::string_view text) {
  return EachLine(text, [&page](std::string_view line) {
    std::size_t at = SkipAscii(line, 0);
    while (at < line.size()) {
      const Character c = ReadAt(page, line, at);
      if (!c.assigned && !(c.incomplete && at + 1 == line.size())) {
        return false;
      }
      at = SkipAscii(line, at + c.length);
    }
    return true;
  });
}

bool AllAssigned(const CodePage& page, std::string_view text) {
  if (page.IsUtf8()) {
    return page.RoundTrips(text);  // valid UTF-8
  }
  const PageTable* const table = TableOf(page.Number());
  return table == nullptr || AllAssigned(*table, text);
}

// Whether page reads two bytes as one character of its own.
bool PairAssigned(const PageTable& page, std::string_view pair) {
  const Character c = ReadAt(page, pair, 0);
  return c.length == 2 && c.assigned;
}

// The double-byte pages (bit i: kDoubleBytePages[i]) that read every pair
// of text, a pair being each byte of 0x80 or more and the byte after it,
// when at least kEnoughPairs pairs are of two such bytes. A line that ends
// in a byte of 0x80 or more with none after it (a value cut short, or an
// 8-bit page's letter) is left out: it tells neither way.
unsigned PagesReading(std::string_view text) {
  unsigned reading = (1u << std::size(kDoubleBytePages)) - 1;
  int highPairs = 0;
  EachLine(text, [&](std::string_view line) {
    unsigned lineReading = reading;
    int lineHighPairs = 0;
    std::size_t at = SkipAscii(line, 0);
    while (at + 1 < line.size()) {
      const std::string_view pair = line.substr(at, 2);
      for (std::size_t i = 0; i < std::size(kDoubleBytePages); ++i) {
        if ((lineReading & (1u << i)) != 0 && !PairAssigned(*kDoubleBytePages[i], pair)) {
          lineReading &= ~(1u << i);
        }
      }
      lineHighPairs += static_cast<unsigned char>(pair[1]) >= 0x80 ? 1 : 0;
      at = SkipAscii(line, at + 2);
    }
    if (at == line.size()) {
      reading = lineReading;
      highPairs += lineHighPairs;
    }
    return reading != 0;
  });
  return highPairs >= kEnoughPairs ? reading : 0;
}

}  // namespace

PageHint HintPage(std::string_view report, const CodePage& page) {
  PageHint hint;
  if (SkipAscii(report, 0) == report.size()) {
    return hint;  // ASCII reads alike in every page
  }
  const bool assigned = AllAssigned(page, report);
  if (assigned && (page.IsUtf8() || page.IsDoubleByte())) {
    return hint;  // the page in use reads it
  }
  const unsigned reading = PagesReading(report);
  int count = 0;
  for (std::size_t i = 0; i < std::size(kDoubleBytePages); ++i) {
    if ((reading & (1u << i)) != 0 && kDoubleBytePages[i]->number != page.Number()) {
      ++count;
      hint.page = "cp" + std::to_string(kDoubleBytePages[i]->number);
    }
  }
  if (count == 1) {
    hint.kind = PageHint::Kind::LooksLike;
    return hint;
  }
  hint.page.clear();
  if (count > 1) {
    hint.kind = PageHint::Kind::LooksDoubleByte;
  } else if (!assigned) {
    hint.kind = PageHint::Kind::Unassigned;
    hint.page = page.Name();
  }
  return hint;
}

std::string HintWords(const PageHint& hint) {
  switch (hint.kind) {
    case PageHint::Kind::None:
      break;
    case PageHint::Kind::LooksLike:
      return "looks like " + hint.page;
    case PageHint::Kind::LooksDoubleByte:
      return "looks like a double-byte page";
    case PageHint::Kind::Unassigned:
      return "bytes unassigned in " + hint.page;
  }
  return std::string();
}

}  // namespace reader::encoding
