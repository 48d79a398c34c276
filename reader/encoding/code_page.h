// The code pages a report's texts can be read in, and their decoding into
// UTF-8: the ANSI code pages of Windows (8-bit and double-byte), two of DOS,
// Latin-1 and UTF-8. Each Windows page reads as Windows' own conversion reads
// it (reader/encoding/). In an 8-bit page every byte value has its own
// character, so no byte is lost and the UTF-8 text can be encoded back to
// the same bytes; in a double-byte page a few byte sequences are not given
// back (RoundTrips).
//
// Also the copies of a report that a re-encoder made (UTF-16, UTF-8, CR CR LF
// line ends): Recode turns such a file back into the report's own bytes, and
// Restore turns those into the file's bytes again.
#ifndef TESSARY_READER_ENCODING_CODE_PAGE_H
#define TESSARY_READER_ENCODING_CODE_PAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reader {

namespace encoding {
struct PageTable;
}

class CodePage {
 public:
  // A page by one of its names, letter case ignored (Names() and
  // docs/tessary-read.1 list them): "cp1252" (also "windows-1252", the
  // default of Western Windows systems), "latin1" ("iso-8859-1"), "cp437",
  // "cp850", "utf-8" ("utf8": texts that are UTF-8 already), and Windows'
  // ANSI pages "cp874", "cp932" ("shift_jis"), "cp936" ("gbk"), "cp949"
  // ("ks_c_5601-1987"), "cp950" ("big5"), "cp1250" to "cp1258" (each also
  // "windows-NNNN" and "NNNN"). Returns false for a name it does not know.
  static bool ByName(std::string_view name, CodePage* page);
  // Each page's own name, the default (cp1252) first.
  static std::vector<std::string> Names();

  CodePage();  // Windows-1252

  const std::string& Name() const { return name_; }
  // The languages whose Windows systems write in the page ("Japanese",
  // "Central European: Polish, Czech, ...").
  const char* Languages() const { return languages_; }
  // Windows' number of the page (1252, 932, 28591 for latin1, 65001 for utf-8).
  unsigned Number() const { return number_; }
  bool IsUtf8() const { return utf8_; }
  // Whether a character may take two bytes (cp932, cp936, cp949, cp950).
  bool IsDoubleByte() const;

  // Appends the page's bytes for a code point (one, or two in a double-byte
  // page, as the page writes it; in utf-8 its UTF-8); false, with nothing
  // appended, when the page has none.
  bool Encode(char32_t code, std::string& out) const;

  // Appends text decoded to UTF-8. In utf-8 a byte that is not part of a
  // valid sequence reads as U+FFFD. In a double-byte page a lead byte and the
  // byte after it read as one character (a pair the page has no character
  // for as the page's default character, as Windows reads it); a lead byte at
  // the end of the text, or before a CR, LF or NUL, reads as U+FFFD.
  void Decode(std::string_view text, std::string& out) const;
  std::string Decode(std::string_view text) const {
    std::string out;
    Decode(text, out);
    return out;
  }

  // Whether encoding the decoded text gives text back byte for byte. Not in
  // a double-byte page for a pair of no character, a lead byte with no byte
  // after it, or a sequence whose character the page writes with other bytes
  // (some pairs of cp932 and cp950); not in utf-8 for invalid UTF-8.
  bool RoundTrips(std::string_view text) const;
  // Whether the decoded text loses some of text's bytes for good: as
  // RoundTrips, but a lead byte at a line's end (a value the platform cut
  // short, read as U+FFFD) is no loss, as the report keeps that byte.
  bool Loses(std::string_view text) const;

 private:
  std::string name_;
  const encoding::PageTable* table_ = nullptr;  // nullptr: latin1 or utf-8
  const char* languages_ = "";
  unsigned number_ = 0;
  bool utf8_ = false;
};

// The length of the valid UTF-8 sequence of two or more bytes that starts at
// text[at]; 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The form a file holds a report's text in.
enum class Encoding : std::uint8_t {
  Page,     // the report's own bytes in its code page
  Utf8,     // UTF-8, where the report's page is another one
  Utf16LE,  // UTF-16, least significant byte first
  Utf16BE,  // UTF-16, most significant byte first
};

// How a file's bytes became the report's bytes.
struct Recoding {
  Encoding encoding = Encoding::Page;
  bool byteOrderMark = false;  // the file began with one
  bool crCrLf = false;         // its line ends were CR CR LF
  bool firstLineLf = false;    // its first line (the empty one) ended in LF, the next in CR LF
  bool lossy = false;          // Restore does not give the file's bytes back

  bool Changed() const {
    return encoding != Encoding::Page || byteOrderMark || crCrLf || firstLineLf;
  }
};

// How many bytes at a file's start decide whether it is UTF-16 without a
// byte-order mark.
constexpr std::size_t kSniffBytes = 512;

// Turns a file's bytes into the report's bytes in page, in place.
//  - detect (no code page was asked for): a byte-order mark of UTF-8,
//    UTF-16LE or UTF-16BE says what the file is; without one, the file is
//    UTF-16 when more than half of the 16-bit units of its first kSniffBytes
//    bytes, read in one byte order, are ASCII characters other than NUL (a
//    report's text is mostly ASCII: its headings and labels; an 8-bit report
//    holds no zero byte at all), and
//    UTF-8 when the whole file is valid UTF-8 and holds at least one
//    multi-byte sequence (an 8-bit page would read it as two or three
//    characters each). Characters page lacks become '?' (lossy).
//  - otherwise the page is obeyed as given; in utf-8 a UTF-8 byte-order
//    mark is dropped.
//  - in either case, a file whose first line ends in CR CR LF (a text-mode
//    copy of a text already CR LF) has every CR CR LF made CR LF; and a file
//    whose empty first line ends in LF alone while the next ends in CR LF
//    (a copy that lost the first CR) gets that CR back.
// how->lossy is set when Restore would not give the file's bytes back. When
// the bytes change and original is given, the file's bytes are moved there.
void Recode(std::string& bytes, const CodePage& page, bool detect, Recoding* how,
            std::string* original = nullptr);

// The file's bytes again from the report's bytes: the inverse of Recode.
std::string Restore(std::string_view report, const CodePage& page, const Recoding& how);

}  // namespace reader

#endif  // TESSARY_READER_ENCODING_CODE_PAGE_H
