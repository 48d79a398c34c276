// The code pages of Windows as data: their characters per byte and, in the
// double-byte pages, per pair of a lead and a trail byte. Written by
// scripts/make-code-pages from Windows' own tables (code_page_tables.cpp).
#ifndef TESSARY_READER_ENCODING_TABLES_H
#define TESSARY_READER_ENCODING_TABLES_H

#include <cstddef>
#include <cstdint>

namespace reader::encoding {

// Trail bytes of one lead byte, first to first + count - 1, that have a
// character: a run whose characters follow one another (value is the first
// one's), or, with kListed set in count, characters listed apart (value is
// the index of the first in the page's listed characters).
struct Segment {
  std::uint8_t first;
  std::uint8_t count;
  std::uint16_t value;
};
constexpr std::uint8_t kListed = 0x80;

struct DoubleBytePage {
  const std::uint16_t* rows;       // lead byte 0x80 + i: segments rows[i] to rows[i + 1] - 1
  const Segment* segments;         // per lead byte, in the order of their first trail
  const std::uint16_t* listed;     // the characters of listed segments
  const std::uint16_t* others;     // sorted: sequences (lead << 8 | trail) whose character
  std::size_t otherCount;          //   the page writes with another sequence
  std::uint16_t defaultCharacter;  // what a pair of no character reads as
};

struct PageTable {
  unsigned number;                   // Windows' number of the page
  const std::uint16_t* high;         // characters of bytes 0x80 to 0xFF; 0: a lead byte
  const DoubleBytePage* doubleByte;  // nullptr: an 8-bit page
};

extern const PageTable kCp437;
extern const PageTable kCp850;
extern const PageTable kCp874;
extern const PageTable kCp932;
extern const PageTable kCp936;
extern const PageTable kCp949;
extern const PageTable kCp950;
extern const PageTable kCp1250;
extern const PageTable kCp1251;
extern const PageTable kCp1252;
extern const PageTable kCp1253;
extern const PageTable kCp1254;
extern const PageTable kCp1255;
extern const PageTable kCp1256;
extern const PageTable kCp1257;
extern const PageTable kCp1258;

}  // namespace reader::encoding

#endif  // TESSARY_READER_ENCODING_TABLES_H
