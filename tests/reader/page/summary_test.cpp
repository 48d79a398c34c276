// The fleet at a glance: counts of names, in one place each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reader/page/summary.h"

namespace {

TEST(PageTally, CountsEachKeyInOnePlaceBeforeAndAfterASort) {
  reader::Tally tally;
  for (const char* key : {"a", "b", "b", "c"}) {
    tally.Add(key);
  }
  tally.Sort();
  for (const char* key : {"c", "c", "a"}) {
    tally.Add(key);
  }
  tally.Sort();
  const std::vector<std::pair<std::string, long long>> expected = {{"c", 3}, {"a", 2}, {"b", 2}};
  EXPECT_EQ(tally.counts, expected);
}

}  // namespace
