/*
 * Folds one code point by an ASCII shortcut or by a binary search of kFoldRanges. The text form
 * lowercases ASCII runs, then decodes, folds and re-encodes each other UTF-8 sequence, and copies
 * a byte of no valid sequence through unchanged.
 */
#include "reader/encoding/fold_case.h"

#include <algorithm>

#include "reader/encoding/utf8.h"

namespace reader::encoding {

char32_t FoldCase(char32_t code) {
  if (code < 0x80) {
    return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
  }
  const FoldRange* const end = kFoldRanges + kFoldRangeCount;
  // The last range that begins at code or before it.
  const FoldRange* range = std::upper_bound(
      kFoldRanges, end, code, [](char32_t c, const FoldRange& r) { return c < r.first; });
  if (range == kFoldRanges) {
    return code;
  }
  --range;
  const char32_t offset = code - range->first;
  // The code must lie on the range's stride: with first 0x100, step 2 and count 3, 0x102 has
  // offset 2 and index 1 and folds, while 0x101 (odd offset) and 0x106 (index 3) stay themselves.
  if (offset % range->step != 0 || offset / range->step >= range->count) {
    return code;
  }
  // Delta may be negative, so the sum is taken in 64 bits.
  return static_cast<char32_t>(static_cast<std::int64_t>(code) + range->delta);
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t ascii = SkipAscii(utf8, at);
    for (; at < ascii; ++at) {
      const char c = utf8[at];
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
    }
    if (at == utf8.size()) {
      break;
    }
    char32_t code = 0;
    const std::size_t length = Utf8Sequence(utf8, at, &code);
    if (length == 0) {
      out.push_back(utf8[at]);
      ++at;
      continue;
    }
    AppendUtf8(FoldCase(code), out);
    at += length;
  }
  return out;
}

}  // namespace reader::encoding
