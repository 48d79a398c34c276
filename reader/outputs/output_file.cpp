#include "reader/outputs/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace reader {

bool WriteOutputFile(std::string_view text, const std::filesystem::path& path,
                     std::string* problem) {
  std::error_code unknown;
  const bool existed = std::filesystem::exists(path, unknown) || unknown;
#ifdef _WIN32
  std::FILE* out = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* out = std::fopen(path.c_str(), "wb");
#endif
  if (out == nullptr) {
    *problem = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  int error = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && flushed && closed) {
    return true;
  }
  if (!closed && written && flushed) {
    error = errno;
  }
  *problem = std::strerror(error);
  if (!existed) {
    std::filesystem::remove(path, unknown);
  }
  return false;
}

}  // namespace reader
