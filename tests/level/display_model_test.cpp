// The display's integer path against the plain statement of its decimal conversion in
// extended arithmetic (DecimalFormStepByStep): estimate the decimal exponent, scale with
// ScaleByPowerOfTen to 18 digits, round to whole numbers, round half-up on the 18-digit form to
// 15. Over many values of every magnitude, and near the powers of ten where the estimate needs
// correcting, the forms must be exactly those of the plain steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "decimal_conversion.h"
#include "decimal_conversion_step_by_step.h"
#include "extended_format.h"
#include "power_of_ten.h"
#include "rflevel/number_display.h"
#include "test_support.h"

namespace rflevel::test {
namespace {

// Random significands with exponents in the given range of the 80-bit form.
long double RandomValue(std::mt19937_64& random, int low_exponent, int high_exponent) {
  std::uniform_int_distribution<int> exponent(low_exponent, high_exponent);
  const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
  const auto biased = static_cast<std::uint16_t>(16383 + exponent(random));
  const auto sign = static_cast<std::uint16_t>((random() & 1) << 15);
  return ExtendedFromBits(static_cast<std::uint16_t>(sign | biased), significand);
}

void ExpectModelDigits(long double x) {
  const DecimalForm model = DecimalFormStepByStep(FieldsOf(x));
  const DecimalForm form = ToDecimalForm(x);
  ASSERT_EQ(std::string(form.digits.data()), std::string(model.digits.data()))
      << std::hexfloat << x;
  ASSERT_EQ(form.exponent, model.exponent) << std::hexfloat << x;
  ASSERT_EQ(form.negative, model.negative) << std::hexfloat << x;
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
