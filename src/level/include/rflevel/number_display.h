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

#include <array>
#include <cstdint>
#include <string>

namespace rflevel {

inline constexpr int kDisplayPrecision = 15;   // significant digits shown
inline constexpr int kWorkingDigits = 18;      // digits of the working form
inline constexpr int kMaxDisplayLength = 23;   // "-1.23456789012345E-4932"
inline constexpr int kDisplayBufferSize = 64;  // where DisplayText builds its text
inline constexpr std::int16_t kInfinityExponent = 32767;
inline constexpr std::int16_t kNotANumberExponent = -32768;

// A value's decimal form: for a finite non-zero value, 0.d1 d2 ... dk x 10^exponent with
// 1 <= k <= 15 digits, the first and the last not "0". Zero has no digits and exponent 0;
// infinities and NaNs have no digits and the marker exponents above.
struct DecimalForm {
  std::int16_t exponent = 0;
  bool negative = false;
  // "0".."9", NUL-terminated. Aligned so that the digits, written as one 16-byte block, are
  // read back by loads that lie within that block: a load that straddles it would wait for
  // the store to complete.
  alignas(8) std::array<char, 21> digits{};
};

// The first stage of DisplayText, the decimal conversion: the value's digits rounded to 15
// places (half-up on its 18-digit form) and its decimal exponent, from the fields of its
// 80-bit form. With "." as separator the second stage writes them as the texts above:
//   1234.5 -> {4, false, "12345"}     -0.00001234 (double) -> {-4, true, "1234"}
//   999999999999999.5 -> {16, false, "1"}    0 -> {0, false, ""}    -inf -> {32767, true, ""}
DecimalForm ToDecimalForm(long double value);

// The text of `value` with the given separator. Writes at most kMaxDisplayLength characters
// and no terminator into `out`; returns the number written. Never allocates.
std::size_t WriteDisplayText(long double value, char separator, char* out);

// The text of `value` with the current decimal separator. Never fails.
std::string DisplayText(long double value);

}  // namespace rflevel

#endif  // RFLEVEL_NUMBER_DISPLAY_H_
