#include "reader/input/names.h"

#include "reader/encoding/ascii.h"
#include "reader/encoding/code_page.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace reader {

namespace fs = std::filesystem;

#ifdef _WIN32

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) {
    return std::string();
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) {
    return std::wstring();
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(WideFromUtf8(utf8));
}

std::string DisplayName(const fs::path& path) {
  return Utf8FromWide(path.native());
}

#else

fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(utf8);
}

std::string DisplayName(const fs::path& path) {
  const std::string& name = path.native();
  std::string out;
  out.reserve(name.size());
  std::size_t at = 0;
  while (at < name.size()) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(static_cast<char>(byte));
      ++at;
      continue;
    }
    // A valid UTF-8 sequence of two or more bytes stays as it is.
    const std::size_t length = Utf8SequenceLength(name, at);
    if (length > 0) {
      out.append(name, at, length);
      at += length;
    } else {
      out += "\\x";
      out.push_back(HexDigit(byte >> 4));
      out.push_back(HexDigit(byte));
      ++at;
    }
  }
  return out;
}

#endif

}  // namespace reader
