#include "rflevel/number_reading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "exact_scaling.h"
#include "extended_arithmetic.h"
#include "extended_format.h"
#include "number_grammar.h"
#include "power_table.h"
#include "read_number.h"
#include "reading_environment.h"
#include "rflevel/decimal_separator.h"

namespace rflevel {

namespace {

// The value of a text of the exact subset (digits exact, |scale| <= kMaxExactScale): one
// exactly rounded step in integers.
ExtendedFields ExactValue(const Parsed& p) {
  if (p.whole == 0) return {0, 0, p.negative};
  return FieldsOfSignificand(ScaledExactly(p.whole, static_cast<int>(p.scale)), p.negative);
}

bool InExactSubset(const Parsed& p) {
  return p.exact && p.scale >= -kMaxExactScale && p.scale <= kMaxExactScale;
}

}  // namespace

// The reading's arithmetic as its steps read, in extended arithmetic: every digit taken into
// v = v * 10 + d with each step rounded, then one ScaleByPowerOfTen by the exponent less the
// fraction digits. Under rounding to nearest an overflow always yields an infinity (and no
// step of these can be invalid), so the value tells what the overflow flag would.
std::optional<ExtendedFields> ValueStepByStep(const Parsed& p) {
  const ExtendedFields ten = ExtendedOf(10);
  ExtendedFields v = ExtendedOf(0);
  for (const char* c = p.mantissa_begin; c != p.mantissa_end; ++c) {
    if (c == p.separator) continue;
    v = Add(Multiply(v, ten), ExtendedOf(static_cast<std::uint64_t>(DigitValue(*c))));
  }
  // An integer of all digits beyond the extended range makes the text unreadable whatever
  // its exponent: the overflow happened before any scaling.
  if (IsInfinite(v)) return std::nullopt;
  const std::int64_t scale = p.scale < -kScaleLimit ? -kScaleLimit : p.scale;
  v = ScaleStepByStep(v, static_cast<std::int32_t>(scale));
  if (IsInfinite(v)) return std::nullopt;
  v.negative = p.negative;
  return v;
}

// The result's 80 bits written straight into it, and the flags cleared afterwards: nothing
// here raises one on x87, but a narrower long double's conversion may, and a caller's flags
// are not to survive a reading.
std::optional<long double> ReadingResult(const std::optional<ExtendedFields>& f) {
  std::optional<long double> result;
  if (f) StoreFields(*f, result.emplace());
  ClearFloatingPointFlags();
  return result;
}

std::optional<long double> TryReadNumber(std::string_view text, char separator) {
  Parsed p;
  if (!Parse(text, separator, p)) return ReadingResult(std::nullopt);
  if (InExactSubset(p)) return ReadingResult(ExactValue(p));  // the short texts of typing
  return ReadingResult(ValueStepByStep(p));
}

std::optional<long double> TryReadNumber(std::string_view text) {
  return TryReadNumber(text, DecimalSeparator());
}

namespace {
std::string ConversionMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  return message;
}
}  // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(ConversionMessage(text)) {}

long double ReadNumber(std::string_view text) {
  const std::optional<long double> value = TryReadNumber(text);
  if (!value) throw ConversionError(text);
  return *value;
}

}  // namespace rflevel
