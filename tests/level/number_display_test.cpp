// Number display: the texts of the general format with 15 significant digits, the decimal
// form behind them, the separator, the special values and the limits of the text.
#include "rflevel/number_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimal_conversion.h"
#include "decimal_conversion_step_by_step.h"
#include "decimal_layout.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/number_reading.h"
#include "test_support.h"

namespace rflevel {
namespace {

using test::ExtendedFromBits;
using test::SeparatorGuard;

constexpr long double kMax = 0xFFFFFFFFFFFFFFFFp16320L;  // the largest finite extended value
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// 0.1 held in double, minus 60 in extended: -59.89999999999999999444888...
constexpr long double kTenthMinus60 = -0x1DF3333333333333p-55L;

struct DisplayCase {
  const char* name;
  long double value;
  const char* text;
};

class DisplayTextTest : public ::testing::TestWithParam<DisplayCase> {
 protected:
  SeparatorGuard separator_{'.'};
};

TEST_P(DisplayTextTest, WritesTheGeneralFormatWith15Digits) {
  const DisplayCase& c = GetParam();
  EXPECT_EQ(DisplayText(c.value), c.text);
  char buffer[64];
  const std::size_t length = WriteDisplayText(c.value, '.', buffer);
  EXPECT_EQ(std::string(buffer, length), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTextTest,
    ::testing::Values(
        DisplayCase{"Zero", 0.0L, "0"},
        DisplayCase{"NegativeZero", -0.0L, "0"},
        DisplayCase{"One", 1.0L, "1"},
        DisplayCase{"Hundred", 100.0L, "100"},
        DisplayCase{"MinusSixty", -60.0L, "-60"},
        DisplayCase{"TenthHeldInDoubleMinusSixty", kTenthMinus60, "-59.9"},
        DisplayCase{"Twelve", 12.0L, "12"},
        DisplayCase{"WithAFraction", 1234.5L, "1234.5"},
        DisplayCase{"Half", 0.5L, "0.5"},
        // Doubles nearest 0.0001, 0.00001, 0.000123456, -0.00001234.
        DisplayCase{"TenThousandthHeldInDouble", 0x1.a36e2eb1c432dp-14L, "0.0001"},
        DisplayCase{"HundredThousandthHeldInDouble", 0x1.4f8b588e368f1p-17L, "1E-5"},
        DisplayCase{"SmallFixed", 0x1.02e7ef70994ddp-13L, "0.000123456"},
        DisplayCase{"SmallNegativeScientific", -0x1.9e0fcaf9380fcp-17L, "-1.234E-5"},
        // Nearest extended to 0.00009999999999999995 and to 0.00009999999999999994: the
        // notation follows the value rounded to 15 digits.
        DisplayCase{"RoundsUpIntoFixedNotation", 0x1A36E2EB1C4328F5p-74L, "0.0001"},
        DisplayCase{"StaysInScientificNotation", 0xD1B71758E21941C1p-77L, "9.99999999999999E-5"},
        DisplayCase{"TenToThe14", 1e14L, "100000000000000"},
        DisplayCase{"FifteenNines", 999999999999999.0L, "999999999999999"},
        DisplayCase{"FifteenDigits", 123456789012345.0L, "123456789012345"},
        DisplayCase{"RoundsTheSixteenthDigitUp", 123456789012345.59375L, "123456789012346"},
        DisplayCase{"RoundsTheFractionUp", 12345678901234.560546875L, "12345678901234.6"},
        DisplayCase{"CarriesIntoANewDigit", 99999999999999.953125L, "100000000000000"},
        DisplayCase{"CarriesIntoScientificNotation", 999999999999999.5L, "1E15"},
        DisplayCase{"TenToThe15", 1e15L, "1E15"},
        DisplayCase{"SixteenDigits", 1234567890123456.0L, "1.23456789012346E15"},
        DisplayCase{"HalfUpAtTheLastPlace", 100000000000000.5L, "100000000000001"},
        DisplayCase{"HalfUpAwayFromZero", -100000000000000.5L, "-100000000000001"},
        DisplayCase{"NearestThird", 0xAAAAAAAAAAAAAAABp-65L, "0.333333333333333"},
        DisplayCase{"NearestTwoThirds", 0xAAAAAAAAAAAAAAABp-64L, "0.666666666666667"},
        // Nearest extended to 1.000000000000004996 is 1.0000000000000049960036...: its
        // 18-digit form ends in 500 and rounds up, though the value lies below the half.
        DisplayCase{"HalfUpOnTheEighteenDigitForm", 0x2000000000002Dp-53L, "1.00000000000001"},
        // Nearest extended to 1.000000000000004994 (1.0000000000000049940520...).
        DisplayCase{"BelowTheHalfOnTheEighteenDigitForm", 0x40000000000059F7p-62L, "1"},
        DisplayCase{"NearestTenToThe0Point2", 0xCADDC7B6A30293Fp-59L, "1.58489319246111"},
        DisplayCase{"NearestTenToThe5Point35", 0x6D5003A4B7164943p-45L, "223872.113856834"},
        DisplayCase{"NearestTenToTheMinus10Point3", 0x6E36553E58B7C1B9p-97L, "5.01187233627272E-11"},
        DisplayCase{"NearestTenToTheMinus10Point7", 0x2BE05409AED6B407p-97L, "1.99526231496888E-11"},
        DisplayCase{"TwoToThe63", 0x1p63L, "9.22337203685478E18"},
        DisplayCase{"TenToThe100HeldInDouble", 0x1.249ad2594c37dp+332L, "1E100"},
        DisplayCase{"TenToTheMinus100HeldInDouble", 0x1.bff2ee48e0530p-333L, "1E-100"},
        DisplayCase{"OneAndAHalfTimesTenToThe16", 1.5e16L, "1.5E16"},
        DisplayCase{"LargestFinite", kMax, "1.18973149535723E4932"},
        DisplayCase{"NegativeLargestFinite", -kMax, "-1.18973149535723E4932"},
        DisplayCase{"SmallestNormal", 0x1p-16382L, "3.36210314311209E-4932"},
        DisplayCase{"NegativeSmallestNormal", -0x1p-16382L, "-3.36210314311209E-4932"},
        DisplayCase{"ADenormal", 0x1p-16400L, "0"},
        DisplayCase{"TheLargestDenormal", 0x7FFFFFFFFFFFFFFFp-16445L, "0"},
        DisplayCase{"ANegativeDenormal", -0x1p-16445L, "0"},
        DisplayCase{"PositiveInfinity", kInfinity, "INF"},
        DisplayCase{"NegativeInfinity", -kInfinity, "-INF"},
        DisplayCase{"QuietNotANumber", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        DisplayCase{"NegativeNotANumber", std::copysign(std::numeric_limits<long double>::quiet_NaN(), -1.0L), "NAN"},
        DisplayCase{"SignallingNotANumber", std::numeric_limits<long double>::signaling_NaN(), "NAN"}),
    [](const ::testing::TestParamInfo<DisplayCase>& param_info) { return param_info.param.name; });
// clang-format on

TEST(DisplayText, WithTheCommaAsSeparator) {
  SeparatorGuard guard(',');
  EXPECT_EQ(DisplayText(1234.5L), "1234,5");
  EXPECT_EQ(DisplayText(1.5e16L), "1,5E16");
  EXPECT_EQ(DisplayText(0x1.02e7ef70994ddp-13L), "0,000123456");
  EXPECT_EQ(DisplayText(kTenthMinus60), "-59,9");
  EXPECT_EQ(DisplayText(100.0L), "100");
  EXPECT_EQ(DisplayText(-kInfinity), "-INF");
}

TEST(DisplayText, TakesTheSeparatorAfreshAtEveryCall) {
  SeparatorGuard guard('.');
  EXPECT_EQ(DisplayText(1.5L), "1.5");
  SetDecimalSeparator(',');
  EXPECT_EQ(DisplayText(1.5L), "1,5");
  SetDecimalSeparator('.');
  EXPECT_EQ(DisplayText(1.5L), "1.5");
}

TEST(WriteDisplayText, UsesTheGivenSeparatorAndWritesNoTerminator) {
  SeparatorGuard guard('.');
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  const std::size_t length = WriteDisplayText(-1.5e-7L, ',', buffer);
  ASSERT_EQ(length, 7u);
  EXPECT_EQ(std::string(buffer, length), "-1,5E-7");
  EXPECT_EQ(buffer[length], '#');
}

TEST(DisplayText, TheLongestTextsHave23Characters) {
  // A negative value in scientific notation with 15 digits and a four-digit negative exponent.
  const std::string longest = DisplayText(-0x6071C8D5BA26475Bp-13350L);  // -1.23456789012345e-4000
  EXPECT_EQ(longest, "-1.23456789012345E-4000");
  EXPECT_EQ(longest.size(), static_cast<std::size_t>(kMaxDisplayLength));
  EXPECT_EQ(DisplayText(-0x1p-16382L).size(), 23u);
}

// Encodings that no arithmetic produces still get a text by the fields of the 80-bit form: a
// biased exponent of 0 is zero whatever the significand; 32767 with the integer bit clear is an
// infinity. The fields go to the display's stages as they are, never through a long double,
// which a compiler may move through the x87 registers (and so change such an encoding), and
// which other machines cannot hold.
TEST(DisplayText, ClassifiesEveryEncodingByItsFields) {
  const struct {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
    const char* text;
  } rows[] = {
      {0x0000, 0x8000000000000000u, "0"},     // pseudo-denormal
      {0x8000, 0x8000000000000001u, "0"},     // negative pseudo-denormal
      {0x7FFF, 0x0000000000000000u, "INF"},   // pseudo-infinity
      {0xFFFF, 0x0000000000000000u, "-INF"},  // negative pseudo-infinity
      {0x7FFF, 0x4000000000000000u, "INF"},   // pseudo-NaN
      {0xFFFF, 0x0000000000000001u, "-INF"},  // negative pseudo-NaN
      {0x7FFF, 0xC000000000000000u, "NAN"},   // quiet NaN
      {0xFFFF, 0x8000000000000001u, "NAN"},   // negative signalling NaN
      {0x3FFF, 0x4000000000000000u, "NAN"},   // unnormal
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const ExtendedFields fields = test::FieldsFromBits(row.sign_exponent, row.significand);
    char buffer[kMaxDisplayLength];
    EXPECT_EQ(std::string(buffer, LayOut(DecimalFormOf(fields), '.', buffer)), row.text);
    EXPECT_EQ(std::string(buffer, LayOut(DecimalFormStepByStep(fields), '.', buffer)), row.text);
  }
}

// --- the decimal form -----------------------------------------------------------------------

std::string DigitsOf(const DecimalForm& form) { return std::string(form.digits.data()); }

TEST(DecimalForm, HoldsExponentSignAndUpTo15Digits) {
  const struct {
    const char* name;
    long double value;
    int exponent;
    bool negative;
    const char* digits;
  } rows[] = {
      // clang-format off
      {"zero", 0.0L, 0, false, ""},
      {"negative zero", -0.0L, 0, false, ""},
      {"denormal", -0x1p-16400L, 0, false, ""},
      {"one", 1.0L, 1, false, "1"},
      {"1234.5", 1234.5L, 4, false, "12345"},
      {"tenth minus 60", kTenthMinus60, 2, true, "599"},
      {"0.0001 in double", 0x1.a36e2eb1c432dp-14L, -3, false, "1"},
      {"rounds into 10^15", 999999999999999.5L, 16, false, "1"},
      {"third", 0xAAAAAAAAAAAAAAABp-65L, 0, false, "333333333333333"},
      {"sixteen digits", -1234567890123456.0L, 16, true, "123456789012346"},
      {"largest", kMax, 4933, false, "118973149535723"},
      {"smallest normal", 0x1p-16382L, -4931, false, "336210314311209"},
      {"+inf", kInfinity, kInfinityExponent, false, ""},
      {"-inf", -kInfinity, kInfinityExponent, true, ""},
      {"nan", std::numeric_limits<long double>::quiet_NaN(), kNotANumberExponent, false, ""},
      {"-nan", std::copysign(std::numeric_limits<long double>::quiet_NaN(), -1.0L), kNotANumberExponent, false, ""},
      // clang-format on
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const DecimalForm form = ToDecimalForm(row.value);
    EXPECT_EQ(form.exponent, row.exponent);
    EXPECT_EQ(form.negative, row.negative);
    EXPECT_EQ(DigitsOf(form), row.digits);
  }
}

// --- properties over the whole finite range -------------------------------------------------

// Every normal value gets a text of at most 23 characters in the format's alphabet, never "0",
// whose 15 digits read back to within half a unit of the 15th digit (a little more, for the
// half-up rounding of the 18-digit form).
TEST(DisplayText, EveryNormalValueGetsAWellFormedTextThatReadsBack) {
  std::mt19937_64 generator(20240611u);
  std::uniform_int_distribution<unsigned> biased_exponent(1, 32766);
  for (int i = 0; i < 20000; ++i) {
    const auto exponent = static_cast<std::uint16_t>(biased_exponent(generator));
    const auto sign = static_cast<std::uint16_t>((generator() & 1u) != 0 ? 0x8000u : 0u);
    const std::uint64_t significand = generator() | 0x8000000000000000u;
    const long double value =
        ExtendedFromBits(static_cast<std::uint16_t>(sign | exponent), significand);
    const std::string text = DisplayText(value);
    SCOPED_TRACE(text);
    ASSERT_GE(text.size(), 1u);
    ASSERT_LE(text.size(), 23u);
    EXPECT_NE(text, "0");
    EXPECT_EQ(text.find_first_not_of("0123456789-.E"), std::string::npos);
    const std::size_t first_digit = text[0] == '-' ? 1 : 0;
    EXPECT_EQ(text[0] == '-', sign != 0);
    if (text.find('E') != std::string::npos) {
      EXPECT_NE(text[first_digit], '0');
    }
    // Away from the ends of the range the text reads back as the value rounded to 15 digits.
    if (exponent > 16383 - 16000 && exponent < 16383 + 16000) {
      const std::optional<long double> back = TryReadNumber(text, '.');
      ASSERT_TRUE(back.has_value());
      EXPECT_LE(std::fabs(*back - value), std::fabs(value) * 5.05e-15L);
    }
  }
}

}  // namespace
}  // namespace rflevel
