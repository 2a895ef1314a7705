#include "rflevel/field_reading.h"

#include <cmath>
#include <optional>

#include "number_grammar.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/number_reading.h"

namespace rflevel {

namespace {

// Whether an unreadable text is written as a number all the same: the grammar with every digit
// of its exponent taken. A text the reading refused for its value alone (beyond the extended
// range) is of this shape too.
bool HasNumberShape(std::string_view text, char separator) {
  Parsed p;
  return Parse<ExponentDigits::kAll>(text, separator, p);
}

}  // namespace

FieldReading ReadFieldText(std::string_view text, UnitScale scale, char separator) {
  if (text.empty()) return {FieldVerdict::kEmpty};
  if (text == "-") return {FieldVerdict::kLoneMinus};
  const std::optional<long double> value = TryReadNumber(text, separator);
  if (!value) {
    return {HasNumberShape(text, separator) ? FieldVerdict::kOutOfRange
                                            : FieldVerdict::kNotANumber};
  }
  const auto level = static_cast<double>(*value);
  if (std::isinf(level)) return {FieldVerdict::kOutOfRange};
  if (scale == UnitScale::kLinear) {
    if (level == 0.0) return {FieldVerdict::kZeroInLinearUnit, level};
    if (level < 0.0) return {FieldVerdict::kBelowZeroInLinearUnit, level};
  }
  return {FieldVerdict::kLevel, level};
}

FieldReading ReadFieldText(std::string_view text, UnitScale scale) {
  return ReadFieldText(text, scale, DecimalSeparator());
}

}  // namespace rflevel
