// The one rule for text shown to a person: what each kind of character
// shows as, and the original bytes read back from what was shown.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reader/encoding/display.h"

namespace {

TEST(ReaderDisplay, EachCharacterShowsAndReadsBack) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text and UTF-8", "PC-\xC3\xA9 \xE4\xB8\x80", "PC-\xC3\xA9 \xE4\xB8\x80"},
      {"C0 and DEL", std::string("a\x1B[1A\x00\x7F", 7), "a\\x1B[1A\\x00\\x7F"},
      {"C1",
       "\xC2\x9D"
       "0;title\xC2\x9C",
       "\\u{009D}0;title\\u{009C}"},
      {"bidirectional controls",
       "x\xE2\x80\xAE"
       "evil.txt \xE2\x81\xA6 \xE2\x81\xA9",
       "x\\u{202E}evil.txt \\u{2066} \\u{2069}"},
      {"bytes of no UTF-8", "pc\xFF.txt \xE2\x82", "pc\\xFF.txt \\xE2\\x82"},
      {"an unpaired surrogate's bytes", "a\xED\xA0\x80z", "a\\u{D800}z"},
      {"a Windows path keeps its separators", "C:\\WINDOWS\\system32", "C:\\WINDOWS\\system32"},
      {"a backslash before what would read as an escape", "pc\\xFF.txt \\u{41} a\\\\b",
       "pc\\\\xFF.txt \\\\u{41} a\\\\\\b"},
      {"a backslash before an escape", "dir\\\xE2\x80\xAE", "dir\\\\\\u{202E}"},
      {"a backslash at the end", "end\\", "end\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader::Shown(c.bytes), c.shown) << c.what;
    EXPECT_EQ(reader::Unshown(c.shown), c.bytes) << c.what;
  }
  // Two names that showed alike before: a typed escape and the byte itself.
  EXPECT_NE(reader::Shown("pc\\xFF.txt"), reader::Shown("pc\xFF.txt"));
}

// Whatever the bytes, the shown text holds no control character, and
// reads back to them: no two texts show alike.
TEST(ReaderDisplay, AnyBytesShowSafelyAndReadBack) {
  std::mt19937 random(11);
  const char pieces[][4] = {"\\",   "x",    "u",    "{",    "}",    "A",    "\xC2", "\x9D", "\xE2",
                            "\x80", "\xAE", "\xED", "\xA0", "\xFF", "\x1B", "\x7F", "\n",   "0"};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      bytes += pieces[random() % std::size(pieces)];
    }
    const std::string shown = reader::Shown(bytes);
    for (const char c : shown) {
      const auto u = static_cast<unsigned char>(c);
      ASSERT_TRUE(u >= 0x20 && u != 0x7F) << bytes;
    }
    ASSERT_EQ(shown.find("\xC2\x9D"), std::string::npos) << bytes;
    ASSERT_EQ(reader::Unshown(shown), bytes) << shown;
  }
}

TEST(ReaderDisplay, Utf16NamesKeepTheirUnpairedSurrogates) {
  const std::u16string name =
      u"a\xD800"
      u"b\xDC00\xD83D\xDE00";
  const std::string wtf8 = reader::Wtf8FromUtf16(name);
  EXPECT_EQ(reader::Utf16FromWtf8(wtf8), name);
  EXPECT_EQ(reader::Shown(wtf8), "a\\u{D800}b\\u{DC00}\xF0\x9F\x98\x80");
  // Two names that differ only in a surrogate no longer show alike.
  EXPECT_NE(reader::Shown(reader::Wtf8FromUtf16(u"x\xD800")),
            reader::Shown(reader::Wtf8FromUtf16(u"x\xD801")));
}

}  // namespace
