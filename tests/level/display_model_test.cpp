// The display against a plain statement of its algorithm in extended arithmetic: estimate the
// decimal exponent, scale with ScaleByPowerOfTen to 18 digits, round to whole numbers, round
// half-up on the 18-digit form to 15. The display takes faster routes where it can; over many
// values of every magnitude, and near the powers of ten where the estimate needs correcting,
// its texts must be exactly those of the plain algorithm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "rflevel/number_display.h"
#include "rflevel/power_of_ten.h"
#include "test_support.h"

namespace rflevel::test {
namespace {

// The digits and decimal exponent of a finite non-zero value, step by step in extended
// arithmetic, with the rounding mode of the program (to nearest).
std::string ModelDigits(long double x, int& exponent) {
  const long double m = std::fabs(x);
  int e2 = 0;
  std::frexp(m, &e2);
  const int e = e2 - 1;
  int E = ((e * 19728) >> 16) + 1;
  long double y = std::rint(ScaleByPowerOfTen(m, 18 - E));
  if (y < 1e17L) {
    --E;
    y = std::rint(ScaleByPowerOfTen(m, 18 - E));
  }
  if (y >= 1e18L) {
    y /= 10.0L;
    ++E;
  }
  y = std::rint(y);
  exponent = E;
  // Only an arithmetic narrower than the 80-bit form (an emulator's, say) misses the 18-digit
  // range here; say so rather than read digits that are not there.
  if (!(y >= 1e17L && y < 1e18L)) return "no 18-digit form";
  const auto n = static_cast<std::uint64_t>(y);
  std::string digits = std::to_string(n);  // 18 digits
  std::string kept = digits.substr(0, 15);
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
      kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept = "1";
      ++E;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  exponent = E;
  return kept;
}

// Random significands with exponents in the given range of the 80-bit form.
long double RandomValue(std::mt19937_64& random, int low_exponent, int high_exponent) {
  std::uniform_int_distribution<int> exponent(low_exponent, high_exponent);
  const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
  const auto biased = static_cast<std::uint16_t>(16383 + exponent(random));
  const auto sign = static_cast<std::uint16_t>((random() & 1) << 15);
  return ExtendedFromBits(static_cast<std::uint16_t>(sign | biased), significand);
}

void ExpectModelDigits(long double x) {
  int model_exponent = 0;
  const std::string model = ModelDigits(x, model_exponent);
  const DecimalForm form = ToDecimalForm(x);
  ASSERT_EQ(std::string(form.digits.data()), model) << std::hexfloat << x;
  ASSERT_EQ(form.exponent, model_exponent) << std::hexfloat << x;
  ASSERT_EQ(form.negative, std::signbit(x)) << std::hexfloat << x;
}

TEST(DisplayModel, AgreesOverTheLevelsOfEverydayUse) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 200000; ++i) ExpectModelDigits(RandomValue(random, -200, 200));
}

TEST(DisplayModel, AgreesOverTheWholeExtendedRange) {
  std::mt19937_64 random(4932);
  for (int i = 0; i < 200000; ++i) ExpectModelDigits(RandomValue(random, -16382, 16383));
}

TEST(DisplayModel, AgreesNextToPowersOfTen) {
  // Where the exponent estimate is one off and the 18-digit form rounds across 10^17 or 10^18.
  for (int k = -60; k <= 60; ++k) {
    const long double p = ScaleByPowerOfTen(1.0L, k);
    for (int ulps = -300; ulps <= 300; ++ulps) {
      ExpectModelDigits(p + static_cast<long double>(ulps) * p * 0x1p-64L);
    }
  }
}

TEST(DisplayModel, AgreesOnPowersOfTenOfEveryLevel) {
  // The uV and mW fields: 10^(b/20) and 10^((b-107)/10) for b in steps of a thousandth.
  for (int milli = -400000; milli <= 400000; milli += 7) {
    const long double t = static_cast<long double>(milli) / 20000.0L;
    ExpectModelDigits(std::pow(10.0L, t));
  }
}

}  // namespace
}  // namespace rflevel::test
