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
#include <string_view>

namespace rflevel {

inline constexpr int kDisplayPrecision = 15;  // significant digits shown
inline constexpr int kMaxDisplayLength = 23;  // "-1.23456789012345E-4932"

// The text of `value` with the given separator. Writes at most kMaxDisplayLength characters
// and no terminator into `out`; returns the number written. Never allocates.
std::size_t WriteDisplayText(long double value, char separator, char* out);

// The text of `value` with the current decimal separator. Never fails.
std::string DisplayText(long double value);

// Whether `text` is already the display's text of the level it reads as (read by
// number_reading.h with `separator`, rounded to double), so that a caller holding the text
// need not run the display: a number in fixed notation with at most 15 significant digits,
// from 0.0001 to 999999999999999, as the display writes it: no blank, no plus sign, no leading
// zero but the one before the separator, no trailing zero after it, and no separator with
// nothing after it. "0" is one too; "-0" is not (the display writes "0"). With "." as
// separator:
//   "-30" "0.001" "1234.5" "0.0001" "0" "999999999999999"  -> true
//   "1.50" "01" ".5" "1." "0.00001" "1e3" "-0" "+1" " 1"    -> false
// A false answer says only that the display must run; its text may still be the same.
// Why the display gives such a text back: it reads with a relative error below
// 2^-53 + 2^-64 (the whole digits exact, one division by an exact power of ten, one rounding
// to double), far inside the half unit of the 15th digit (at least 5 x 10^-16 relative) that
// the display's rounding to 15 places would have to cross.
bool IsDisplayedForm(std::string_view text, char separator);

}  // namespace rflevel

#endif  // RFLEVEL_NUMBER_DISPLAY_H_
