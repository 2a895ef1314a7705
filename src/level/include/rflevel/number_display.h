// Number display: the one producer of the numbers the program writes into fields.
//
// General format, 15 significant digits: fixed notation when the value rounded to 15 digits
// lies from 0.0001 up to 999999999999999, scientific notation ("E", exponent without sign
// when positive and without leading zeros) otherwise; trailing zeros never shown; the current
// decimal separator; no grouping, no plus sign, no blanks. The rounding to 15 digits is
// half-up on an 18-digit form of the value, not on its exact value. With "." as separator:
//   1 -> "1"     -60 -> "-60"      1234.5 -> "1234.5"      0.0001 (double) -> "0.0001"
//   0.00001 (double) -> "1E-5"     -0.00001234 (double) -> "-1.234E-5"
//   999999999999999.5 -> "1E15"    1234567890123456 -> "1.23456789012346E15"
//   100000000000000.5 -> "100000000000001"      2^63 -> "9.22337203685478E18"
//   0, -0 and every denormal -> "0"     +inf -> "INF"   -inf -> "-INF"   NaN -> "NAN"
// Texts have 1 to 23 characters.
#ifndef RFLEVEL_NUMBER_DISPLAY_H_
#define RFLEVEL_NUMBER_DISPLAY_H_

#include <cstddef>
#include <string>

namespace rflevel {

inline constexpr int kDisplayPrecision = 15;  // significant digits shown
inline constexpr int kMaxDisplayLength = 23;  // "-1.23456789012345E-4932"

// The text of `value` with the given separator. Writes at most kMaxDisplayLength characters
// and no terminator into `out`; returns the number written. Never allocates.
std::size_t WriteDisplayText(long double value, char separator, char* out);

// The text of `value` with the current decimal separator. Never fails.
std::string DisplayText(long double value);

}  // namespace rflevel

#endif  // RFLEVEL_NUMBER_DISPLAY_H_
