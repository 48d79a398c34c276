// The code pages of Windows: their names, their characters, double-byte
// pairs whole and cut, and the way back from Unicode to the page's bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "reader/encoding/code_page.h"
#include "reader/encoding/utf8.h"
#include "tests/reader/golden.h"

namespace {

using std::string_literals::operator""s;

reader::CodePage Page(const std::string& name) {
  reader::CodePage page;
  EXPECT_TRUE(reader::CodePage::ByName(name, &page)) << name;
  return page;
}

TEST(ReaderCodePages, EachNameReadsItsPage) {
  const std::pair<const char*, const char*> names[] = {
      {"CP932", "cp932"},         {"Shift_JIS", "cp932"},     {"windows-31j", "cp932"},
      {"sjis", "cp932"},          {"932", "cp932"},           {"GBK", "cp936"},
      {"gb2312", "cp936"},        {"windows-936", "cp936"},   {"ks_c_5601-1987", "cp949"},
      {"cp949", "cp949"},         {"Big5", "cp950"},          {"windows-874", "cp874"},
      {"Windows-1250", "cp1250"}, {"windows-1251", "cp1251"}, {"1253", "cp1253"},
      {"cp1254", "cp1254"},       {"WINDOWS-1255", "cp1255"}, {"windows-1256", "cp1256"},
      {"windows-1257", "cp1257"}, {"1258", "cp1258"},         {"windows-1252", "cp1252"},
      {"ISO-8859-1", "latin1"},   {"ibm437", "cp437"},        {"850", "cp850"},
      {"UTF8", "utf-8"},
  };
  for (const auto& [name, page] : names) {
    EXPECT_EQ(Page(name).Name(), page) << name;
  }
  // Names of other pages of Windows, and of none.
  for (const char* other : {"euc-kr", "euc-jp", "gb18030", "big5-hkscs", "iso-8859-2", "tis-620",
                            "cp1259", "cp93", "shift_jis2004", ""}) {
    reader::CodePage page;
    EXPECT_FALSE(reader::CodePage::ByName(other, &page)) << other;
  }
  std::set<unsigned> numbers;
  for (const std::string& name : reader::CodePage::Names()) {
    const reader::CodePage page = Page(name);
    EXPECT_EQ(page.Name(), name);
    EXPECT_NE(std::string(page.Languages()), "") << name;
    EXPECT_TRUE(numbers.insert(page.Number()).second) << name;
  }
  EXPECT_EQ(numbers.size(), 18u);
}

// A text as the manual's source writes it.
std::string Roff(std::string text) {
  for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 2)) {
    text.insert(at, "\\");
  }
  return text;
}

TEST(ReaderCodePages, TheManualListsEveryPageWithItsLanguages) {
  const std::string manual = reader_test::Golden("../../docs/tessary-read.1");
  ASSERT_FALSE(manual.empty());
  for (const std::string& name : reader::CodePage::Names()) {
    const reader::CodePage page = Page(name);
    EXPECT_NE(manual.find("\n.B " + Roff(name) + "\n" + Roff(page.Languages()) + "\n"),
              std::string::npos)
        << name;
  }
}

TEST(ReaderCodePages, TextsReadAsWindowsReadsThem) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"cp1250",
       "\xA3\xF3"
       "d\x9F",
       u8"Łódź"},
      {"cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2", u8"Привет"},
      {"cp1253", "\xC1\xE8\xDE\xED\xE1", u8"Αθήνα"},
      {"cp1254", "\xDD\xFE\xFD\xF0", u8"İşığ"},
      {"cp1255", "\xF9\xEC\xE5\xED", u8"שלום"},
      {"cp1256", "\xE3\xD1\xCD\xC8\xC7", u8"مرحبا"},
      {"cp1257", "\xD0\xE2", u8"Šā"},
      // A combining mark is a byte of its own.
      {"cp1258", "Vi\xEA\xD2t", u8"Vi\u00EA\u0309t"},
      {"cp874", "\xCA\xC7\xD1\xCA\xB4\xD5", u8"สวัสดี"},
      // Bytes a page leaves undefined keep their number, as in cp1252.
      {"cp1253", "\x81\xAA", u8"\u0081\uF8F9"},
      {"cp932", "\x88\xEA\x8E\x9E", u8"一時"},
      // A single byte of cp932 (half-width katakana), and the pair whose
      // character is the page's default one.
      {"cp932", "\xB1\x81\x45", u8"ｱ・"},
      // A lead byte and a trail of no pair: the default character for both.
      {"cp932", "\x81\x20X\x81\x7F", u8"・X・"},
      {"cp936", "\xC4\xE3\xBA\xC3\x80\xFF", u8"你好€\uF8F5"},
      {"cp936", "\x81\x7F!", u8"?!"},
      {"cp949", "\xC7\xD1\xB1\xDB\x81\x41", u8"한글갂"},
      {"cp950", "\xA4\xA4\xA4\xE5", u8"中文"},
      // A lead byte alone at the end, before a line end or a NUL: U+FFFD,
      // and the byte after it read on its own.
      {"cp932", "A\x88", u8"A\uFFFD"},
      {"cp936", "\xC4\r\n\xC4\n", u8"\uFFFD\r\n\uFFFD\n"},
      {"cp949", "\xC7\0x"s, u8"\uFFFD\0x"s},
      {"cp950", "\xA4", u8"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Page(c.page).Decode(c.bytes), c.utf8) << c.page << " " << c.utf8;
  }
}

// The page's bytes of a UTF-8 text, '?' for each character it lacks.
std::string Encoded(const reader::CodePage& page, const std::string& utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code = static_cast<unsigned char>(utf8[at]);
    std::size_t length = code < 0x80 ? 1 : reader::encoding::Utf8Sequence(utf8, at, &code);
    if (length == 0) {
      code = '?';
      length = 1;
    }
    if (!page.Encode(code, out)) {
      out.push_back('?');
    }
    at += length;
  }
  return out;
}

TEST(ReaderCodePages, EveryByteAndPairIsGivenBackUnlessItSaysSo) {
  for (const std::string& name : reader::CodePage::Names()) {
    const reader::CodePage page = Page(name);
    std::vector<std::string> sequences;
    for (int first = 0x80; first <= 0xFF; ++first) {
      sequences.emplace_back(1, static_cast<char>(first));
      if (page.IsDoubleByte()) {
        for (int second = 0; second <= 0xFF; ++second) {
          sequences.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
      }
    }
    int lossy = 0;
    for (const std::string& bytes : sequences) {
      const bool back = Encoded(page, page.Decode(bytes)) == bytes;
      EXPECT_EQ(page.RoundTrips(bytes), back)
          << name << " " << std::hex << static_cast<unsigned>(bytes[0] & 0xFF);
      lossy += back ? 0 : 1;
    }
    if (!page.IsDoubleByte() && !page.IsUtf8()) {
      EXPECT_EQ(lossy, 0) << name;
    }
  }
}

TEST(ReaderCodePages, TwoSpellingsOfOneCharacterComeBackAsThePageWritesIt) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
    std::string written;
  };
  const Case cases[] = {
      // NEC's selection of IBM's kanji, and IBM's own: the page writes IBM's.
      {"cp932", "\xED\x40", u8"纊", "\xFA\x5C"},
      // NEC's row 13 and the standard's symbols: the page writes the standard's.
      {"cp932", "\x87\x90", u8"≒", "\x81\xE0"},
      {"cp950", "\xA2\xCC", u8"十", "\xA4\x51"},
  };
  for (const Case& c : cases) {
    const reader::CodePage page = Page(c.page);
    EXPECT_EQ(page.Decode(c.bytes), c.utf8);
    EXPECT_EQ(Encoded(page, c.utf8), c.written);
    EXPECT_FALSE(page.RoundTrips("A " + c.bytes + " B"));
    EXPECT_TRUE(page.RoundTrips("A " + c.written + " B"));
  }
  EXPECT_TRUE(Page("cp932").RoundTrips("C:\\\x88\xEA\x8E\x9E\r\n"));
  EXPECT_FALSE(Page("cp932").RoundTrips("C:\\\x88\xEA\x8E\r\n"));
  EXPECT_FALSE(Page("utf-8").RoundTrips("caf\xE9"));
  EXPECT_TRUE(Page("cp1252").RoundTrips("caf\xE9\x81"));
}

TEST(ReaderCodePages, ALeadByteCutShortAtALinesEndIsNoLoss) {
  struct Case {
    const char* page;
    std::string text;
    bool loses;
  };
  const Case cases[] = {
      {"cp932", "C:\\\x88\xEA\x8E\r\n", false},      // cut before its line end
      {"cp932", "User : \x8E \r\nNext\r\n", false},  // and the blank a line ends in
      {"cp949", "\xB1\xE8\xB1", false},              // at the text's end
      {"cp932", "A \xED\x40 B\r\n", true},           // read as another pair's character
      {"cp932", "A \x85\x40 B\r\n", true},           // a pair of no character
      {"cp932", "\x8E X\r\n", true},                 // a lead byte before a blank and text
      {"utf-8", "caf\xE9\r\n", true},
      {"cp1252", "caf\xE9\x81\r\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Page(c.page).Loses(c.text), c.loses) << c.page << " " << c.text;
  }
}

TEST(ReaderCodePages, CopiesOfADoubleByteReportGiveItsBytesBack) {
  struct Case {
    const char* page;
    std::string file;    // a re-encoder's copy
    std::string report;  // the report's own bytes
    bool lossy;
  };
  const Case cases[] = {
      {"cp932", "\xEF\xBB\xBF\r\n\t Temporary: C:\\\xE4\xB8\x80\xE6\x99\x82 \r\n",
       "\r\n\t Temporary: C:\\\x88\xEA\x8E\x9E \r\n", false},
      {"cp936", "\xFF\xFE\r\0\n\0-\0 \0\x60\x4F\x7D\x59\xAC\x20\r\0\n\0"s,
       "\r\n- \xC4\xE3\xBA\xC3\x80\r\n", false},
      {"cp949", "\0\r\0\n\0-\0 \xD5\x5C\xAE\0\0\r\0\n"s, "\r\n- \xC7\xD1\xB1\xDB\r\n", false},
      {"cp950", "\r\n- \xE4\xB8\xAD\xE6\x96\x87\r\n", "\r\n- \xA4\xA4\xA4\xE5\r\n", false},
      // Hangul that cp932 lacks.
      {"cp932", "\r\n- \xED\x95\x9C\r\n", "\r\n- ?\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const reader::CodePage page = Page(c.page);
    std::string bytes = c.file;
    reader::Recoding how;
    reader::Recode(bytes, page, true, &how);
    EXPECT_EQ(bytes, c.report);
    EXPECT_EQ(how.lossy, c.lossy);
    if (!c.lossy) {
      EXPECT_EQ(reader::Restore(bytes, page, how), c.file);
    }
  }
}

}  // namespace
