// The hint that a report's bytes look written in another code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "reader/encoding/code_page.h"
#include "reader/encoding/page_hint.h"
#include "tests/reader/golden.h"

namespace {

using Kind = reader::encoding::PageHint::Kind;

struct HintCase {
  const char* what;
  const char* page;
  std::string bytes;
  Kind kind;
  const char* hinted;  // the hint's page
};

TEST(ReaderPageHint, BytesThatOnePageOrSeveralReadAreNamed) {
  const HintCase cases[] = {
      {"accented letters before ASCII", "cp1252",
       "\t User Name : M\xFCller G\xF6"
       "del Se\xF1or \xC5sa \r\n",
       Kind::None, ""},
      {"pairs of high bytes that only cp936 reads", "cp1252", "\x82\x80\x85\x80\x86\x80",
       Kind::LooksLike, "cp936"},
      {"pairs that only cp949 reads", "cp1252", "PC-\xA1\x81\xA1\x82 \xA1\x83", Kind::LooksLike,
       "cp949"},
      {"pairs that only cp950 reads", "latin1", "\xA5\xF9\xA5\xFA\xA5\xFB", Kind::LooksLike,
       "cp950"},
      {"another double-byte page than the one in use", "cp932", "\x82\x80\x85\x80\x86\x80",
       Kind::LooksLike, "cp936"},
      // Chinese that cp936, cp949 and cp950 all read (not cp932: C4 is a
      // katakana there, and E7 a lead byte left alone).
      {"pairs that several pages read", "cp1252", "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7",
       Kind::LooksDoubleByte, ""},
      {"Japanese as cp932 and cp936 read it", "cp1252",
       "\t Temporary: C:\\\x88\xEA\x8E\x9E\\\x93\xFA\x96\x7B\x8C\xEA \r\n", Kind::LooksDoubleByte,
       ""},
      {"two pairs are not enough", "cp1252", "\x82\x80\x85\x80", Kind::None, ""},
      {"a byte of no character in every double-byte page", "cp1252", "\x82\x80\x85\x80\x86\x80\xFF",
       Kind::None, ""},
      {"the page in use reads them", "cp936", "\x82\x80\x85\x80\x86\x80", Kind::None, ""},
      {"bytes cp1252 leaves undefined", "cp1252", "PC\x81\x8D", Kind::Unassigned, "cp1252"},
      {"a pair of no character", "cp932", "\x88\xEA\x81\x7F", Kind::Unassigned, "cp932"},
      // A value the platform cut inside a character is no fault of the page.
      {"a lead byte cut off", "cp932", "\x88\xEA\x88 \r\n\x88", Kind::None, ""},
      // A line that ends in a high byte with none after it tells neither
      // way: a value cut short, or a letter of an 8-bit page.
      {"a lead byte cut off, read in cp1252", "cp1252",
       "\xB2\xE2\xCA\xD4\xB4\xA6\r\n\xC1\xD9\xCA\xB1\xCD \r\n", Kind::LooksDoubleByte, ""},
      {"Turkish that ends a line in a letter", "cp1254",
       "\t Processor Name : \xDD\xFElemci \r\n\t User Name : \xDE\xFCkr\xFC \r\n"
       "\t Path: C:\\\xDD\xFElem \r\n",
       Kind::None, ""},
      {"private use standing in for a byte", "cp874", "\xDB", Kind::Unassigned, "cp874"},
      {"valid UTF-8", "utf-8", "\xE4\xB8\x80\xE6\x99\x82\xE4\xB8\x80\xE6\x99\x82", Kind::None, ""},
      {"no UTF-8", "utf-8", "caf\xE9", Kind::Unassigned, "utf-8"},
      {"every byte its character", "latin1", "caf\xE9\x81", Kind::None, ""},
      {"ASCII", "cp1252", "PC-01", Kind::None, ""},
  };
  for (const HintCase& c : cases) {
    reader::CodePage page;
    ASSERT_TRUE(reader::CodePage::ByName(c.page, &page));
    const reader::encoding::PageHint hint = reader::encoding::HintPage(c.bytes, page);
    EXPECT_EQ(hint.kind, c.kind) << c.what;
    EXPECT_EQ(hint.page, c.hinted) << c.what;
  }
}

TEST(ReaderPageHint, HintsInWords) {
  using reader::encoding::HintWords;
  using reader::encoding::PageHint;
  EXPECT_EQ(HintWords(PageHint{Kind::None, ""}), "");
  EXPECT_EQ(HintWords(PageHint{Kind::LooksLike, "cp932"}), "looks like cp932");
  EXPECT_EQ(HintWords(PageHint{Kind::LooksDoubleByte, ""}), "looks like a double-byte page");
  EXPECT_EQ(HintWords(PageHint{Kind::Unassigned, "cp1252"}), "bytes unassigned in cp1252");
}

TEST(ReaderPageHint, NoWesternGoldenReportGetsOne) {
  int reports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TESSARY_GOLDEN_DIR)) {
    if (entry.path().extension() != ".txt") {
      continue;
    }
    const std::string name = entry.path().filename().string();
    const reader::encoding::PageHint hint =
        reader::encoding::HintPage(reader_test::Golden(name), reader::CodePage());
    EXPECT_EQ(hint.kind, Kind::None) << name << ": " << reader::encoding::HintWords(hint);
    ++reports;
  }
  EXPECT_GE(reports, 2);
}

}  // namespace
