/*
 * Turns command-line text into paths and paths into display text. On Windows the conversion goes
 * through the wide name and WTF-8, so an unpaired surrogate survives; elsewhere the bytes are used
 * as they are. Both routes end in Shown.
 */
#include "reader/input/names.h"

#include "reader/encoding/display.h"

namespace reader {

namespace fs = std::filesystem;

#ifdef _WIN32

std::string Utf8FromWide(std::wstring_view wide) {
  return Wtf8FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring WideFromUtf8(std::string_view utf8) {
  const std::u16string utf16 = Utf16FromWtf8(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(WideFromUtf8(utf8));
}

std::string DisplayName(const fs::path& path) {
  return Shown(Utf8FromWide(path.native()));
}

#else

fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(utf8);
}

std::string DisplayName(const fs::path& path) {
  return Shown(path.native());
}

#endif

}  // namespace reader
