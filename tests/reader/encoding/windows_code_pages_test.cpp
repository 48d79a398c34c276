// The code pages against the system's own conversion, on Windows (and under
// Wine): every byte and every pair of a lead and a trail byte of every page
// reads as MultiByteToWideChar reads it, and every character the page reads
// is written back as WideCharToMultiByte writes it. Where the reader differs
// on purpose: a lead byte alone at the end, or before a NUL, CR or LF, reads
// as U+FFFD (the system gives the default character and, before a CR or LF,
// takes that byte into the pair).
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "reader/encoding/code_page.h"
#include "reader/encoding/utf8.h"

namespace {

// What the system reads bytes as, in UTF-8.
std::string SystemDecode(UINT number, const std::string& bytes) {
  wchar_t wide[8];
  const int units =
      MultiByteToWideChar(number, 0, bytes.data(), static_cast<int>(bytes.size()), wide, 8);
  std::string out;
  for (int i = 0; i < units; ++i) {
    reader::encoding::AppendUtf8(static_cast<char32_t>(wide[i]), out);  // no page goes past the BMP
  }
  return out;
}

// What the system writes one character as, or an empty text for none.
std::string SystemEncode(UINT number, char32_t code) {
  const wchar_t wide = static_cast<wchar_t>(code);
  char bytes[4];
  BOOL defaulted = FALSE;
  const int count = WideCharToMultiByte(number, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes,
                                        nullptr, &defaulted);
  return defaulted || count <= 0 ? std::string()
                                 : std::string(bytes, static_cast<std::size_t>(count));
}

TEST(ReaderWindowsCodePages, EveryByteAndPairReadsAsTheSystemReadsIt) {
  const std::string replacement = u8"\uFFFD";
  int pages = 0;
  for (const std::string& name : reader::CodePage::Names()) {
    reader::CodePage page;
    ASSERT_TRUE(reader::CodePage::ByName(name, &page));
    if (page.IsUtf8()) {
      continue;
    }
    ++pages;
    const UINT number = page.Number();
    int mismatches = 0;
    const auto same = [&](const std::string& bytes, const std::string& expected) {
      const std::string decoded = page.Decode(bytes);
      if (decoded != expected && ++mismatches <= 5) {
        ADD_FAILURE() << name << ": bytes " << std::hex << (bytes[0] & 0xFF) << " "
                      << (bytes.size() > 1 ? bytes[1] & 0xFF : -1) << " read as " << decoded
                      << ", the system's " << expected;
      }
      // A character the page reads is written as the system writes it.
      if (decoded == expected && page.RoundTrips(bytes)) {
        char32_t code = static_cast<unsigned char>(decoded[0]);
        if (code >= 0x80) {
          reader::encoding::Utf8Sequence(decoded, 0, &code);
        }
        std::string written;
        EXPECT_TRUE(page.Encode(code, written));
        EXPECT_EQ(written, SystemEncode(number, code)) << name << " U+" << std::hex << code;
      }
    };
    for (int first = 0; first <= 0xFF; ++first) {
      const std::string single(1, static_cast<char>(first));
      const bool lead = page.IsDoubleByte() && IsDBCSLeadByteEx(number, static_cast<BYTE>(first));
      same(single, lead ? replacement : SystemDecode(number, single));
      if (!lead) {
        continue;
      }
      for (int second = 0; second <= 0xFF; ++second) {
        const std::string pair = {static_cast<char>(first), static_cast<char>(second)};
        if (second == 0 || second == '\r' || second == '\n') {
          same(pair, replacement + pair[1]);
        } else {
          same(pair, SystemDecode(number, pair));
        }
      }
    }
  }
  EXPECT_EQ(pages, 17);
}

}  // namespace

#endif  // _WIN32
