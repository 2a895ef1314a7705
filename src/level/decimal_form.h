// The decimal form of a value, between the two stages of DisplayText (number_display.h): the
// decimal conversion that makes it and the layout that writes it as text.
#ifndef RFLEVEL_DECIMAL_FORM_H_
#define RFLEVEL_DECIMAL_FORM_H_

#include <array>
#include <cstdint>

#include "rflevel/number_display.h"

namespace rflevel {

inline constexpr int kWorkingDigits = 18;      // digits of the working form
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
// 80-bit form. With "." as separator the second stage writes them as the texts of
// number_display.h:
//   1234.5 -> {4, false, "12345"}     -0.00001234 (double) -> {-4, true, "1234"}
//   999999999999999.5 -> {16, false, "1"}    0 -> {0, false, ""}    -inf -> {32767, true, ""}
DecimalForm ToDecimalForm(long double value);

}  // namespace rflevel

#endif  // RFLEVEL_DECIMAL_FORM_H_
