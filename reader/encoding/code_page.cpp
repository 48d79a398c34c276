#include "reader/encoding/code_page.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace reader {

namespace {

// Bytes a code page leaves undefined read as the C1 control of the same
// number, as Windows itself converts them: every byte keeps a character.
// Bytes 0x80 to 0xFF of cp1252 as Unicode code points.
const std::uint16_t kCp1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Bytes 0x80 to 0xFF of cp437 as Unicode code points.
const std::uint16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes 0x80 to 0xFF of cp850 as Unicode code points.
const std::uint16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
struct Known {
  const char* name;
  const char* aliases[3];
  const std::uint16_t* high;
};

const Known kKnown[] = {
    {"cp1252", {"windows-1252", "1252", nullptr}, kCp1252},
    {"latin1", {"iso-8859-1", "iso8859-1", "latin-1"}, nullptr},
    {"cp437", {"437", "ibm437", nullptr}, kCp437},
    {"cp850", {"850", "ibm850", nullptr}, kCp850},
    {"utf-8", {"utf8", "65001", nullptr}, nullptr},
};
constexpr const char* kUtf8Name = "utf-8";

bool SameName(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == a.size() && b[i] == '\0';
}

void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// The length of the valid UTF-8 sequence at text[at] (at least one byte of
// 0x80 or more) and its code point; 0 when none starts there.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t* code) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  std::size_t length = 0;
  unsigned low = 0x80;  // the range of the second byte
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  *code = value;
  return length;
}

// The end of the ASCII run that starts at text[at], eight bytes at a time.
std::size_t SkipAscii(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  while (text.size() - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    if ((word & kHigh) != 0) {
      break;
    }
    at += 8;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
    ++at;
  }
  return at;
}

// Walks text as UTF-8: ASCII runs go to out as they are, each valid sequence
// to onSequence(code, sequence), each byte that starts none to onInvalid(byte).
template <typename OnSequence, typename OnInvalid>
void WalkUtf8(std::string_view text, std::string& out, OnSequence onSequence, OnInvalid onInvalid) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t ascii = SkipAscii(text, at);
    out.append(text.substr(at, ascii - at));
    at = ascii;
    if (at == text.size()) {
      break;
    }
    char32_t code = 0;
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
  const std::string_view head = text.substr(0, kSniffBytes);
  if (head.find('\0') == std::string_view::npos) {
    return false;
  }
  std::size_t little = 0;
  std::size_t big = 0;
  const std::size_t units = head.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned first = static_cast<unsigned char>(head[2 * i]);
    const unsigned second = static_cast<unsigned char>(head[2 * i + 1]);
    little += second == 0 && first != 0 && first < 0x80 ? 1 : 0;
    big += first == 0 && second != 0 && second < 0x80 ? 1 : 0;
  }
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

// Appends a code point as the page's byte, or '?' when the page lacks it.
void AppendInPage(char32_t code, const CodePage& page, std::string& out) {
  if (page.IsUtf8()) {
    AppendUtf8(code, out);
    return;
  }
  const int byte = page.Encode(code);
  out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
}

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
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  for (std::size_t i = 0; i < units; ++i) {
    char32_t code = unit(i);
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

std::string ToUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  std::size_t at = 0;
  while (at < utf8.size()) {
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
  if (text.empty() || text[0] != '\n') {
    return false;
  }
  const std::size_t second = text.find('\n', 1);
  return second != std::string_view::npos && text[second - 1] == '\r';
}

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
    at = found + from.size();
  }
  out.append(text, at, std::string::npos);
  text = std::move(out);
}

}  // namespace

CodePage::CodePage() : name_("cp1252"), high_(kCp1252) {}

int CodePage::Encode(char32_t code) const {
  if (code < 0x80) {
    return static_cast<int>(code);
  }
  if (utf8_) {
    return -1;
  }
  if (high_ == nullptr) {
    return code <= 0xFF ? static_cast<int>(code) : -1;
  }
  for (int i = 0; i < 128; ++i) {
    if (high_[i] == code) {
      return 0x80 + i;
    }
  }
  return -1;
}
bool CodePage::ByName(std::string_view name, CodePage* page) {
  for (const Known& known : kKnown) {
    bool match = SameName(name, known.name);
    for (const char* alias : known.aliases) {
      match = match || (alias != nullptr && SameName(name, alias));
    }
    if (match) {
      page->name_ = known.name;
      page->high_ = known.high;
      page->utf8_ = known.name == kUtf8Name;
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

void CodePage::Decode(std::string_view text, std::string& out) const {
  if (utf8_) {
    WalkUtf8(
        text, out, [&out](char32_t, std::string_view sequence) { out.append(sequence); },
        [&out](char) { AppendUtf8(kReplacement, out); });
    return;
  }
  for (const char c : text) {
    const unsigned byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(high_ != nullptr ? high_[byte - 0x80] : byte, out);
    }
  }
}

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
  const bool crCrLfHere =
      first != std::string_view::npos && first >= 2 && text.substr(first - 2, 2) == "\r\r";
  if (!how->Changed() && !crCrLfHere && !FirstCrLost(text)) {
    return;  // the common case: the report's own bytes
  }
  std::string file = std::move(bytes);
  std::size_t markLength = 0;
  if (how->byteOrderMark) {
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
  const std::size_t lineEnd = bytes.find('\n');
  if (lineEnd != std::string::npos && lineEnd >= 2 && bytes[lineEnd - 1] == '\r' &&
      bytes[lineEnd - 2] == '\r') {
    how->crCrLf = true;
    ReplaceAll(bytes, "\r\r\n", "\r\n");
  }
  if (FirstCrLost(bytes)) {
    how->firstLineLf = true;
    bytes.insert(bytes.begin(), '\r');
  }
  how->lossy = how->Changed() && Restore(bytes, page, *how) != file;
  if (original != nullptr) {
    *original = std::move(file);
  }
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  char32_t code = 0;
  return at < text.size() ? Utf8Sequence(text, at, &code) : 0;
}

std::string Restore(std::string_view report, const CodePage& page, const Recoding& how) {
  std::string text(report);
  if (how.firstLineLf && !text.empty() && text[0] == '\r') {
    text.erase(0, 1);
  }
  if (how.crCrLf) {
    ReplaceAll(text, "\r\n", "\r\r\n");
  }
  switch (how.encoding) {
    case Encoding::Page:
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
      out += ToUtf16(page.Decode(text), big);
      return out;
    }
  }
  return text;
}

}  // namespace reader
