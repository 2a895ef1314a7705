#include "rflevel/number_reading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "exact_scaling.h"
#include "extended_arithmetic.h"
#include "extended_format.h"
#include "power_table.h"
#include "reading_environment.h"
#include "reading_step_by_step.h"
#include "rflevel/decimal_separator.h"

namespace rflevel {

namespace {

constexpr char kBlank = ' ';
constexpr std::int32_t kExponentStop = 500;  // the digit that reaches this ends the exponent
// Below this the digit string, read as an integer, is still exact in a uint64.
constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int DigitValue(char c) { return c - '0'; }

// The mantissa and exponent of a readable text, before any arithmetic.
struct Parsed {
  bool negative = false;
  bool exact = true;  // whether `whole` is the digit string's integer (it fits a uint64)
  std::uint64_t whole = 0;
  const char* mantissa_begin = nullptr;  // the digits and the separator
  const char* mantissa_end = nullptr;
  const char* separator = nullptr;  // where it stands in the mantissa, if it does
  std::int64_t scale = 0;           // exponent - fraction digits
};

// One pass over the text by the grammar, with plain pointer steps: `c` is the byte under the
// cursor, and a byte 0 stands for the end as well as the end itself, so that every test below
// sees the end as a byte that is no blank, sign, digit or mark. The separator is compared only
// away from the end (it may be passed as 0). The digits accumulate as an integer while every
// step v = v * 10 + d stays exact in a uint64.
[[gnu::always_inline]] inline bool Parse(std::string_view text, char separator, Parsed& p) {
  const char* s = text.data();
  const char* const end = s + text.size();
  const auto at = [end](const char* q) { return q != end ? *q : '\0'; };
  char c = at(s);
  while (c == kBlank) c = at(++s);
  if (c == '+' || c == '-') {
    p.negative = c == '-';
    c = at(++s);
  }
  p.mantissa_begin = s;
  std::uint64_t whole = 0;
  bool exact = true;
  const auto add = [&](char digit) {
    if (whole > kExactLimit) {
      exact = false;
    } else {
      whole = whole * 10 + static_cast<std::uint64_t>(DigitValue(digit));
    }
  };
  while (IsDigit(c)) {
    add(c);
    c = at(++s);
  }
  std::int64_t fraction_digits = 0;
  if (c != '\0' && c == separator) {
    p.separator = s;
    const char* const fraction_begin = s + 1;
    c = at(++s);
    while (IsDigit(c)) {
      add(c);
      c = at(++s);
    }
    fraction_digits = s - fraction_begin;
  }
  if (s == p.mantissa_begin) return false;
  p.mantissa_end = s;
  p.whole = whole;
  p.exact = exact;

  // "[(E|e) [+|-] digits*]"; an exponent mark without digits means 0.
  std::int32_t exponent = 0;
  if (c == 'E' || c == 'e') {
    c = at(++s);
    const char sign = c;
    if (sign == '+' || sign == '-') c = at(++s);
    while (IsDigit(c)) {
      exponent = 10 * exponent + DigitValue(c);
      c = at(++s);
      if (exponent >= kExponentStop) break;
    }
    if (sign == '-') exponent = -exponent;
  }
  while (c == kBlank) c = at(++s);
  if (c != '\0') return false;  // neither the end nor a byte 0
  p.scale = exponent - fraction_digits;
  return true;
}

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

// The value of a text of the exact subset (digits exact, |scale| <= kMaxExactScale): one
// exactly rounded step in integers.
ExtendedFields ExactValue(const Parsed& p) {
  if (p.whole == 0) return {0, 0, p.negative};
  return FieldsOfSignificand(ScaledExactly(p.whole, static_cast<int>(p.scale)), p.negative);
}

bool InExactSubset(const Parsed& p) {
  return p.exact && p.scale >= -kMaxExactScale && p.scale <= kMaxExactScale;
}

// The result's 80 bits written straight into it, and the flags cleared afterwards: nothing
// here raises one on x87, but a narrower long double's conversion may, and a caller's flags
// are not to survive a reading.
std::optional<long double> Result(const std::optional<ExtendedFields>& f) {
  std::optional<long double> result;
  if (f) StoreFields(*f, result.emplace());
  ClearFloatingPointFlags();
  return result;
}

}  // namespace

std::optional<long double> TryReadNumber(std::string_view text, char separator) {
  Parsed p;
  if (!Parse(text, separator, p)) return Result(std::nullopt);
  if (InExactSubset(p)) return Result(ExactValue(p));  // the short texts of typing
  return Result(ValueStepByStep(p));
}

std::optional<long double> ReadStepByStep(std::string_view text, char separator) {
  Parsed p;
  if (!Parse(text, separator, p)) return Result(std::nullopt);
  return Result(ValueStepByStep(p));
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
