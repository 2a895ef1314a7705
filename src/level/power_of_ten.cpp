#include "rflevel/power_of_ten.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "scaling_tables.h"

namespace rflevel {

namespace {

// Beyond this magnitude of the binary exponent every extended result is an overflow or zero;
// the check keeps a huge exponent from being converted to int.
constexpr long double kMaxBinaryExponent = 32768.0L;

const long double kLn10 = std::log(10.0L);

long double WholePower(std::uint32_t n) {
  // Lowest bit first, squaring only while a higher bit remains: squaring 10^4096 once more
  // would overflow although 10^4096 * 10^(n mod 4096) may still be in range.
  long double square = 10.0L;
  long double product = 1.0L;
  for (;;) {
    if (n & 1u) product *= square;
    n >>= 1;
    if (n == 0) break;
    square *= square;
  }
  return product;
}

}  // namespace

long double ScaleByPowerOfTen(long double value, std::int32_t n) {
  return ScaledByPowerOfTen(value, n);
}

Checked<long double> PowerOfTen(long double t) {
  using Result = Checked<long double>;
  if (t == 0.0L) return Result::Of(1.0L);

  const long double magnitude = std::fabs(t);
  if (magnitude <= kMaxWholeExponent && std::trunc(t) == t) {
    const long double power = WholePower(static_cast<std::uint32_t>(magnitude));
    // A whole exponent forms 10^|t| first, so a negative one from -4933 down overflows here
    // although its true power is tiny.
    if (std::isinf(power)) return Result::Failed(Fault::kOverflow);
    return Result::Of(t < 0 ? 1.0L / power : power);
  }

  const long double z = t * kLn10 * std::numbers::log2e_v<long double>;
  if (z > kMaxBinaryExponent) return Result::Failed(Fault::kOverflow);
  if (z < -kMaxBinaryExponent) return Result::Of(0.0L);
  const long double whole = std::rint(z);  // to nearest: the mode the program runs in
  const long double power = std::ldexp(std::exp2(z - whole), static_cast<int>(whole));
  if (std::isinf(power)) return Result::Failed(Fault::kOverflow);
  return Result::Of(power);
}

}  // namespace rflevel
