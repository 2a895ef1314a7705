// Number reading: a text to an extended-precision value, by the program's own grammar.
//
// A text is readable when it is, in this order and with nothing else:
//   blanks*  [+|-]  digits*  [SEP digits*]  [(E|e) [+|-] digits*]  blanks*
// with at least one digit or SEP in the mantissa. "Blank" is the space (32) only; SEP is the
// current decimal separator. Digits are accumulated as one integer in extended precision
// (v = v*10 + d, each step rounded to nearest), then scaled once by 10^(exponent - fraction
// digits) with ScaleByPowerOfTen. The exponent stops after the digit that brings it to 500
// or more; a result beyond the extended range is unreadable, one below it reads as zero.
// With "." as separator:
//   "1.5" -> 1.5        "." -> 0          "-." -> -0        " 12 " -> 12
//   "1e"  -> 1          "1e-" -> 1        ".e5" -> 0        "1e00000005" -> 100000
//   "1e4932" -> ~1e4932 "1e-4999" -> 0    "1e309" -> 1e309 (beyond double, still read)
//   unreadable: "" " " "-" "+" "1..5" "1-" "--1" "- 1" "1 e5" "1e 5" "e5" "1,5" "\t12"
//               "1e4933" "1e5000" "1e0500 " is readable (exponent 500), "1e05000" is not
#ifndef RFLEVEL_NUMBER_READING_H_
#define RFLEVEL_NUMBER_READING_H_

#include <optional>
#include <string_view>

namespace rflevel {

// A digit of the grammar: "0" to "9" only (no other script's digits, whatever the locale).
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `text` with the given separator. Returns nothing when the text is unreadable. Stops
// at the end of the view or at its first byte 0. Never throws, never allocates; leaves the
// floating-point control settings as it found them and the exception flags clear.
std::optional<long double> TryReadNumber(std::string_view text, char separator);

// The same with the current decimal separator.
std::optional<long double> TryReadNumber(std::string_view text);

}  // namespace rflevel

#endif  // RFLEVEL_NUMBER_READING_H_
