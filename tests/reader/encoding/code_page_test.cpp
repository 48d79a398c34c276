// The code pages a report's texts are decoded from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reader/encoding/code_page.h"

namespace {

TEST(ReaderCodePage, EveryByteDecodesToItsCharacter) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"cp1252", "caf\xE9 \x80 \x93", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C"},
      // Bytes the code page leaves undefined keep their number.
      {"cp1252", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"latin1", "\x80\xE9\xFF", "\xC2\x80\xC3\xA9\xC3\xBF"},
      {"ISO-8859-1", "\xA4", "\xC2\xA4"},
      {"cp437", "\x82\xB0\xE1", "\xC3\xA9\xE2\x96\x91\xC3\x9F"},
      {"cp850", "\x82\xD5\x9B", "\xC3\xA9\xC4\xB1\xC3\xB8"},
      {"windows-1252", "plain\t text", "plain\t text"},
  };
  for (const Case& c : cases) {
    reader::CodePage page;
    ASSERT_TRUE(reader::CodePage::ByName(c.page, &page)) << c.page;
    EXPECT_EQ(page.Decode(c.bytes), c.utf8) << c.page;
  }
  reader::CodePage page;
  EXPECT_FALSE(reader::CodePage::ByName("utf-16", &page));
}

TEST(ReaderCodePage, TheHighHalfOfEachPageIsOneToOne) {
  for (const std::string& name : reader::CodePage::Names()) {
    reader::CodePage page;
    ASSERT_TRUE(reader::CodePage::ByName(name, &page));
    if (page.IsUtf8() || page.IsDoubleByte()) {
      continue;  // no 8-bit page: a byte of 0x80 or more alone may be no character
    }
    std::set<std::string> seen;
    for (int b = 0x80; b <= 0xFF; ++b) {
      EXPECT_TRUE(seen.insert(page.Decode(std::string(1, static_cast<char>(b)))).second)
          << name << " " << b;
    }
  }
}

TEST(ReaderCodePage, Utf8PassesValidSequencesAndMarksTheRest) {
  reader::CodePage page;
  ASSERT_TRUE(reader::CodePage::ByName("UTF8", &page));
  EXPECT_EQ(page.Name(), "utf-8");
  EXPECT_EQ(page.Decode("PC-\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80"),
            "PC-\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80");
  // A lone byte, a sequence cut short, a surrogate, an overlong form.
  EXPECT_EQ(page.Decode("a\xE9z \xE2\x82 \xED\xA0\x80 \xC0\xAF"),
            "a\xEF\xBF\xBDz \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
