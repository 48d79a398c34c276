// The one rule for text shown to a person: a file's name, a machine's name,
// a value in check, diff and changes, every message on standard error, the
// names in JSON's and CSV's file fields. Whatever a report or a file name
// holds, it reaches a terminal as visible characters only, and two different
// texts never show alike.
//
//  - Each control character, C0 (U+0000 to U+001F) and DEL, is \xHH (two
//    upper-case hex digits); so is each byte that is no part of valid UTF-8.
//  - Each C1 control (U+0080 to U+009F), each bidirectional control
//    (U+202A to U+202E, U+2066 to U+2069) and, in a Windows name, each
//    unpaired surrogate is \u{HHHH}.
//  - A backslash is doubled where the next shown character is x, u or
//    another backslash (as it is before an escape), and only there, so that
//    Windows paths keep their separators as they are.
//  - Everything else stands as it is.
//
// Shown text read back (Unshown) gives the original bytes: \\ is one
// backslash, \xHH the byte HH, \u{HHHH} the character in UTF-8 (a
// surrogate as the three bytes that encode its number), and a backslash
// before anything else stands for itself.
#ifndef TESSARY_READER_ENCODING_DISPLAY_H
#define TESSARY_READER_ENCODING_DISPLAY_H

#include <string>
#include <string_view>

namespace reader {

// Appends bytes as shown.
void AppendShown(std::string_view bytes, std::string& out);
std::string Shown(std::string_view bytes);

// The bytes a shown text stands for.
std::string Unshown(std::string_view shown);

// UTF-16 (a Windows name, a Windows command line) as UTF-8, but with an
// unpaired surrogate written as if it were a character, in the three bytes
// that the display rule shows by its number; and back. Nothing is lost
// either way.
std::string Wtf8FromUtf16(std::u16string_view utf16);
std::u16string Utf16FromWtf8(std::string_view wtf8);

}  // namespace reader

#endif  // TESSARY_READER_ENCODING_DISPLAY_H
