// The choice of the report name's form, on the host: the shared table of
// cases against stand-ins of the system's conversions, which know the
// characters of the table in code pages 1252 and 932 (with the system's
// best-fit look-alikes) and all of UTF-8.
#include <cstring>
#include <string>

#include "tests/support/report_path_cases.h"

namespace {

using win32::BOOL;
using win32::DWORD;
using win32::UINT;
using win32::WCHAR;

struct DoubleByte {
  char16_t unit;
  unsigned char lead, trail;
};
constexpr DoubleByte kJapanese[] = {
    {u'\u03a9', 0x83, 0xb6}, {u'\u03bc', 0x83, 0xca}, {u'\uff3c', 0x81, 0x5f},
    {u'\uff02', 0xfa, 0x57}, {u'\u8868', 0x95, 0x5c},
};

// Best-fit look-alikes: a character the code page lacks, written as another.
struct LookAlike {
  unsigned codePage;
  char16_t unit;
  char byte;
};
// Consulted only after CharacterBytes fails; a row applies when both its code page and its unit
// match.
constexpr LookAlike kLookAlikes[] = {
    {1252, u'\u03a9', 'O'}, {1252, u'\u03bc', '\xb5'}, {1252, u'\uff3c', '\\'},
    {1252, u'\uff02', '"'}, {932, u'\u00a5', '\\'},    {932, u'\u00e9', 'e'},
};

bool IsJapaneseLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

// One character's bytes; false where the code page lacks it (a surrogate
// among them).
bool CharacterBytes(UINT codePage, const WCHAR* wide, int units, std::string* bytes) {
  const char16_t unit = wide[0];
  // UTF-8 never fails here: every unit or pair has bytes, and a lone surrogate gets those of
  // U+FFFD.
  if (codePage == 65001) {
    char32_t point = unit;
    if (units == 2) {
      // Worked: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes.
      point = 0x10000 + ((unit - 0xd800) << 10) + (wide[1] - 0xdc00);
    } else if (unit >= 0xd800 && unit <= 0xdfff) {
      point = 0xfffd;  // a lone surrogate
    }
    if (point < 0x80) {
      *bytes += static_cast<char>(point);
    } else if (point < 0x800) {
      *bytes += static_cast<char>(0xc0 | (point >> 6));
      *bytes += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
      *bytes += static_cast<char>(0xe0 | (point >> 12));
      *bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
      *bytes += static_cast<char>(0x80 | (point & 0x3f));
    } else {
      *bytes += static_cast<char>(0xf0 | (point >> 18));
      *bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
      *bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
      *bytes += static_cast<char>(0x80 | (point & 0x3f));
    }
    return true;
  }
  if (unit < 0x80 || (codePage == 1252 && unit >= 0xa0 && unit <= 0xff)) {
    *bytes += static_cast<char>(unit);
    return true;
  }
  if (codePage == 932) {
    for (const DoubleByte& pair : kJapanese) {
      if (pair.unit == unit) {
        *bytes += static_cast<char>(pair.lead);
        *bytes += static_cast<char>(pair.trail);
        return true;
      }
    }
  }
  return false;
}

int WINAPI WideToBytes(UINT codePage, DWORD /*flags*/, const WCHAR* wide, int wideCount,
                       char* bytes, int byteCount, const char* /*defaultChar*/, BOOL* usedDefault) {
  // A negative count means a zero-terminated string; the terminator is converted too, so the
  // result counts it.
  if (wideCount < 0) {
    wideCount = static_cast<int>(std::u16string(wide).size()) + 1;
  }
  std::string out;
  for (int i = 0; i < wideCount;) {
    const bool pair = i + 1 < wideCount && wide[i] >= 0xd800 && wide[i] <= 0xdbff &&
                      wide[i + 1] >= 0xdc00 && wide[i + 1] <= 0xdfff;
    // Only UTF-8 takes a pair as one character; other code pages see two units, each failing
    // CharacterBytes and each becoming a byte of its own.
    const int units = codePage == 65001 && pair ? 2 : 1;
    if (!CharacterBytes(codePage, wide + i, units, &out)) {
      // A missing character becomes its look-alike if one is listed, else '?'. Only the '?' sets
      // usedDefault, so a look-alike counts as converted.
      char byte = '?';
      for (const LookAlike& lookAlike : kLookAlikes) {
        if (lookAlike.codePage == codePage && lookAlike.unit == wide[i]) {
          byte = lookAlike.byte;
        }
      }
      if (byte == '?' && usedDefault != nullptr) {
        *usedDefault = TRUE;
      }
      out += byte;
    }
    i += units;
  }
  // A zero byteCount is a size query that returns the needed size and writes nothing; a buffer too
  // small returns 0 with nothing written.
  if (byteCount == 0) {
    return static_cast<int>(out.size());
  }
  if (static_cast<int>(out.size()) > byteCount) {
    return 0;
  }
  out.copy(bytes, out.size());
  return static_cast<int>(out.size());
}

// Strict, as with MB_ERR_INVALID_CHARS: 0 for a byte sequence that is no
// character of the code page.
int WINAPI BytesToWide(UINT codePage, DWORD flags, const char* text, int byteCount, WCHAR* wide,
                       int wideCount) {
  EXPECT_EQ(flags, static_cast<DWORD>(MB_ERR_INVALID_CHARS));
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (byteCount < 0) {
    byteCount = static_cast<int>(std::string(text).size()) + 1;
  }
  std::u16string out;
  for (int i = 0; i < byteCount;) {
    const unsigned char byte = bytes[i];
    if (codePage == 65001) {
      // The sequence length comes from the lead byte; 0x80 to 0xC1 get 0, which makes continuation
      // bytes and the overlong leads C0 and C1 invalid.
      const int length = byte < 0x80                    ? 1
                         : byte >= 0xf0 && byte <= 0xf4 ? 4
                         : byte >= 0xe0                 ? 3
                         : byte >= 0xc2 && byte < 0xe0  ? 2
                                                        : 0;
      if (length == 0 || i + length > byteCount) {
        return 0;
      }
      // The lead keeps only its low bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07
      // for four.
      char32_t point = length == 1 ? byte : byte & (0x3f >> (length - 1));
      for (int k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xc0) != 0x80) {
          return 0;
        }
        point = (point << 6) | (bytes[i + k] & 0x3f);
      }
      // Rejects overlong forms by the least point each length may hold: E0 80 80 builds 0, below
      // 0x800, and returns 0. Surrogate points and points above 0x10FFFF fail too.
      constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      if (point < kLeast[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
        return 0;
      }
      // Worked: 0x1F600 - 0x10000 = 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
      if (point >= 0x10000) {
        out += static_cast<char16_t>(0xd800 + ((point - 0x10000) >> 10));
        out += static_cast<char16_t>(0xdc00 + ((point - 0x10000) & 0x3ff));
      } else {
        out += static_cast<char16_t>(point);
      }
      i += length;
    } else if (byte < 0x80 || (codePage == 1252 && byte >= 0xa0)) {
      out += static_cast<char16_t>(byte);
      ++i;
    } else if (codePage == 932 && IsJapaneseLead(byte) && i + 1 < byteCount) {
      bool known = false;
      for (const DoubleByte& pair : kJapanese) {
        if (pair.lead == byte && pair.trail == bytes[i + 1]) {
          out += pair.unit;
          known = true;
        }
      }
      if (!known) {
        return 0;
      }
      i += 2;
    } else {
      return 0;  // bytes the stand-in does not know are invalid to it
    }
  }
  if (wideCount == 0) {
    return static_cast<int>(out.size());
  }
  if (static_cast<int>(out.size()) > wideCount) {
    return 0;
  }
  out.copy(reinterpret_cast<char16_t*>(wide), out.size());
  return static_cast<int>(out.size());
}

// The second test below copies these and sets the code page to 65001.
const tessary::CodePageConversion kStandIns = {0, WideToBytes, BytesToWide};

TEST(ReportPathTest, TheTableOfCases) {
  for (const report_path_cases::Case& c : report_path_cases::Cases()) {
    report_path_cases::Run(c, kStandIns);
  }
}

TEST(ReportPathTest, TheConsoleNameIsCutToItsBufferAndSaysTheWholeSize) {
  tessary::CodePageConversion codePage = kStandIns;
  codePage.codePage = 65001;
  const std::u16string name = u"\u03a9\xd800z";  // CE A9, ?, z
  struct Cut {
    std::size_t size;
    const char* text;
  };
  // Each cut is a buffer size. Size 1 holds only the terminator, 3 the two bytes of the first
  // character, and 5 all four bytes with the terminator, so the return of 5 counts the terminator.
  const Cut cuts[] = {{1, ""}, {3, "\xce\xa9"}, {5, "\xce\xa9?z"}, {9, "\xce\xa9?z"}};
  for (const Cut& cut : cuts) {
    char text[9];
    // Filling with '#' shows any byte written past cut.size, and std::string(text) below needs a
    // terminator within each cut.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(tessary::SpellForConsole(name.c_str(), codePage, text, cut.size), 5u) << cut.size;
    EXPECT_EQ(std::string(text), cut.text) << cut.size;
    if (cut.size < sizeof text) {
      EXPECT_EQ(text[cut.size], '#') << cut.size;  // nothing written behind the buffer
    }
  }
  // A null buffer of size 0 still returns the whole size.
  EXPECT_EQ(tessary::SpellForConsole(name.c_str(), codePage, nullptr, 0), 5u);
}

}  // namespace
