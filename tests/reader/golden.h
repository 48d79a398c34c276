// The checked-in reports of the unit tests.
#ifndef TESSARY_TESTS_READER_GOLDEN_H
#define TESSARY_TESTS_READER_GOLDEN_H

#include <string>

#include "tests/support/read_file.h"

namespace reader_test {

inline std::string Golden(const std::string& name) {
  return test_support::ReadFile(std::string(TESSARY_GOLDEN_DIR) + "/" + name);
}

}  // namespace reader_test

#endif  // TESSARY_TESTS_READER_GOLDEN_H
