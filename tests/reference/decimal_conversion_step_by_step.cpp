// The decimal conversion as its steps read, in extended arithmetic (extended_arithmetic.h):
// the reference for the integer path of decimal_conversion.cpp, kept plain on purpose.
//   1. e := the binary exponent; E := the estimate of the decimal exponent.
//   2. y := |x| scaled by 10^(18 - E) with ScaleByPowerOfTen, rounded to a whole number; where
//      the estimate was one too high (y < 10^17), once more with E - 1.
//   3. If y >= 10^18: y := y / 10, rounded to extended, and E := E + 1.
//   4. N := y rounded to a whole number: the 18 digits r1 ... r18.
//   5. Half-up on r16 to 15 digits, the carry running left; trailing zeros dropped.
#include "decimal_conversion_step_by_step.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "decimal_conversion.h"
#include "extended_arithmetic.h"

namespace rflevel {

DecimalForm DecimalFormStepByStep(const ExtendedFields& f) {
  const ValueClass c = ClassOf(f);
  if (c != ValueClass::kFinite) return SpecialForm(c, f.negative);
  const ExtendedFields magnitude{f.significand, f.biased_exponent, false};
  const std::int32_t e = static_cast<std::int32_t>(f.biased_exponent) - kExtendedBias;

  std::int32_t exponent = EstimateDecimalExponent(e);
  ExtendedFields y = RoundToWhole(ScaleStepByStep(magnitude, kWorkingDigits - exponent));
  if (WholeOf(y) < kWorkingLow) {
    --exponent;
    y = RoundToWhole(ScaleStepByStep(magnitude, kWorkingDigits - exponent));
  }
  if (WholeOf(y) >= kWorkingHigh) {
    y = Divide(y, ExtendedOf(10));
    ++exponent;
  }
  const std::uint64_t n = WholeOf(RoundToWhole(y));

  char r[kWorkingDigits + 1] = {};
  std::to_chars(r, r + kWorkingDigits, n);  // 18 digits: 10^17 <= n < 10^18
  DecimalForm form;
  form.negative = f.negative;
  if (r[kDisplayPrecision] >= '5') {  // r16; r17 and r18 take no part
    char* p = r + kDisplayPrecision - 1;
    while (p >= r && *p == '9') *p-- = '0';
    if (p < r) {  // all fifteen were 9
      r[0] = '1';
      ++exponent;
    } else {
      ++*p;
    }
  }
  int k = kDisplayPrecision;
  while (k > 1 && r[k - 1] == '0') --k;
  std::memcpy(form.digits.data(), r, static_cast<std::size_t>(k));
  form.exponent = static_cast<std::int16_t>(exponent);
  return form;
}

}  // namespace rflevel
