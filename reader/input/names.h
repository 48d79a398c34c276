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
// Conversions between the system's wide texts and UTF-8, where an unpaired
// surrogate of a wide text keeps its number (reader/encoding/display.h):
// nothing a name or an argument holds is lost.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
#endif

// A path from a UTF-8 text (a command-line argument): on Windows the wide
// name it spells, elsewhere its bytes.
std::filesystem::path PathFromUtf8(const std::string& utf8);

// A path as output and messages show it, never decoded with a report's code
// page: its bytes (on Windows its wide name) by the display rule
// (reader/encoding/display.h), so that it shows on one line, drives no
// terminal, and no two names show alike.
std::string DisplayName(const std::filesystem::path& path);

}  // namespace reader

#endif  // TESSARY_READER_INPUT_NAMES_H
