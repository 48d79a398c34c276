// Decimal figures printed the same way on every C runtime.
#ifndef TESSARY_REPORT_DECIMAL_H
#define TESSARY_REPORT_DECIMAL_H

namespace tessary {

// The text of a number with two decimals: the bytes "%.2f" prints, except that
// a value exactly halfway between two hundredths is rounded away from zero
// (0.125 gives "0.13", -0.125 gives "-0.13"). The C runtimes round those
// halves to even, each in its own way; this one is exact (every digit comes
// from the binary value itself) and the same everywhere. A negative value
// that rounds to zero keeps its sign ("-0.00"), as "%.2f" does.
struct DecimalText {
  // Large enough for any finite double: 309 integer digits, a sign, the point
  // and two decimals.
  char text[320];
};
DecimalText TwoDecimals(double value);

}  // namespace tessary

#endif  // TESSARY_REPORT_DECIMAL_H
