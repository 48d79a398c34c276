// A path from the command line, and a path as output and messages show it.
//
// Paths stay std::filesystem::path from the command line to the system's
// calls (on Windows the wide names, so that a name outside the ANSI code page
// is opened as the system gives it); they become text only to be shown.
#ifndef TESSARY_READER_INPUT_NAMES_H
#define TESSARY_READER_INPUT_NAMES_H

#include <filesystem>
#include <string>
#include <string_view>

namespace reader {

#ifdef _WIN32
// Conversions between the system's wide texts and UTF-8.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
#endif

// A path from a UTF-8 text (a command-line argument): on Windows the wide
// name it spells, elsewhere its bytes.
std::filesystem::path PathFromUtf8(const std::string& utf8);

// A path as output and messages show it, in UTF-8, never decoded with a
// report's code page. On Windows the wide name converted. Elsewhere the
// name's bytes: a valid UTF-8 sequence as it is, and each other byte, and
// each control character (0x00 to 0x1F, 0x7F), as \xHH (two upper-case hex
// digits), so that a name shows on one line and nothing of it is lost.
std::string DisplayName(const std::filesystem::path& path);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_NAMES_H
