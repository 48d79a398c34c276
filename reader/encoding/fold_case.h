// Unicode's simple case folding (status C and S of CaseFolding.txt, without
// the Turkic mappings), for matching texts whatever their letters' case.
#ifndef TESSARY_READER_ENCODING_FOLD_CASE_H
#define TESSARY_READER_ENCODING_FOLD_CASE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace reader::encoding {

// Characters first, first + step, ... (count of them) fold to themselves
// plus delta (case_folding_table.cpp, written by scripts/make-case-folding).
struct FoldRange {
  std::uint32_t first;
  std::uint16_t count;
  std::uint16_t step;
  std::int32_t delta;
};
extern const FoldRange kFoldRanges[];  // in the order of first; no two overlap
extern const std::size_t kFoldRangeCount;

// The simple case folding of one character (itself where it has none).
char32_t FoldCase(char32_t code);

// A UTF-8 text with each character folded. Bytes that are no valid UTF-8
// stay as they are. "I" folds to "i" and U+0130 (capital I with dot above)
// stays itself, as outside Turkish and Azerbaijani.
std::string FoldCase(std::string_view utf8);

}  // namespace reader::encoding

#endif  // TESSARY_READER_ENCODING_FOLD_CASE_H
