// The checked-in reports of the unit tests.
#ifndef TESSARY_TESTS_READER_GOLDEN_H
#define TESSARY_TESTS_READER_GOLDEN_H

#include <fstream>
#include <sstream>
#include <string>

namespace reader_test {

inline std::string Golden(const std::string& name) {
  std::ifstream file(std::string(TESSARY_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace reader_test

#endif  // TESSARY_TESTS_READER_GOLDEN_H
