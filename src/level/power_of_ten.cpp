#include "power_of_ten.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "extended_arithmetic.h"
#include "extended_format.h"

namespace rflevel {

namespace {

// Beyond this magnitude of the binary exponent every extended result is an overflow or zero;
// the check keeps a huge exponent from being converted to int.
constexpr long double kMaxBinaryExponent = 32768.0L;

const long double kLn10 = AsExtended(std::log(10.0L));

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

  const long double z =
      AsExtended(AsExtended(t * kLn10) * AsExtended(std::numbers::log2e_v<long double>));
  if (z > kMaxBinaryExponent) return Result::Failed(Fault::kOverflow);
  if (z < -kMaxBinaryExponent) return Result::Of(0.0L);
  const long double whole = std::rint(z);  // to nearest: the mode the program runs in
  const long double power =
      AsExtended(std::ldexp(AsExtended(std::exp2(AsExtended(z - whole))), static_cast<int>(whole)));
  if (std::isinf(power)) return Result::Failed(Fault::kOverflow);
  return Result::Of(power);
}

}  // namespace rflevel
