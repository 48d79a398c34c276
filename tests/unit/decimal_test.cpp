// Figures with two decimals: exact, with halves rounded away from zero, the
// same under every C runtime.
#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "report/decimal.h"

namespace {

using tessary::TwoDecimals;

// One value and the exact text TwoDecimals must give for it.
struct Case {
  double value;
  const char* text;
};

// Compares the text member of each result with the expected string and labels a failure with the
// input value.
void ExpectTexts(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(std::string(TwoDecimals(c->value).text), c->text) << c->value;
  }
}

// Each value has a third decimal of exactly 5 in binary, since eighths are exact, so each one is a
// true half. A true half rounds away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
// 8388607.875 is 2^23 minus one eighth.
TEST(TwoDecimalsTest, ExactHalvesRoundUp) {
  const Case cases[] = {
      {0.125, "0.13"},   {0.375, "0.38"},   {0.625, "0.63"},       {0.875, "0.88"},
      {1.125, "1.13"},   {2.875, "2.88"},   {1023.375, "1023.38"}, {-0.125, "-0.13"},
      {-0.375, "-0.38"}, {-0.625, "-0.63"}, {-0.875, "-0.88"},     {8388607.875, "8388607.88"},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

// The neighbours of a half round toward the side they lie on. Decimal literals round by their true
// binary value, so 0.015 becomes 0.01.
TEST(TwoDecimalsTest, ValuesNextToAHalfGoTheirOwnWay) {
  const Case cases[] = {
      {std::nextafter(0.125, 0.0), "0.12"},
      {std::nextafter(0.125, 1.0), "0.13"},
      {std::nextafter(0.875, 0.0), "0.87"},
      {std::nextafter(0.875, 1.0), "0.88"},
      {std::nextafter(-0.125, 0.0), "-0.12"},
      // Decimal halves that the binary value misses on one side or the other.
      {0.005, "0.01"},  // 0.005000000000000000104...
      {0.015, "0.01"},  // 0.014999999999999999444...
      {1.005, "1.00"},  // 1.004999999999999893...
      {2.675, "2.67"},  // 2.674999999999999822...
      {0.995, "0.99"},  // 0.994999999999999995559...
      // 134,217,727 and 134,217,729 bytes, one byte either side of 0.125 GB.
      {134217727.0 / 1073741824.0, "0.12"},
      {134217729.0 / 1073741824.0, "0.13"},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

// Carries run through the whole number: 99.996 gives 100.00. A tiny negative keeps its sign as
// "-0.00". The smallest subnormal, 5e-324, gives 0.00.
TEST(TwoDecimalsTest, OrdinaryValuesCarryAndPad) {
  const Case cases[] = {
      {0.0, "0.00"},     {1.0, "1.00"},      {0.5, "0.50"},          {7.5, "7.50"},
      {10.0, "10.00"},   {0.1, "0.10"},      {0.004999, "0.00"},     {0.999, "1.00"},
      {9.999, "10.00"},  {99.996, "100.00"}, {1234.5678, "1234.57"}, {-7.5, "-7.50"},
      {-0.001, "-0.00"}, {-9.999, "-10.00"}, {5e-324, "0.00"},       {1e-20, "0.00"},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

// Whole values print every integer digit exactly, with ".00" added. This holds up to DBL_MAX,
// which prints all 309 of its digits.
TEST(TwoDecimalsTest, LargeValuesAreWholeAndExact) {
  const Case cases[] = {
      {2097152.0, "2097152.00"},                            // 2^51 bytes in GB
      {8589934592.0, "8589934592.00"},                      // 2^63 bytes in GB
      {4503599627370495.5, "4503599627370495.50"},          // 2^52 - 0.5
      {9007199254740992.0, "9007199254740992.00"},          // 2^53
      {18446744073709551616.0, "18446744073709551616.00"},  // 2^64
      {1e22, "10000000000000000000000.00"},
      {-1e22, "-10000000000000000000000.00"},
      {DBL_MAX,
       "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
       "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
       "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
       "168738177180919299881250404026184124858368.00"},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

}  // namespace
