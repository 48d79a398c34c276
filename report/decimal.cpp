// Two-decimal figures from the binary value itself, halves rounded away from zero.
#include "report/decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tessary {

namespace {

// Appends the decimal digits of mantissa * 2^exponent (exponent >= 0), most
// significant first. The digits are kept least significant first while the
// mantissa is doubled exponent times.
void AppendWholeNumber(std::uint64_t mantissa, int exponent, char* out, std::size_t size) {
  char digits[sizeof(DecimalText::text)];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>(mantissa % 10);
    mantissa /= 10;
  } while (mantissa != 0);
  for (int i = 0; i < exponent; ++i) {
    int carry = 0;
    for (std::size_t d = 0; d < count; ++d) {
      const int doubled = digits[d] * 2 + carry;
      digits[d] = static_cast<char>(doubled % 10);
      carry = doubled / 10;
    }
    if (carry != 0 && count < sizeof digits) {
      digits[count++] = static_cast<char>(carry);
    }
  }
  std::size_t length = std::strlen(out);
  while (count > 0 && length + 1 < size) {
    out[length++] = static_cast<char>('0' + digits[--count]);
  }
  out[length] = '\0';
}

}  // namespace

DecimalText TwoDecimals(double value) {
  DecimalText result{};
  char* out = result.text;
  const std::size_t size = sizeof result.text;
  out[0] = '\0';
  if (std::isnan(value)) {
    std::snprintf(out, size, "%s", std::signbit(value) ? "-nan" : "nan");
    return result;
  }
  if (std::signbit(value)) {
    std::snprintf(out, size, "-");
    value = -value;
  }
  if (std::isinf(value)) {
    std::strncat(out, "inf", size - std::strlen(out) - 1);
    return result;
  }

  // value = mantissa * 2^exponent exactly, with a mantissa below 2^53.
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  const std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;

  if (exponent >= 0) {
    // A whole number: no fraction to round.
    AppendWholeNumber(mantissa, exponent, out, size);
    std::strncat(out, ".00", size - std::strlen(out) - 1);
    return result;
  }

  // The value in hundredths is mantissa * 100 / 2^shift. The product stays
  // below 2^60, and a shift of 61 or more leaves less than half a hundredth.
  const int shift = -exponent;
  std::uint64_t hundredths = 0;
  if (shift <= 60) {
    const std::uint64_t scaled = mantissa * 100;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    hundredths = (scaled >> shift) + (remainder >= half ? 1 : 0);
  }
  AppendWholeNumber(hundredths / 100, 0, out, size);
  char decimals[4];
  std::snprintf(decimals, sizeof decimals, ".%02u", static_cast<unsigned>(hundredths % 100));
  std::strncat(out, decimals, size - std::strlen(out) - 1);
  return result;
}

}  // namespace tessary
