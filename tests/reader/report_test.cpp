// Parsing a report and rendering it back.
#include "reader/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Golden(const char* name) {
  std::ifstream file(std::string(TESSARY_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(ReaderGolden, EveryGoldenReportRoundTripsWithNoUnrecognisedLine) {
  for (const char* name : {"xp-workstation.txt", "hostile-machine.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = Golden(name);
    ASSERT_FALSE(bytes.empty());
    const reader::Document doc = reader::Parse(bytes);
    EXPECT_EQ(reader::Render(doc), bytes);
    EXPECT_EQ(doc.unrecognised, 0u);
    EXPECT_TRUE(doc.complete);
    EXPECT_EQ(doc.lineEnds, reader::LineEnds::CRLF);
  }
}

}  // namespace
