#include "power_of_ten.h"

#include <cmath>
#include <cstdlib>

#include "extended_arithmetic.h"
#include "extended_format.h"
#include "extended_functions.h"

namespace rflevel {

namespace {

// Beyond this magnitude of the binary exponent every extended result is an overflow or zero;
// the check keeps a huge exponent from being converted to int.
constexpr long double kMaxBinaryExponent = 32768.0L;

// log2(e) as the extended value nearest it.
constexpr ExtendedFields kLog2EFields = {0xB8AA3B295C17F0BC, 0x3FFF, false};

// z - whole for a finite z and the whole number nearest it: exact, |z - whole| <= 1/2.
ExtendedFields Fraction(const ExtendedFields& z, std::int64_t whole) {
  if (whole == 0) return z;
  // |z| >= 1/2: its lowest bit weighs at least 2^-64, and whole is below 2^16.
  const int low = static_cast<int>(z.biased_exponent) - kExtendedBias - 63;
  if (low >= 0) return {0, 0, z.negative};
  const auto magnitude = static_cast<i128>(z.significand);
  const auto w = static_cast<i128>(whole < 0 ? -whole : whole) << -low;
  const i128 difference = magnitude - w;  // of z's sign when positive
  if (difference == 0) return {0, 0, z.negative};
  const bool negative = (difference < 0) != z.negative;
  const auto m = static_cast<u128>(difference < 0 ? -difference : difference);
  return RoundedToExtended(m, low, false, negative);
}

// 10^n by repeated squaring in extended arithmetic, each product rounded: the same steps on
// every machine, so that exact powers of ten (the uV field at multiples of 20 dBuV) and the
// rounded large ones alike are the x87 unit's.
ExtendedFields WholePower(std::uint32_t n) {
  // Lowest bit first, squaring only while a higher bit remains: squaring 10^4096 once more
  // would overflow although 10^4096 * 10^(n mod 4096) may still be in range.
  ExtendedFields square = ExtendedOf(10);
  ExtendedFields product = ExtendedOf(1);
  for (;;) {
    if (n & 1u) product = Multiply(product, square);
    n >>= 1;
    if (n == 0) break;
    square = Multiply(square, square);
  }
  return product;
}

}  // namespace

long double ScaleByPowerOfTen(long double value, std::int32_t n) {
  return FromFields(ScaleStepByStep(FieldsOf(value), n));
}

Checked<long double> PowerOfTen(long double t) {
  using Result = Checked<long double>;
  if (t == 0.0L) return Result::Of(1.0L);

  const long double magnitude = std::fabs(t);
  if (magnitude <= kMaxWholeExponent && std::trunc(t) == t) {
    const ExtendedFields power = WholePower(static_cast<std::uint32_t>(magnitude));
    // A whole exponent forms 10^|t| first, so a negative one from -4933 down overflows here
    // although its true power is tiny.
    if (IsInfinite(power)) return Result::Failed(Fault::kOverflow);
    return Result::Of(FromFields(t < 0 ? Divide(ExtendedOf(1), power) : power));
  }

  // z = t ln10 log2e, each product rounded; 10^t = 2^whole 2^(z - whole).
  const ExtendedFields z = Multiply(Multiply(FieldsOf(t), kLn10Fields), kLog2EFields);
  const long double z_value = FromFields(z);
  if (z_value > kMaxBinaryExponent) return Result::Failed(Fault::kOverflow);
  if (z_value < -kMaxBinaryExponent) return Result::Of(0.0L);
  const ExtendedFields rounded = RoundToWhole(z);  // to nearest: the mode the program runs in
  const auto whole_magnitude =
      static_cast<std::int64_t>(WholeOf({rounded.significand, rounded.biased_exponent, false}));
  const std::int64_t whole = rounded.negative ? -whole_magnitude : whole_magnitude;
  const ExtendedFields p = FieldsOf(Exp2Extended(FromFields(Fraction(z, whole))));
  const int p_low = static_cast<int>(p.biased_exponent) - kExtendedBias - 63;
  const ExtendedFields power =
      RoundedToExtended(p.significand, p_low + static_cast<int>(whole), false, false);
  if (IsInfinite(power)) return Result::Failed(Fault::kOverflow);
  return Result::Of(FromFields(power));
}

}  // namespace rflevel
