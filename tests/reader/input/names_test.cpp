// The names of files as output and messages show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "reader/input/names.h"

namespace {

#ifndef _WIN32
// Each path is built from raw bytes, which a path keeps unchanged outside Windows.
TEST(ReaderInput, NamesShowAsUtf8WithOtherBytesEscaped) {
  // Valid UTF-8 stays as it is; any other byte, newline and 0x7F included, becomes \xHH in capital
  // hex, while a backslash is left single.
  const std::pair<std::string, std::string> cases[] = {
      {"share/PC \xC3\xA9 \xE2\x82\xAC.txt", "share/PC \xC3\xA9 \xE2\x82\xAC.txt"},
      {"share/PC-\xE9\x80.txt", "share/PC-\\xE9\\x80.txt"},
      {"cut \xE2\x82.txt", "cut \\xE2\\x82.txt"},
      {"two\nlines\x7F.txt", "two\\x0Alines\\x7F.txt"},
      {"back\\slash.txt", "back\\slash.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reader::DisplayName(std::filesystem::path(c.first)), c.second);
  }
}
#endif

}  // namespace
