// The whole content of a file, for the tests and fuzzers that read back what
// the program wrote.
#ifndef TESSARY_TESTS_SUPPORT_READ_FILE_H
#define TESSARY_TESTS_SUPPORT_READ_FILE_H

#include <cstdio>
#include <string>

namespace test_support {

// The bytes of the file at path, or an empty text when it cannot be opened.
inline std::string ReadFile(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return bytes;
  }
  char chunk[65536];
  std::size_t count;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, count);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace test_support

#endif  // TESSARY_TESTS_SUPPORT_READ_FILE_H
