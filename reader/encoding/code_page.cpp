/*
 * Converts report files between their stored form (UTF-8, UTF-16 or the page's own bytes, maybe
 * with a byte-order mark and altered line ends) and the report's bytes in a chosen code page, and
 * decodes page bytes to UTF-8. Recode sniffs or takes the file's form, rewrites the bytes in place
 * and records each step in a Recoding. Restore undoes those steps in reverse order. Recode sets
 * lossy by running Restore and comparing the result with the file's bytes. CodePage values come
 * only from kKnown, through the default constructor or ByName.
 */
#include "reader/encoding/code_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "reader/encoding/ascii.h"
#include "reader/encoding/pages.h"
#include "reader/encoding/tables.h"
#include "reader/encoding/utf8.h"

namespace reader {

namespace {

// The pages by name. Each alias names the same page of Windows: Windows
// calls its page 932 "shift_jis", 936 "gb2312" (and "gbk"), 949
// "ks_c_5601-1987" and 950 "big5". Names of other pages that Windows keeps
// apart (euc-kr, euc-jp, gb18030, the ISO 8859 parts but the first, tis-620)
// are left out, though a page here may read their texts too.
struct Known {
  const char* name;
  unsigned number;  // Windows' number
  const encoding::PageTable* table;
  const char* languages;
  // Slots left unnamed in the initializer are null pointers, which ByName skips.
  const char* aliases[8];
};

// Order matters: entry 0 is the default page and Names() lists pages in this order. latin1 and
// utf-8 carry no table, so Encode and Decode fall back to their own branches for them.
const Known kKnown[] = {
    {"cp1252",
     1252,
     &encoding::kCp1252,
     "Western European: English, French, German, Spanish, Portuguese, Italian, Dutch, Danish, "
     "Norwegian, Swedish, Finnish, Icelandic",
     {"windows-1252", "1252"}},
    {"latin1",
     28591,
     nullptr,
     "Western European (ISO 8859-1)",
     {"iso-8859-1", "iso8859-1", "latin-1"}},
    {"cp437", 437, &encoding::kCp437, "English (DOS, United States)", {"437", "ibm437"}},
    {"cp850", 850, &encoding::kCp850, "Western European (DOS)", {"850", "ibm850"}},
    {"utf-8", 65001, nullptr, "any: texts that are UTF-8 already", {"utf8", "65001"}},
    {"cp874", 874, &encoding::kCp874, "Thai", {"windows-874", "874", "ms874"}},
    {"cp932",
     932,
     &encoding::kCp932,
     "Japanese",
     {"windows-932", "932", "ms932", "windows-31j", "shift_jis", "shift-jis", "sjis", "ms_kanji"}},
    {"cp936",
     936,
     &encoding::kCp936,
     "Simplified Chinese",
     {"windows-936", "936", "ms936", "gbk", "gb2312"}},
    {"cp949",
     949,
     &encoding::kCp949,
     "Korean",
     {"windows-949", "949", "ms949", "uhc", "ks_c_5601-1987"}},
    {"cp950",
     950,
     &encoding::kCp950,
     "Traditional Chinese",
     {"windows-950", "950", "ms950", "big5"}},
    {"cp1250",
     1250,
     &encoding::kCp1250,
     "Central European: Polish, Czech, Slovak, Hungarian, Slovenian, Croatian, Romanian, "
     "Albanian",
     {"windows-1250", "1250"}},
    {"cp1251",
     1251,
     &encoding::kCp1251,
     "Cyrillic: Russian, Ukrainian, Belarusian, Bulgarian, Serbian, Macedonian",
     {"windows-1251", "1251"}},
    {"cp1253", 1253, &encoding::kCp1253, "Greek", {"windows-1253", "1253"}},
    {"cp1254", 1254, &encoding::kCp1254, "Turkish, Azerbaijani", {"windows-1254", "1254"}},
    {"cp1255", 1255, &encoding::kCp1255, "Hebrew", {"windows-1255", "1255"}},
    {"cp1256", 1256, &encoding::kCp1256, "Arabic, Persian, Urdu", {"windows-1256", "1256"}},
    {"cp1257",
     1257,
     &encoding::kCp1257,
     "Baltic: Estonian, Latvian, Lithuanian",
     {"windows-1257", "1257"}},
    {"cp1258", 1258, &encoding::kCp1258, "Vietnamese", {"windows-1258", "1258"}},
};

// ASCII-only case-insensitive equality of a view against a C string; "CP1252" matches "cp1252",
// but "cp125" does not, because both must end at the same index.
bool SameName(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  // Either side ending early leaves the other unfinished, so a prefix never counts as a match.
  return i == a.size() && b[i] == '\0';
}

using encoding::AppendUtf8;
using encoding::kReplacement;
using encoding::SkipAscii;
using encoding::Utf8Sequence;

// Walks text as UTF-8: ASCII runs go to out as they are, each valid sequence
// to onSequence(code, sequence), each byte that starts none to onInvalid(byte).
template <typename OnSequence, typename OnInvalid>
void WalkUtf8(std::string_view text, std::string& out, OnSequence onSequence, OnInvalid onInvalid) {
  // Shared by FromUtf8 and CodePage::Decode, which differ only in what they do with each sequence
  // and each stray byte.
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t ascii = SkipAscii(text, at);
    out.append(text.substr(at, ascii - at));
    at = ascii;
    if (at == text.size()) {
      break;
    }
    char32_t code = 0;
    // A length of 0 means no valid sequence starts here, so exactly one byte is handed to
    // onInvalid before scanning resumes.
    const std::size_t length = Utf8Sequence(text, at, &code);
    if (length == 0) {
      onInvalid(text[at]);
      ++at;
    } else {
      onSequence(code, text.substr(at, length));
      at += length;
    }
  }
}

// Whether text is valid UTF-8 with at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view text) {
  // ASCII-only text gives false even though it is valid UTF-8, since an 8-bit page reads it the
  // same way; any single invalid byte also gives false.
  bool multiByte = false;
  std::size_t at = SkipAscii(text, 0);
  while (at < text.size()) {
    char32_t code = 0;
    const std::size_t length = Utf8Sequence(text, at, &code);
    if (length == 0) {
      return false;
    }
    multiByte = true;
    at = SkipAscii(text, at + length);
  }
  return multiByte;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// Whether the first kSniffBytes bytes read as UTF-16 in one byte order are
// mostly ASCII; which order in *encoding.
bool SniffUtf16(std::string_view text, Encoding* encoding) {
  // Only the first kSniffBytes bytes are weighed, and text with no zero byte there is never taken
  // for UTF-16.
  const std::string_view head = text.substr(0, kSniffBytes);
  if (head.find('\0') == std::string_view::npos) {
    return false;
  }
  std::size_t little = 0;
  std::size_t big = 0;
  // A trailing odd byte is not counted. Example: "A\0B\0" gives units 2 and little 2; 2*2 > 2, so
  // the text is UTF-16LE.
  const std::size_t units = head.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned first = static_cast<unsigned char>(head[2 * i]);
    const unsigned second = static_cast<unsigned char>(head[2 * i + 1]);
    little += second == 0 && first != 0 && first < 0x80 ? 1 : 0;
    big += first == 0 && second != 0 && second < 0x80 ? 1 : 0;
  }
  // Little-endian is tried first; both counts cannot pass together, since each unit adds to at
  // most one of them.
  if (little * 2 > units) {
    *encoding = Encoding::Utf16LE;
    return true;
  }
  if (big * 2 > units) {
    *encoding = Encoding::Utf16BE;
    return true;
  }
  return false;
}

// Appends a code point as the page's bytes, or '?' when the page lacks it.
void AppendInPage(char32_t code, const CodePage& page, std::string& out) {
  // Encode appends nothing when it fails, so the '?' is the only trace of the character.
  if (!page.Encode(code, out)) {
    out.push_back('?');
  }
}

// Each valid sequence is re-encoded into the page, and characters the page lacks become '?'. This
// makes Recode mark the result lossy.
std::string FromUtf8(std::string_view text, const CodePage& page) {
  std::string out;
  out.reserve(text.size());
  WalkUtf8(
      text, out, [&](char32_t code, std::string_view) { AppendInPage(code, page, out); },
      // kept as it is: Restore cannot give it back
      [&out](char byte) { out.push_back(byte); });
  return out;
}

std::string FromUtf16(std::string_view text, bool bigEndian, const CodePage& page) {
  std::string out;
  out.reserve(text.size() / 2);
  const std::size_t units = text.size() / 2;
  const auto unit = [&](std::size_t i) -> char32_t {
    const unsigned a = static_cast<unsigned char>(text[2 * i]);
    const unsigned b = static_cast<unsigned char>(text[2 * i + 1]);
    // Two bytes form one 16-bit unit in the requested byte order.
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  for (std::size_t i = 0; i < units; ++i) {
    char32_t code = unit(i);
    // A high surrogate followed by a low one forms one code point. Example: 0xD83D then 0xDE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are consumed.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = kReplacement;
    }
    AppendInPage(code, page, out);
  }
  return out;  // an odd last byte is dropped: Restore does not give it back
}

// Inverse of the pairing in FromUtf16. Example: 0x1F600 minus 0x10000 is 0xF600, giving units
// 0xD83D and 0xDE00.
void AppendUtf16(char32_t code, bool bigEndian, std::string& out) {
  const auto put = [&](unsigned value) {
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  };
  if (code >= 0x10000) {
    code -= 0x10000;
    put(0xD800 + static_cast<unsigned>(code >> 10));
    put(0xDC00 + static_cast<unsigned>(code & 0x3FF));
  } else {
    put(static_cast<unsigned>(code));
  }
}

// Invalid UTF-8 becomes U+FFFD, one byte at a time. The reserve covers the UTF-16 size of
// ASCII-only text plus one extra unit.
std::string ToUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  std::size_t at = 0;
  while (at < utf8.size()) {
    // Bytes below 0x80 are their own code point and need no sequence check.
    char32_t code = static_cast<unsigned char>(utf8[at]);
    std::size_t length = 1;
    if (code >= 0x80) {
      length = Utf8Sequence(utf8, at, &code);
      if (length == 0) {
        code = kReplacement;
        length = 1;
      }
    }
    AppendUtf16(code, bigEndian, out);
    at += length;
  }
  return out;
}

// Whether text's empty first line ends in LF alone and its second in CR LF.
bool FirstCrLost(std::string_view text) {
  // Example: "\n\r\nX" has its second LF at index 2 with a CR before it, so the answer is true.
  if (text.empty() || text[0] != '\n') {
    return false;
  }
  const std::size_t second = text.find('\n', 1);
  return second != std::string_view::npos && text[second - 1] == '\r';
}

// Non-overlapping replacement scanning left to right, rebuilt into a fresh string so each match is
// copied once.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t at = 0;
  while (true) {
    const std::size_t found = text.find(from, at);
    if (found == std::string::npos) {
      break;
    }
    out.append(text, at, found - at);
    out.append(to);
    // Scanning resumes after the replaced text, so inserted text is never matched again.
    at = found + from.size();
  }
  out.append(text, at, std::string::npos);
  text = std::move(out);
}

}  // namespace

// utf8_ keeps its default false, which suits cp1252.
CodePage::CodePage()
    : name_(kKnown[0].name),
      table_(kKnown[0].table),
      languages_(kKnown[0].languages),
      number_(kKnown[0].number) {}

bool CodePage::IsDoubleByte() const {
  return table_ != nullptr && table_->doubleByte != nullptr;
}

// ASCII code points are one byte in every page listed here.
bool CodePage::Encode(char32_t code, std::string& out) const {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
    return true;
  }
  if (table_ != nullptr) {
    return encoding::Write(*table_, code, out);
  }
  // UTF-8 cannot carry surrogates or code points past 0x10FFFF.
  if (utf8_) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    AppendUtf8(code, out);
    return true;
  }
  // Only latin1 reaches here: a code point up to 0xFF is its own byte.
  if (code > 0xFF) {
    return false;
  }
  out.push_back(static_cast<char>(code));
  return true;
}

// The first entry whose own name or any alias matches wins. On no match, *page is left untouched.
bool CodePage::ByName(std::string_view name, CodePage* page) {
  for (const Known& known : kKnown) {
    bool match = SameName(name, known.name);
    for (const char* alias : known.aliases) {
      match = match || (alias != nullptr && SameName(name, alias));
    }
    if (match) {
      page->name_ = known.name;
      page->table_ = known.table;
      page->languages_ = known.languages;
      page->number_ = known.number;
      // utf-8 is recognised by its Windows number rather than by a table.
      page->utf8_ = known.number == 65001;
      return true;
    }
  }
  return false;
}

std::vector<std::string> CodePage::Names() {
  std::vector<std::string> names(std::size(kKnown));
  std::transform(std::begin(kKnown), std::end(kKnown), names.begin(),
                 [](const Known& known) { return std::string(known.name); });
  return names;
}

// All three branches append to out without clearing it, so callers can place a byte-order mark
// first.
void CodePage::Decode(std::string_view text, std::string& out) const {
  if (utf8_) {
    WalkUtf8(
        text, out, [&out](char32_t, std::string_view sequence) { out.append(sequence); },
        [&out](char) { AppendUtf8(kReplacement, out); });
    return;
  }
  // ASCII runs are copied directly; at any other byte, ReadAt supplies the code point and how many
  // bytes it used.
  if (IsDoubleByte()) {
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t ascii = SkipAscii(text, at);
      out.append(text.substr(at, ascii - at));
      at = ascii;
      if (at == text.size()) {
        break;
      }
      const encoding::Character c = encoding::ReadAt(*table_, text, at);
      AppendUtf8(c.code, out);
      at += c.length;
    }
    return;
  }
  // With no table (latin1), each high byte maps to the code point of the same value.
  const std::uint16_t* const high = table_ != nullptr ? table_->high : nullptr;
  for (const char c : text) {
    const unsigned byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(high != nullptr ? high[byte - 0x80] : byte, out);
    }
  }
}

// Checks validity only; nothing is decoded or re-encoded.
bool CodePage::RoundTrips(std::string_view text) const {
  if (utf8_) {
    std::size_t at = SkipAscii(text, 0);
    while (at < text.size()) {
      const std::size_t length = Utf8SequenceLength(text, at);
      if (length == 0) {
        return false;
      }
      at = SkipAscii(text, at + length);
    }
    return true;
  }
  // 8-bit pages and latin1 map bytes one-to-one, so any text round-trips.
  if (!IsDoubleByte()) {
    return true;  // every byte its own character
  }
  std::size_t at = SkipAscii(text, 0);
  while (at < text.size()) {
    const encoding::Character c = encoding::ReadAt(*table_, text, at);
    if (!c.kept) {
      return false;
    }
    at = SkipAscii(text, at + c.length);
  }
  return true;
}

// For 8-bit pages and utf-8 this is just the negation of RoundTrips.
bool CodePage::Loses(std::string_view text) const {
  if (!IsDoubleByte()) {
    return !RoundTrips(text);
  }
  return !encoding::EachLine(text, [this](std::string_view line) {
    std::size_t at = SkipAscii(line, 0);
    while (at < line.size()) {
      const encoding::Character c = encoding::ReadAt(*table_, line, at);
      // A lead byte with no partner is forgiven only as the last byte of its line. The lambda
      // answers false for a line holding any other unkept character, and Loses negates what
      // EachLine returns.
      if (!c.kept && !(c.incomplete && at + 1 == line.size())) {
        return false;
      }
      at = SkipAscii(line, at + c.length);
    }
    return true;
  });
}

// Leaves bytes untouched in the common case. Otherwise it moves the file's bytes aside, converts
// the body, repairs line ends, and checks the reverse path.
void Recode(std::string& bytes, const CodePage& page, bool detect, Recoding* how,
            std::string* original) {
  *how = Recoding();
  std::string_view text(bytes);
  if (detect) {
    if (StartsWith(text, kUtf8Mark)) {
      how->encoding = Encoding::Utf8;
      how->byteOrderMark = true;
    } else if (StartsWith(text, kUtf16LEMark)) {
      how->encoding = Encoding::Utf16LE;
      how->byteOrderMark = true;
    } else if (StartsWith(text, kUtf16BEMark)) {
      how->encoding = Encoding::Utf16BE;
      how->byteOrderMark = true;
    } else if (!SniffUtf16(text, &how->encoding) && !page.IsUtf8() && IsMultiByteUtf8(text)) {
      how->encoding = Encoding::Utf8;
    }
  } else if (page.IsUtf8() && StartsWith(text, kUtf8Mark)) {
    how->byteOrderMark = true;
  }
  // For a file that needs no conversion, its first line end tells at once
  // whether anything is to be done.
  const std::size_t first = text.find('\n');
  // The first >= 2 guard keeps substr in range. This test sees only page or UTF-8 bytes; UTF-16
  // has already set Changed.
  const bool crCrLfHere =
      first != std::string_view::npos && first >= 2 && text.substr(first - 2, 2) == "\r\r";
  if (!how->Changed() && !crCrLfHere && !FirstCrLost(text)) {
    return;  // the common case: the report's own bytes
  }
  // bytes is moved out first so that body's view into file stays valid while bytes is rebuilt.
  std::string file = std::move(bytes);
  std::size_t markLength = 0;
  if (how->byteOrderMark) {
    // UTF-16 marks are two bytes long and the UTF-8 mark is three.
    markLength = how->encoding == Encoding::Utf16LE || how->encoding == Encoding::Utf16BE
                     ? kUtf16LEMark.size()
                     : kUtf8Mark.size();
  }
  const std::string_view body = std::string_view(file).substr(markLength);
  switch (how->encoding) {
    case Encoding::Page:
      bytes.assign(body);
      break;
    case Encoding::Utf8:
      bytes = FromUtf8(body, page);
      break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
      bytes = FromUtf16(body, how->encoding == Encoding::Utf16BE, page);
      break;
  }
  // CR CR LF is checked again on the converted bytes, because in UTF-16 the CRs were not adjacent
  // bytes.
  const std::size_t lineEnd = bytes.find('\n');
  if (lineEnd != std::string::npos && lineEnd >= 2 && bytes[lineEnd - 1] == '\r' &&
      bytes[lineEnd - 2] == '\r') {
    how->crCrLf = true;
    ReplaceAll(bytes, "\r\r\n", "\r\n");
  }
  // The inserted CR makes the empty first line end in CR LF like the rest. Restore removes it.
  if (FirstCrLost(bytes)) {
    how->firstLineLf = true;
    bytes.insert(bytes.begin(), '\r');
  }
  // Changed() is false only when nothing was done, and then nothing can be lost.
  how->lossy = how->Changed() && Restore(bytes, page, *how) != file;
  if (original != nullptr) {
    *original = std::move(file);
  }
}

// Checks for an index past the end, which would otherwise reach Utf8Sequence.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  char32_t code = 0;
  return at < text.size() ? Utf8Sequence(text, at, &code) : 0;
}

// Steps run in the reverse of Recode's order: the first-line CR, then CR CR LF, then the encoding
// and its mark.
std::string Restore(std::string_view report, const CodePage& page, const Recoding& how) {
  std::string text(report);
  if (how.firstLineLf && !text.empty() && text[0] == '\r') {
    text.erase(0, 1);
  }
  if (how.crCrLf) {
    // This turns every CR LF back into CR CR LF, matching Recode's global replacement.
    ReplaceAll(text, "\r\n", "\r\r\n");
  }
  switch (how.encoding) {
    case Encoding::Page:
      // Encoding stays Page with a mark only for a utf-8 page whose mark was stripped, so that
      // mark is the UTF-8 one.
      return how.byteOrderMark ? std::string(kUtf8Mark) + text : text;
    case Encoding::Utf8: {
      std::string out(how.byteOrderMark ? kUtf8Mark : std::string_view());
      page.Decode(text, out);
      return out;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
      const bool big = how.encoding == Encoding::Utf16BE;
      std::string out(how.byteOrderMark ? (big ? kUtf16BEMark : kUtf16LEMark) : std::string_view());
      // Page bytes are first decoded to UTF-8, then written as UTF-16 in the recorded byte order.
      out += ToUtf16(page.Decode(text), big);
      return out;
    }
  }
  return text;
}

}  // namespace reader
