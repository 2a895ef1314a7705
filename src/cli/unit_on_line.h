// A level written with its unit after it, as logs and people write it: the value, then
// blanks or nothing, then the unit. The unit is the run of bytes at the end that cannot belong
// to a number (no digit, sign, "." or decimal separator, no blank); the value is what stands
// before it, without the blanks between the two. With "." as separator:
//   "-30 dBm"  -> "-30" "dBm"       "-30dBm" -> "-30" "dBm"     "1.5 mW " -> "1.5" "mW"
//   "53 dBµV"  -> "53" "dBµV"       "1e-3 W" -> "1e-3" "W"
//   "-30"      -> "-30" ""  (no unit)           "dBm" -> "" "dBm"  (no value)
#ifndef RFLEVEL_CLI_UNIT_ON_LINE_H_
#define RFLEVEL_CLI_UNIT_ON_LINE_H_

#include <string_view>

namespace rflevel::cli {

struct ValueAndUnit {
  std::string_view value;
  std::string_view unit;
};

ValueAndUnit SplitValueAndUnit(std::string_view text, char separator);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_UNIT_ON_LINE_H_
