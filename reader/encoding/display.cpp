#include "reader/encoding/display.h"

#include <cstdint>

#include "reader/encoding/ascii.h"
#include "reader/encoding/utf8.h"

namespace reader {

namespace {

bool IsC1OrBidi(char32_t code) {
  return (code >= 0x80 && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

void AppendByteEscape(unsigned byte, std::string& out) {
  out += "\\x";
  out += HexDigit(byte >> 4);
  out += HexDigit(byte);
}

void AppendCodeEscape(char32_t code, std::string& out) {
  out += "\\u{";
  bool digits = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const unsigned digit = (code >> shift) & 15;
    digits = digits || digit != 0 || shift <= 12;  // at least four digits
    if (digits) {
      out += HexDigit(digit);
    }
  }
  out += '}';
}

// How the character at text[at] shows.
enum class Shows : std::uint8_t {
  Itself,      // a printable ASCII character, or a UTF-8 sequence
  ByteEscape,  // \xHH: a control character, or a byte of no valid UTF-8
  CodeEscape,  // \u{HHHH}: a C1 or bidirectional control, or a surrogate
};

// What the character at text[at] is: how it shows, its length in bytes and
// its code point.
Shows Classify(std::string_view text, std::size_t at, std::size_t* length, char32_t* code) {
  const auto byte = static_cast<unsigned char>(text[at]);
  *length = 1;
  *code = byte;
  if (byte < 0x80) {
    return byte >= 0x20 && byte < 0x7F ? Shows::Itself : Shows::ByteEscape;
  }
  *length = encoding::Utf8Sequence(text, at, code);
  if (*length > 0) {
    return IsC1OrBidi(*code) ? Shows::CodeEscape : Shows::Itself;
  }
  // A surrogate written as UTF-8 would write it (a Windows name's unpaired
  // one): shown by its number.
  if (byte == 0xED && text.size() - at >= 3 &&
      (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0xA0 &&
      (static_cast<unsigned char>(text[at + 2]) & 0xC0) == 0x80) {
    *length = 3;
    *code = 0xD000 | ((static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
            (static_cast<unsigned char>(text[at + 2]) & 0x3F);
    return Shows::CodeEscape;
  }
  *length = 1;
  *code = byte;
  return Shows::ByteEscape;
}

// Whether a backslash before text[at] would read as the start of an
// escape: the character there shows as one, or is x, u or a backslash.
bool NeedsDoubling(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    return false;
  }
  const char c = text[at];
  if (c == 'x' || c == 'u' || c == '\\') {
    return true;
  }
  std::size_t length = 0;
  char32_t code = 0;
  return Classify(text, at, &length, &code) != Shows::Itself;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = LowerAscii(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

void AppendShown(std::string_view bytes, std::string& out) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t length = 0;
    char32_t code = 0;
    switch (Classify(bytes, at, &length, &code)) {
      case Shows::Itself:
        out.append(bytes, at, length);
        if (bytes[at] == '\\' && NeedsDoubling(bytes, at + 1)) {
          out += '\\';
        }
        break;
      case Shows::ByteEscape:
        AppendByteEscape(static_cast<unsigned char>(bytes[at]), out);
        break;
      case Shows::CodeEscape:
        AppendCodeEscape(code, out);
        break;
    }
    at += length;
  }
}

std::string Shown(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendShown(bytes, out);
  return out;
}

std::string Unshown(std::string_view shown) {
  std::string out;
  out.reserve(shown.size());
  std::size_t at = 0;
  while (at < shown.size()) {
    const char c = shown[at];
    if (c != '\\' || at + 1 == shown.size()) {
      out += c;
      ++at;
      continue;
    }
    const char next = shown[at + 1];
    if (next == '\\') {
      out += '\\';
      at += 2;
    } else if (next == 'x' && at + 3 < shown.size() && HexValue(shown[at + 2]) >= 0 &&
               HexValue(shown[at + 3]) >= 0) {
      out += static_cast<char>(HexValue(shown[at + 2]) * 16 + HexValue(shown[at + 3]));
      at += 4;
    } else if (next == 'u' && at + 2 < shown.size() && shown[at + 2] == '{') {
      const std::size_t close = shown.find('}', at + 3);
      char32_t code = 0;
      bool valid = close != std::string_view::npos && close > at + 3 && close - at - 3 <= 6;
      for (std::size_t i = at + 3; valid && i < close; ++i) {
        const int digit = HexValue(shown[i]);
        valid = digit >= 0;
        code = code * 16 + static_cast<char32_t>(digit);
      }
      if (valid && code <= 0x10FFFF) {
        if (code >= 0xD800 && code <= 0xDFFF) {
          // A surrogate: the three bytes that encode its number.
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          encoding::AppendUtf8(code, out);
        }
        at = close + 1;
      } else {
        out += c;
        ++at;
      }
    } else {
      out += c;
      ++at;
    }
  }
  return out;
}

std::string Wtf8FromUtf16(std::u16string_view utf16) {
  std::string bytes;
  bytes.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      encoding::AppendUtf8(code, bytes);
    }
  }
  return bytes;
}

std::u16string Utf16FromWtf8(std::string_view wtf8) {
  std::u16string out;
  out.reserve(wtf8.size());
  std::size_t at = 0;
  while (at < wtf8.size()) {
    std::size_t length = 0;
    char32_t code = 0;
    Classify(wtf8, at, &length, &code);
    if (length == 1 && static_cast<unsigned char>(wtf8[at]) >= 0x80) {
      code = 0xFFFD;  // a byte of no character
    }
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    at += length;
  }
  return out;
}

}  // namespace reader
