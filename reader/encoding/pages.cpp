/*
 * Reads and writes Windows code-page bytes through the generated tables. ReadAt takes a single
 * byte's character from high; for a lead byte it uses that lead's row of segments. Write goes the
 * other way, scanning high in an 8-bit page or binary-searching a sorted spelling list in a
 * double-byte page. Each spelling list is built once, on first use, and TableOf finds a table by
 * its Windows number.
 */
#include "reader/encoding/pages.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace reader::encoding {

namespace {

const PageTable* const kTables[] = {
    &kCp437,  &kCp850,  &kCp874,  &kCp932,  &kCp936,  &kCp949,  &kCp950,  &kCp1250,
    &kCp1251, &kCp1252, &kCp1253, &kCp1254, &kCp1255, &kCp1256, &kCp1257, &kCp1258,
};

// The character of a lead and a trail byte, or 0 where the pair has none.
char32_t PairCharacter(const DoubleBytePage& page, unsigned lead, unsigned trail) {
  // The row of lead byte b is segments rows[b - 0x80] to rows[b - 0x7F] - 1, so lead must be 0x80
  // or more.
  const Segment* segment = page.segments + page.rows[lead - 0x80];
  const Segment* const end = page.segments + page.rows[lead - 0x80 + 1];
  // Segments run in the order of their first trail, so the search stops at the first one that
  // starts past trail.
  for (; segment != end && segment->first <= trail; ++segment) {
    const unsigned count = segment->count & ~kListed & 0xFFu;
    const unsigned index = trail - segment->first;
    // With first 0x40, count 5 and trail 0x42, index is 2: a run gives value + 2 and a listed
    // segment gives listed[value + 2].
    if (index < count) {
      return (segment->count & kListed) != 0 ? page.listed[segment->value + index]
                                             : static_cast<char32_t>(segment->value + index);
    }
  }
  return 0;
}

// Whether the page writes the character of these bytes with others.
bool WrittenOtherwise(const DoubleBytePage& page, unsigned sequence) {
  return page.otherCount != 0 &&
         std::binary_search(page.others, page.others + page.otherCount, sequence);
}

// Every character past ASCII of a double-byte page with the bytes the page
// writes it with, as code << 16 | bytes, in the order of the characters.
std::vector<std::uint32_t> MakeSpellings(const PageTable& page) {
  const DoubleBytePage& d = *page.doubleByte;
  std::vector<std::uint32_t> spellings;
  const auto add = [&](char32_t code, unsigned sequence) {
    // Sequences in others are left out, so a character keeps only the bytes the page writes it
    // with.
    if (!WrittenOtherwise(d, sequence)) {
      // Codes fit in 16 bits, so sorting orders by code, then by bytes: code 0x4E00 with bytes
      // 0x88 0xEA packs as 0x4E0088EA.
      spellings.push_back(static_cast<std::uint32_t>(code) << 16 | sequence);
    }
  };
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t single = page.high[byte - 0x80];
    // A zero high entry marks a lead byte, and each of its 256 trails is tried.
    if (single != 0) {
      add(single, byte);
      continue;
    }
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const char32_t code = PairCharacter(d, byte, trail);
      if (code != 0) {
        add(code, byte << 8 | trail);
      }
    }
  }
  std::sort(spellings.begin(), spellings.end());
  return spellings;
}

// Each list is a function-local static, built on the first call for its page; cp950 takes the
// default case.
const std::vector<std::uint32_t>& Spellings(const PageTable& page) {
  // Made when a page's text is first written, not at every start.
  switch (page.number) {
    case 932: {
      static const std::vector<std::uint32_t> spellings = MakeSpellings(kCp932);
      return spellings;
    }
    case 936: {
      static const std::vector<std::uint32_t> spellings = MakeSpellings(kCp936);
      return spellings;
    }
    case 949: {
      static const std::vector<std::uint32_t> spellings = MakeSpellings(kCp949);
      return spellings;
    }
    default: {
      static const std::vector<std::uint32_t> spellings = MakeSpellings(kCp950);
      return spellings;
    }
  }
}

}  // namespace

Character ReadAt(const PageTable& page, std::string_view text, std::size_t at) {
  Character c;
  const unsigned byte = static_cast<unsigned char>(text[at]);
  // high covers only bytes 0x80 to 0xFF, so text[at] must be 0x80 or more.
  const char32_t single = page.high[byte - 0x80];
  if (page.doubleByte == nullptr || single != 0) {
    c.code = single;
    c.assigned = !IsStandIn(single);
    c.kept = page.doubleByte == nullptr || !WrittenOtherwise(*page.doubleByte, byte);
    return c;
  }
  const unsigned trail = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
  // A missing trail reads as 0, like a NUL. The incomplete pair takes only the lead byte, so a CR
  // or LF after it still ends the line.
  if (trail == 0 || trail == '\r' || trail == '\n') {
    c.code = kReplacement;
    c.kept = false;
    c.assigned = false;
    c.incomplete = true;
    return c;
  }
  c.length = 2;
  c.code = PairCharacter(*page.doubleByte, byte, trail);
  // A pair with no character still takes both bytes and reads as the page's default character.
  if (c.code == 0) {
    c.code = page.doubleByte->defaultCharacter;
    c.kept = false;
    c.assigned = false;
    return c;
  }
  c.assigned = !IsStandIn(c.code);
  c.kept = !WrittenOtherwise(*page.doubleByte, byte << 8 | trail);
  return c;
}

bool Write(const PageTable& page, char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
    return true;
  }
  if (page.doubleByte == nullptr) {
    const std::uint16_t* const found = std::find(page.high, page.high + 128, code);
    if (found == page.high + 128) {
      return false;
    }
    // The position in high gives the byte: entry 0x23 is byte 0xA3. The first matching entry wins.
    out.push_back(static_cast<char>(0x80 + (found - page.high)));
    return true;
  }
  // Double-byte tables hold 16-bit characters, so a code above 0xFFFF has no bytes.
  if (code > 0xFFFF) {
    return false;
  }
  const std::vector<std::uint32_t>& spellings = Spellings(page);
  // code << 16 sorts before every spelling of code, so lower_bound lands on its smallest sequence.
  const auto found =
      std::lower_bound(spellings.begin(), spellings.end(), static_cast<std::uint32_t>(code) << 16);
  if (found == spellings.end() || (*found >> 16) != code) {
    return false;
  }
  const unsigned sequence = *found & 0xFFFF;
  // A sequence above 0xFF is a pair, written lead byte first.
  if (sequence > 0xFF) {
    out.push_back(static_cast<char>(sequence >> 8));
  }
  out.push_back(static_cast<char>(sequence & 0xFF));
  return true;
}

const PageTable* TableOf(unsigned number) {
  const auto found =
      std::find_if(std::begin(kTables), std::end(kTables),
                   [number](const PageTable* table) { return table->number == number; });
  return found != std::end(kTables) ? *found : nullptr;
}

}  // namespace reader::encoding
