#include "reader/encoding/page_hint.h"

#include "reader/encoding/pages.h"
#include "reader/encoding/tables.h"
#include "reader/encoding/utf8.h"

namespace reader::encoding {

namespace {

// How many pairs of two high bytes a page reads in text, or -1 when it
// leaves a byte unassigned.
int HighPairs(const PageTable& page, std::string_view text) {
  int pairs = 0;
  std::size_t at = SkipAscii(text, 0);
  while (at < text.size()) {
    const Character c = ReadAt(page, text, at);
    if (!c.assigned) {
      return -1;
    }
    if (c.length == 2 && static_cast<unsigned char>(text[at + 1]) >= 0x80) {
      ++pairs;
    }
    at = SkipAscii(text, at + c.length);
  }
  return pairs;
}

bool AllAssigned(const CodePage& page, std::string_view text) {
  if (page.IsUtf8()) {
    return page.RoundTrips(text);  // valid UTF-8
  }
  const PageTable* const table = TableOf(page.Number());
  return table == nullptr || HighPairs(*table, text) >= 0;
}

}  // namespace

PageHint HintPage(std::string_view report, const CodePage& page) {
  PageHint hint;
  const bool assigned = AllAssigned(page, report);
  if (assigned && (page.IsUtf8() || page.IsDoubleByte())) {
    return hint;
  }
  constexpr int kEnoughPairs = 3;
  int reading = 0;
  for (const PageTable* table : {&kCp932, &kCp936, &kCp949, &kCp950}) {
    if (HighPairs(*table, report) >= kEnoughPairs) {
      ++reading;
      hint.page = "cp" + std::to_string(table->number);
    }
  }
  if (reading == 1) {
    hint.kind = PageHint::Kind::LooksLike;
  } else if (reading > 1) {
    hint.kind = PageHint::Kind::LooksDoubleByte;
    hint.page.clear();
  } else if (!assigned) {
    hint.kind = PageHint::Kind::Unassigned;
    hint.page = page.Name();
  } else {
    hint.page.clear();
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
