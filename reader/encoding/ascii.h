// The reader's one fold of ASCII letter case and its one table of hex
// digits, for any character type.
#ifndef TESSARY_READER_ENCODING_ASCII_H
#define TESSARY_READER_ENCODING_ASCII_H

namespace reader {

template <typename Char>
constexpr Char LowerAscii(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
constexpr Char UpperAscii(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The hex digit of value's low four bits: "0" to "9", then "A" to "F", or
// "a" to "f" where lower.
constexpr char HexDigit(unsigned value, bool lower = false) {
  const char digit = "0123456789ABCDEF"[value & 15];
  return lower ? LowerAscii(digit) : digit;
}

}  // namespace reader

#endif  // TESSARY_READER_ENCODING_ASCII_H
