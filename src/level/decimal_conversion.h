// The first stage of the display: a value's decimal form (DecimalForm, decimal_form.h), from
// the fields of its 80-bit form, by the integer path that DisplayText takes
// (decimal_conversion.cpp). The plain statement of the same steps in extended arithmetic is the
// reference the tests hold it against (tests/reference); both give the same form for every
// encoding.
#ifndef RFLEVEL_DECIMAL_CONVERSION_H_
#define RFLEVEL_DECIMAL_CONVERSION_H_

#include <cstdint>

#include "decimal_form.h"
#include "extended_format.h"

namespace rflevel {

enum class ValueClass { kZero, kFinite, kInfinity, kNotANumber };

// By the fields of the 80-bit form: a biased exponent of 0 is zero (the denormal range
// included), 32767 with the integer bit clear or a zero fraction is an infinity, and any other
// pattern with exponent 32767 is a NaN. Unnormals (an exponent in range but the integer bit
// clear) are no number the processor computes with: they show as NaN.
inline ValueClass ClassOf(const ExtendedFields& f) {
  const bool integer_bit = (f.significand & kIntegerBit) != 0;
  if (f.biased_exponent == 0) return ValueClass::kZero;
  if (f.biased_exponent == kExtendedMaxBiased) {
    const bool infinite = !integer_bit || (f.significand & ~kIntegerBit) == 0;
    return infinite ? ValueClass::kInfinity : ValueClass::kNotANumber;
  }
  return integer_bit ? ValueClass::kFinite : ValueClass::kNotANumber;
}

// The form of a value that is not finite and non-zero: no digits; exponent 0 for zero, the
// marker exponents for infinities and NaNs; the sign only for an infinity.
inline DecimalForm SpecialForm(ValueClass c, bool negative) {
  DecimalForm form;
  if (c == ValueClass::kInfinity) {
    form.exponent = kInfinityExponent;
    form.negative = negative;
  } else if (c == ValueClass::kNotANumber) {
    form.exponent = kNotANumberExponent;
  }
  return form;
}

// The decimal exponent D of a finite non-zero value, 10^(D-1) <= |x| < 10^D, estimated from
// its binary exponent e (2^e <= |x| < 2^(e+1)) with log10(2) ~ 19728 / 2^16, slightly low:
// D or D - 1 for positive e, D or D + 1 for negative e.
inline std::int32_t EstimateDecimalExponent(std::int32_t e) {
  return ((e * 19728) >> 16) + 1;  // arithmetic shift: rounds toward minus infinity
}

inline constexpr std::uint64_t kWorkingLow = 100'000'000'000'000'000;     // 10^(18-1)
inline constexpr std::uint64_t kWorkingHigh = 1'000'000'000'000'000'000;  // 10^18

// The integer path.
DecimalForm DecimalFormOf(const ExtendedFields& f);

}  // namespace rflevel

#endif  // RFLEVEL_DECIMAL_CONVERSION_H_
