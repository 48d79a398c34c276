// The one JSON writer: strings escaped for plain JSON and for the page's
// island, objects on one line or indented.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "reader/outputs/json_writer.h"
#include "tests/support/report_json.h"

namespace {

TEST(PageIsland, StringsCannotCloseTheScriptOrBreakALine) {
  const std::pair<std::string, std::string> cases[] = {
      {"PC01", "\"PC01\""},
      {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
      {"a&b \"q\" \\", "\"a\\u0026b \\\"q\\\" \\\\\""},
      {"\x01\t\r\n\x1F", "\"\\u0001\\u0009\\u000d\\u000a\\u001f\""},
      // U+2028 and U+2029 escaped; U+2027 and U+0085 (C1) kept as they are.
      {"\xE2\x80\xA8|\xE2\x80\xA9|\xE2\x80\xA7|\xC2\x85",
       "\"\\u2028|\\u2029|\xE2\x80\xA7|\xC2\x85\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const auto& [input, output] : cases) {
    std::string out;
    reader::AppendJsonString(input, out, reader::JsonEscaping::Island);
    EXPECT_EQ(out, output);
    EXPECT_EQ(reader_test::Json::parse(out).get<std::string>(), input);
  }
}

}  // namespace
