/*
 * Turns an error code into the system's message, trimmed of trailing full stops, spaces and line
 * ends; AsReason also lowers a leading capital so the text can sit inside a line.
 */
#include "reader/input/system_message.h"

#include <cstring>
#include <iterator>

#include "reader/encoding/ascii.h"
#include "reader/input/names.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace reader {

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() &&
         (text.back() == '.' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string SystemMessage(unsigned long code) {
#ifdef _WIN32
  wchar_t text[512];
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, static_cast<DWORD>(code), 0, text,
                                      static_cast<DWORD>(std::size(text)), nullptr);
  // When the system has no text for the code, the number itself is given.
  if (length == 0) {
    return "system error " + std::to_string(code);
  }
  return Trimmed(Utf8FromWide(std::wstring_view(text, length)));
#else
  return Trimmed(std::strerror(static_cast<int>(code)));
#endif
}

std::string AsReason(std::string text) {
  text = Trimmed(std::move(text));
  // A capital that begins a word of small letters: not an abbreviation.
  if (text.size() > 1 && text[1] == LowerAscii(text[1]) && IsAsciiLetter(text[1])) {
    text[0] = LowerAscii(text[0]);
  }
  return text;
}

}  // namespace reader
