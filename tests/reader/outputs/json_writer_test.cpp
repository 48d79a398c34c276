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
      // U+2028 and U+2029 escaped, U+2027 kept as it is; a C1 control and a
      // bidirectional one escaped.
      {"\xE2\x80\xA8|\xE2\x80\xA9|\xE2\x80\xA7|\xC2\x85|\xE2\x80\xAE",
       "\"\\u2028|\\u2029|\xE2\x80\xA7|\\u0085|\\u202e\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const auto& [input, output] : cases) {
    std::string out;
    reader::AppendJsonString(input, out, reader::JsonEscaping::Island);
    EXPECT_EQ(out, output);
    EXPECT_EQ(reader_test::Json::parse(out).get<std::string>(), input);
  }
}

// Plain JSON keeps every text exactly but shows no control raw: C0, DEL,
// C1 and the bidirectional controls are escapes; the line separators and
// everything else stand as they are.
TEST(JsonWriter, PlainStringsEscapeEveryControl) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\tb\n\x01\x7F", "\"a\\tb\\n\\u0001\\u007f\""},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\"\\u0080\\u009f\xC2\xA0\""},
      {"\xE2\x80\xAA\xE2\x81\xA9\xE2\x80\xA8\xE2\x81\xA0",
       "\"\\u202a\\u2069\xE2\x80\xA8\xE2\x81\xA0\""},
      {"</script> & \"q\"", "\"</script> & \\\"q\\\"\""},
  };
  for (const auto& [input, output] : cases) {
    std::string out;
    reader::AppendJsonString(input, out);
    EXPECT_EQ(out, output);
    EXPECT_EQ(reader_test::Json::parse(out).get<std::string>(), input);
  }
}

// Indented as the library indents: a member a line, an empty list as [].
TEST(JsonWriter, IndentedObjects) {
  std::string out;
  reader::JsonWriter w(out, 2);
  w.BeginObject().Key("a").Integer(1).Key("b").BeginArray().Number("2.50").Bool(false).EndArray();
  w.Key("c").BeginArray().EndArray().Key("d").BeginObject().EndObject().Key("e").Null();
  w.EndObject();
  EXPECT_EQ(out,
            "{\n  \"a\": 1,\n  \"b\": [\n    2.50,\n    false\n  ],\n  \"c\": [],\n"
            "  \"d\": {},\n  \"e\": null\n}");
}

}  // namespace
