// Unicode's simple case folding, as machine names are matched.
#include <gtest/gtest.h>

#include <string>

#include "reader/encoding/fold_case.h"

namespace {

TEST(ReaderFoldCase, LettersOfEveryScriptFoldToOneCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"WORKSTATION-01", "workstation-01"},
      {u8"ПРИВЕТ-Мир Ёж ЇЖАК", u8"привет-мир ёж їжак"},
      {u8"ΑΘΉΝΑ ΣΊΣΥΦΟΣ", u8"αθήνα σίσυφοσ"},
      // Final sigma and micro sign fold as their letters.
      {u8"ς µ", u8"σ μ"},
      {u8"ÉCOLE ŸVES ŐRS ŁÓDŹ ČR", u8"école ÿves őrs łódź čr"},
      // No Turkish rule: I folds to i, the dotted capital and the dotless
      // small letter stay themselves (they have no simple folding).
      {u8"İSTANBUL ıI", u8"İstanbul ıi"},
      // The capital sharp s folds to ß; ß stays (its full folding is "ss").
      {u8"STRAẞE ß", u8"straße ß"},
      // Title case and capitals of the letters beyond the first plane.
      {u8"ǅ Ǆ 𐐀", u8"ǆ ǆ 𐐨"},
      {u8"한글 一時", u8"한글 一時"},
      // Bytes that are no UTF-8 stay as they are.
      {"A\xFF"
       "B\xC3",
       "a\xFF"
       "b\xC3"},
  };
  for (const auto& [text, folded] : cases) {
    EXPECT_EQ(reader::encoding::FoldCase(text), folded) << text;
  }
}

TEST(ReaderFoldCase, AFoldedCharacterFoldsToItself) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const char32_t folded = reader::encoding::FoldCase(code);
    ASSERT_EQ(reader::encoding::FoldCase(folded), folded) << std::hex << code;
  }
}

}  // namespace
