// Levels rounded for a log (--round-to), rather than the window's 15 significant digits:
//   "2"   two decimals, always written:       -41.26 dBm -> dBmV "5.74";  1 -> "1.00"
//   "4s"  four significant digits, the shortest text as C's %g writes it: 5.74000000000001 ->
//         "5.74", 0.000012345 -> "1.234e-05", 123456 -> "1.235e+05"
// The rounding is half to even on the level's own binary value in extended precision, not on
// a decimal text of it: 0.125 to two decimals is "0.12", 0.375 is "0.38". A zero written with
// a minus ("-0.00") loses it. The separator is the one given.
#ifndef RFLEVEL_CLI_ROUNDING_H_
#define RFLEVEL_CLI_ROUNDING_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level_conversion.h"
#include "rflevel/rf_unit.h"
#include "string_fields.h"

namespace rflevel::cli {

struct Rounding {
  bool significant = false;  // false: `digits` decimals
  int digits = 0;
};

inline constexpr int kMostDecimals = 20;
inline constexpr int kMostSignificantDigits = 21;

// "N" (0 to kMostDecimals) or "Ns" (1 to kMostSignificantDigits).
std::optional<Rounding> ParseRounding(std::string_view text);

// The text of `value` rounded.
std::string RoundedText(long double value, const Rounding& rounding, char separator);

// After `number` in `unit` was converted into `fields`: the texts of the units `to` rounded,
// from the level `number` reads as, with the current separator.
void RoundTexts(StringFields& fields, RfUnit unit, std::string_view number,
                const Relations& relations, const std::vector<RfUnit>& to,
                const Rounding& rounding);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_ROUNDING_H_
