// Number reading: which texts are readable, their values to the last bit, the decimal
// separator, the exponent's digits, the limits of the extended range, the tabled scaling, the
// failure, and the floating-point environment around a reading.
#include "rflevel/number_reading.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "power_of_ten.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "test_support.h"
#include "x87_registers.h"

namespace rflevel {
namespace {

using test::SameValue;
using test::SeparatorGuard;

// The value ScaleByPowerOfTen gives on overflow, as its rows near the end show. A reading that
// ends there reports nothing instead: "1e4933" is unreadable, while scaling 1 by 10^4933 gives
// infinity.
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// Takes the character first and the count second, the reverse of the std::string constructor it
// calls. Swapped arguments would still compile, since char and size_t convert into one another.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// --- readable and unreadable texts, "." as separator ---------------------------------------

struct ReadingCase {
  // Becomes the last part of the test's name through the lambda at the end of the table, so it has
  // to be unique there and made of letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // Filled from a plain literal in the table, which ends at its first zero byte. Texts with a zero
  // byte inside therefore have a test of their own, which passes explicit lengths.
  std::string text;
  std::optional<long double> value;  // nothing: unreadable
};

// One instance runs per row of the table. Keeping the guard as a member sets the separator before
// the test body starts, so the calls that pass no separator read by "." as well.
class ReadingTest : public ::testing::TestWithParam<ReadingCase> {
 protected:
  SeparatorGuard separator_{'.'};
};

// Sends the text through three entrances: TryReadNumber with the separator passed, TryReadNumber
// with the current separator, and ReadNumber. All three must agree to the last bit on a readable
// text.
TEST_P(ReadingTest, ReadsTheTextByTheProgramsGrammar) {
  const ReadingCase& c = GetParam();
  const std::optional<long double> read = TryReadNumber(c.text, '.');
  const std::optional<long double> read_current = TryReadNumber(c.text);
  // An unreadable row ends here, because the comparisons below dereference the expected value.
  // ReadNumber is left out for these rows as it throws instead of returning nothing;
  // FailsWithTheTextExactlyAsPassed covers that side.
  if (!c.value) {
    EXPECT_EQ(read, std::nullopt) << "'" << c.text << "'";
    EXPECT_EQ(read_current, std::nullopt) << "'" << c.text << "'";
    return;
  }
  // A fatal assertion, since going on would dereference an empty optional.
  ASSERT_TRUE(read.has_value()) << "'" << c.text << "'";
  // Plain == holds between 0.0 and -0.0, so it could not tell the row "-0" from the row "0". The
  // comparison goes through SameValue for that reason.
  EXPECT_TRUE(SameValue(*c.value, *read));
  ASSERT_TRUE(read_current.has_value());
  EXPECT_TRUE(SameValue(*c.value, *read_current));
  EXPECT_TRUE(SameValue(*c.value, ReadNumber(c.text)));
}

// Gives the empty optional a name that reads as the expected outcome in the table.
std::optional<long double> Unreadable() { return std::nullopt; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingTest,
    ::testing::Values(
        ReadingCase{"Empty", "", Unreadable()},
        ReadingCase{"SingleBlank", " ", Unreadable()},
        ReadingCase{"LoneMinus", "-", Unreadable()},
        ReadingCase{"LonePlus", "+", Unreadable()},
        ReadingCase{"LoneSeparatorIsZero", ".", 0.0L},
        ReadingCase{"MinusSeparatorIsNegativeZero", "-.", -0.0L},
        ReadingCase{"PlusSeparatorIsZero", "+.", 0.0L},
        ReadingCase{"Zero", "0", 0.0L},
        ReadingCase{"TwoZeros", "00", 0.0L},
        ReadingCase{"MinusZeroIsNegativeZero", "-0", -0.0L},
        ReadingCase{"TrailingSeparator", "1.", 1.0L},
        ReadingCase{"LeadingSeparator", ".5", 0.5L},
        ReadingCase{"MinusLeadingSeparator", "-.5", -0.5L},
        ReadingCase{"OnePointFiveIsExact", "1.5", 1.5L},
        ReadingCase{"PlusSign", "+5", 5.0L},
        ReadingCase{"MinusSign", "-5", -5.0L},
        ReadingCase{"TwoSeparators", "1..5", Unreadable()},
        ReadingCase{"SeparatorAfterFraction", "1.5.", Unreadable()},
        ReadingCase{"TwoSeparatorsAlone", "..", Unreadable()},
        ReadingCase{"TwoMinus", "--1", Unreadable()},
        ReadingCase{"PlusMinus", "+-1", Unreadable()},
        ReadingCase{"TwoPlus", "++5", Unreadable()},
        ReadingCase{"TrailingMinus", "1-", Unreadable()},
        ReadingCase{"TrailingPlus", "5+", Unreadable()},
        ReadingCase{"OneBlankEachSide", " 12 ", 12.0L},
        ReadingCase{"ManyBlanksEachSide", "   -1.5e+2   ", -150.0L},
        ReadingCase{"TabBefore", "\t12", Unreadable()},
        ReadingCase{"TabAfter", "12\t", Unreadable()},
        ReadingCase{"NewlineAfter", "12\n", Unreadable()},
        ReadingCase{"NoBreakSpaceAfter", "12\xC2\xA0", Unreadable()},
        ReadingCase{"BlankAfterSign", "- 1", Unreadable()},
        ReadingCase{"BlankInsideDigits", "1 2", Unreadable()},
        ReadingCase{"Exponent", "1e5", 100000.0L},
        ReadingCase{"CapitalExponentMark", "1E3", 1000.0L},
        ReadingCase{"CapitalExponentMarkWithPlus", "1E+3", 1000.0L},
        // 1 / 10^3 in one rounding: the extended value nearest 0.001.
        ReadingCase{"NegativeExponent", "1E-3", 0x83126E978D4FDF3Bp-73L},
        ReadingCase{"NearestTenth", "0.1", 0xCCCCCCCCCCCCCCCDp-67L},
        ReadingCase{"NearestThreeTenths", "0.3", 0x4CCCCCCCCCCCCCCDp-64L},
        ReadingCase{"ExponentMarkWithoutDigits", "1e", 1.0L},
        ReadingCase{"ExponentPlusWithoutDigits", "1e+", 1.0L},
        ReadingCase{"ExponentMinusWithoutDigits", "1e-", 1.0L},
        ReadingCase{"FractionThenBareExponentMark", "1.5e", 1.5L},
        ReadingCase{"ExponentThenBlank", "1e5 ", 100000.0L},
        ReadingCase{"BlankBeforeExponentMark", "1 e5", Unreadable()},
        ReadingCase{"BlankAfterExponentMark", "1e 5", Unreadable()},
        ReadingCase{"TwoExponentSigns", "1e+-5", Unreadable()},
        ReadingCase{"TwoExponents", "1e3e3", Unreadable()},
        ReadingCase{"ExponentWithoutMantissa", "e5", Unreadable()},
        ReadingCase{"SeparatorThenExponent", ".e5", 0.0L},
        ReadingCase{"CommaIsNotTheSeparator", "1,5", Unreadable()},
        ReadingCase{"ThousandsSeparatorIsAnOrdinaryCharacter", "1,000", Unreadable()},
        ReadingCase{"Letters", "abc", Unreadable()},
        ReadingCase{"HexPrefix", "0x10", Unreadable()},
        ReadingCase{"Infinity", "inf", Unreadable()},
        ReadingCase{"CapitalInfinity", "INF", Unreadable()},
        ReadingCase{"NotANumber", "nan", Unreadable()},
        ReadingCase{"ArabicIndicDigit", "\xD9\xA1", Unreadable()},
        // 19 digits from the first nonzero one accumulate exactly.
        ReadingCase{"NineteenDigitsExactly", "9223372036854775807", 0x7FFFFFFFFFFFFFFFp0L},
        ReadingCase{"TwentyDigitsStillBelow2To64", "18446744073709551615", 0xFFFFFFFFFFFFFFFFp0L},
        ReadingCase{"LeadingZerosDoNotCount", "0000000000000000000000009223372036854775807", 0x7FFFFFFFFFFFFFFFp0L},
        // Beyond 2^64 each step v = 10 v + d rounds: this is one unit in the last place below
        // the extended value nearest 123456789012345678901.
        ReadingCase{"TwentyOneDigitsRoundDigitByDigit", "123456789012345678901", 0x6B14E9F812F366C3p4L},
        // The same 21 digits with one behind the separator: that value divided by 10, rounded.
        ReadingCase{"SeparatorDoesNotInterruptTheDigits", "12345678901234567890.1", 0x55AA54C6758F8569p1L},
        // Results beyond the double range are still read.
        ReadingCase{"BeyondDouble", "1e309", 0xB201833B35D63F73p963L},
        ReadingCase{"NearTheTopOfDouble", "1.5e308", 0xD59B6A470D677F57p960L},
        ReadingCase{"TopOfTheExtendedRange", "1e4932", 0xD72CB2A95C7EF6CDp16320L},
        ReadingCase{"AboveTheExtendedRange", "1e4933", Unreadable()},
        ReadingCase{"MinusAboveTheExtendedRange", "-1e4933", Unreadable()},
        ReadingCase{"FarAboveTheExtendedRange", "1e4999", Unreadable()},
        ReadingCase{"ZeroTimesAHugePowerIsZero", "0e4999", 0.0L},
        ReadingCase{"BelowTheSmallestDenormalIsZero", "1e-4999", 0.0L},
        ReadingCase{"MinusBelowTheSmallestDenormalIsNegativeZero", "-1e-4999", -0.0L},
        ReadingCase{"ADenormal", "1e-4950", 0x3p-16445L},
        ReadingCase{"BelowHalfTheSmallestDenormal", "1e-4951", 0.0L},
        // The exponent stops after the digit that brings it to 500 or more.
        ReadingCase{"Exponent499", "1e499", 0x31F0997A8581512Bp1596L},
        ReadingCase{"Exponent500", "1e500", 0xF9B2FF649B8695D7p1597L},
        ReadingCase{"Exponent0500", "1e0500", 0xF9B2FF649B8695D7p1597L},
        ReadingCase{"Exponent0500ThenBlank", "1e0500 ", 0xF9B2FF649B8695D7p1597L},
        ReadingCase{"ExponentMinus0500", "1e-0500", 0x10675B44007B735p-1717L},
        ReadingCase{"LeadingZerosInTheExponent", "1e00000005", 100000.0L},
        ReadingCase{"Exponent5000", "1e5000", Unreadable()},
        ReadingCase{"Exponent05000", "1e05000", Unreadable()},
        ReadingCase{"Exponent50000", "1e50000", Unreadable()},
        ReadingCase{"Exponent5001", "1e5001", Unreadable()},
        ReadingCase{"ExponentMinus5000", "1e-5000", Unreadable()},
        ReadingCase{"ExponentBeyond500WithZeroMantissa", "0e5000", Unreadable()}),
    [](const ::testing::TestParamInfo<ReadingCase>& param_info) { return param_info.param.name; });
// clang-format on

// --- long digit strings ---------------------------------------------------------------------

TEST(NumberReading, TakesDigitsWithoutLimitAccumulatingThemInExtended) {
  // 1 followed by 399 zeros, built up digit by digit: 10^399 after 399 rounded products.
  const std::optional<long double> ten_to_399 = TryReadNumber("1" + Repeat('0', 399), '.');
  ASSERT_TRUE(ten_to_399.has_value());
  // The expected bits are those of the digit-by-digit accumulation. A change that gathers the
  // digits in another way, for instance in blocks, may round differently and fail here even if its
  // result lies nearer to 10^399.
  EXPECT_TRUE(SameValue(0x57627FE9EB0CCA5Bp1263L, *ten_to_399));
  const std::optional<long double> nines = TryReadNumber(Repeat('9', 400), '.');
  ASSERT_TRUE(nines.has_value());
  // 400 nines are just under 10^400. Unlike the zeros above, they bring a nonzero digit into each
  // step, so the addition in v = 10 v + d takes part in the rounding too.
  EXPECT_TRUE(SameValue(0x369D8FF232E7FE79p1267L, *nines));
}

// Digits on both sides of the separator build one integer, and the scaling comes afterwards. The
// range limit therefore applies to that integer, even where the finished number would be small.
TEST(NumberReading, AnIntegerOfAllDigitsBeyondTheRangeIsUnreadableWhereverTheSeparator) {
  // The integer is 10^4932, still below the largest extended value of about 1.19 x 10^4932.
  // Dividing it by 10^4932 for the digits behind the separator must give back exactly 1.
  const std::optional<long double> one = TryReadNumber("1." + Repeat('0', 4932), '.');
  ASSERT_TRUE(one.has_value());
  EXPECT_TRUE(SameValue(1.0L, *one));
  // One more zero makes the integer 10^4933, which overflows before the division by 10^4933 could
  // bring it back to 1.
  EXPECT_EQ(TryReadNumber("1." + Repeat('0', 4933), '.'), std::nullopt);
  // Here the written exponent would bring the result to about 10^-66, well within range, but the
  // integer has overflowed before the exponent is applied.
  EXPECT_EQ(TryReadNumber("1" + Repeat('0', 4933) + "e-4999", '.'), std::nullopt);
  // Leading zeros keep the accumulated value at 0, so they neither use up range nor win any: the
  // integer is 10^4933 as before.
  EXPECT_EQ(TryReadNumber(Repeat('0', 3) + "1." + Repeat('0', 4933), '.'), std::nullopt);
  EXPECT_EQ(TryReadNumber("1," + Repeat('0', 4932), ','), std::optional<long double>(1.0L));
  EXPECT_EQ(TryReadNumber("1," + Repeat('0', 4933), ','), std::nullopt);
}

// The zeros leave the accumulated value at 0, so 5000 of them cannot overflow. The final digit
// makes it 1, with 5001 digits behind the separator, and 1 / 10^5001 underflows to zero. That
// exponent is still above -5120, so the cut-off tested next plays no part.
TEST(NumberReading, LongFractionsOfZerosReadAsZero) {
  const std::optional<long double> tiny = TryReadNumber("0." + Repeat('0', 5000) + "1", '.');
  ASSERT_TRUE(tiny.has_value());
  EXPECT_TRUE(SameValue(0.0L, *tiny));
}

// The scaling exponent is the written exponent less the count of digits behind the separator:
// -4999 - 120 = -5119 in the first text, -4999 - 121 = -5120 in the second. Both texts stand for
// 10^279 x 10^-4999 = 10^-4720, so the outcome depends on how the number is written and not on its
// size.
TEST(NumberReading, AScalingExponentOfMinus5120OrBelowGivesZero) {
  // 10^399 with 120 digits behind the separator and the exponent -4999: scaled by 10^-5119,
  // about 1e-4720.
  const std::string digits_then_120 = "1" + Repeat('0', 279) + "." + Repeat('0', 120);
  const std::optional<long double> small = TryReadNumber(digits_then_120 + "e-4999", '.');
  ASSERT_TRUE(small.has_value());
  // About 10^-4720 is a normal extended value, far above the smallest denormal. A nonzero result
  // shows that -5119 is still scaled by real divisions.
  EXPECT_TRUE(SameValue(0x2D3C5B703C65B67p-15737L, *small));
  // One digit more behind the separator: scaled by 10^-5120, which is taken as zero although
  // the text stands for about 1e-4721.
  const std::string digits_then_121 = "1" + Repeat('0', 279) + "." + Repeat('0', 121);
  const std::optional<long double> zero = TryReadNumber(digits_then_121 + "e-4999", '.');
  ASSERT_TRUE(zero.has_value());
  EXPECT_TRUE(SameValue(0.0L, *zero));
  // The ScaleByPowerOfTen rows give positive zero for -1 scaled by 10^-5120. The minus expected
  // here therefore has to come from the text's sign, applied after the scaling.
  const std::optional<long double> negative_zero =
      TryReadNumber("-" + digits_then_121 + "e-4999", '.');
  ASSERT_TRUE(negative_zero.has_value());
  EXPECT_TRUE(SameValue(-0.0L, *negative_zero));
}

// Whatever stands behind the zero byte is ignored, even letters that would make the text
// unreadable. The explicit lengths are needed because a string_view built from the bare literal
// would end at that byte and hide the rest from the reader.
TEST(NumberReading, StopsAtTheFirstByteZero) {
  EXPECT_EQ(TryReadNumber(std::string_view("12\0xyz", 6), '.'), std::optional<long double>(12.0L));
  // The literal is split because "\05" in one piece would be a single octal escape, the character
  // 5, instead of a zero byte followed by the digit "5".
  EXPECT_EQ(TryReadNumber(std::string_view("1\0"
                                           "5",
                                           3),
                          '.'),
            std::optional<long double>(1.0L));
  // With the zero byte in front nothing is left to read, so the result is that of the empty text.
  EXPECT_EQ(TryReadNumber(std::string_view("\0"
                                           "5",
                                           2),
                          '.'),
            std::nullopt);
  // What remains is a lone minus, which is unreadable; the "5" behind the zero byte does not
  // complete it.
  EXPECT_EQ(TryReadNumber(std::string_view("-\0"
                                           "5",
                                           3),
                          '.'),
            std::nullopt);
}

// --- the separator --------------------------------------------------------------------------

TEST(NumberReading, WithTheCommaAsSeparator) {
  // Mirrors the main table with the roles of the two characters exchanged. "1,000" now reads as 1
  // with three zeros behind the separator, where the "." table calls it unreadable.
  const struct {
    const char* text;
    std::optional<long double> value;
  } rows[] = {
      {"1,5", 1.5L},          {"1.5", std::nullopt},  {",", 0.0L},      {"-,", -0.0L},
      {",5", 0.5L},           {"1,000", 1.0L},        {"1,5e1", 15.0L}, {".", std::nullopt},
      {"1,,5", std::nullopt}, {"1,5,", std::nullopt}, {" 1,5 ", 1.5L},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<long double> read = TryReadNumber(row.text, ',');
    // Compares presence before value, and stops the test on a mismatch so that the dereference
    // below cannot meet an empty optional.
    ASSERT_EQ(read.has_value(), row.value.has_value());
    if (row.value) {
      EXPECT_TRUE(SameValue(*row.value, *read));
    }
  }
}

// Switches the separator to and fro between readings of the same texts. A reader that kept the
// separator from its first call would fail after the first switch.
TEST(NumberReading, TakesTheCurrentSeparatorAfreshAtEveryReading) {
  SeparatorGuard guard(',');
  EXPECT_EQ(TryReadNumber("1,5"), std::optional<long double>(1.5L));
  EXPECT_EQ(TryReadNumber("1.5"), std::nullopt);
  EXPECT_EQ(ReadNumber("1,5"), 1.5L);
  // The throwing form follows the current separator too: the text it rejects here is one that
  // TryReadNumber accepts after the switch to ".".
  EXPECT_THROW(ReadNumber("1.5"), ConversionError);
  SetDecimalSeparator('.');
  EXPECT_EQ(TryReadNumber("1.5"), std::optional<long double>(1.5L));
  EXPECT_EQ(TryReadNumber("1,5"), std::nullopt);
  SetDecimalSeparator(',');
  EXPECT_EQ(TryReadNumber("1,5"), std::optional<long double>(1.5L));
}

// The current separator is set to the one that would give the opposite answer for both texts, so a
// reader that ignored its argument would fail on both lines.
TEST(NumberReading, AnExplicitSeparatorOverridesTheCurrentOne) {
  SeparatorGuard guard(',');
  EXPECT_EQ(TryReadNumber("1.5", '.'), std::optional<long double>(1.5L));
  EXPECT_EQ(TryReadNumber("1,5", '.'), std::nullopt);
}

// --- the failure ----------------------------------------------------------------------------

TEST(ReadNumber, FailsWithTheTextExactlyAsPassed) {
  // 101 characters, long enough to show up a message built in a short fixed buffer or cut to a
  // maximum length.
  const std::string long_text = Repeat('7', 100) + "x";
  // " 1 x " has blanks at both ends, which a reading skips but the message must keep. The row
  // "1,5" needs a current separator other than the comma, as it would otherwise read as 1.5 and
  // throw nothing.
  const std::string texts[] = {"", " ", " 1 x ", "1,5", "abc", "1e4933", "--1", long_text};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Written out as try and catch because the message has to be examined, which EXPECT_THROW does
    // not offer.
    try {
      ReadNumber(text);
      ADD_FAILURE() << "no ConversionError";
    } catch (const ConversionError& error) {
      // The text stands between single quotes with nothing trimmed, so the empty text gives "'' is
      // not a valid floating point value".
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid floating point value");
    }
  }
}

// Callers may catch the failure as std::runtime_error. The constructor takes the bare text and
// adds the quotes and the wording itself, so a caller must not pass a finished message.
TEST(ReadNumber, ConversionErrorIsARuntimeError) {
  EXPECT_THROW(ReadNumber("x"), std::runtime_error);
  const ConversionError error("1..5");
  EXPECT_STREQ(error.what(), "'1..5' is not a valid floating point value");
}

// --- the floating-point environment around a reading ----------------------------------------

// The control settings a reading must give back: the x87 control word (where there is one) and
// the SSE control bits, or else the rounding mode.
struct ControlSettings {
  int rounding = 0;
  unsigned x87_control = 0;
  unsigned sse_control = 0;
  // The defaulted comparison covers all members, so a setting added later is compared without
  // further work.
  bool operator==(const ControlSettings&) const = default;
};

ControlSettings CurrentControlSettings() {
  ControlSettings settings;
  settings.rounding = std::fegetround();
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  std::fenv_t env;
  std::fegetenv(&env);
  // The control word holds the exception masks, the precision and the rounding of the x87.
  // std::fegetround alone would miss a changed precision or mask.
  settings.x87_control = env.__control_word;
#if defined(__x86_64__)
  // The SSE register keeps its condition flags beside its settings. They are masked out because a
  // reading may clear them without having changed a setting; RaisedFlags looks at them separately.
  settings.sse_control = env.__mxcsr & ~x87::kSseFlags;
#endif
#endif
  return settings;
}

// All six condition flags (invalid, denormal, zero divide, overflow, underflow, inexact).
unsigned RaisedFlags() {
  unsigned flags = static_cast<unsigned>(std::fetestexcept(FE_ALL_EXCEPT));
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  std::fenv_t env;
  std::fegetenv(&env);
  flags |= env.__status_word & x87::kAllConditions;
#if defined(__x86_64__)
  flags |= env.__mxcsr & x87::kSseFlags;
#endif
#endif
  return flags;
}

// Adds a suite name to the base fixture and nothing else. The tests in it change the rounding
// mode, the flags or the x87 precision, so new tests that do the same belong on this fixture and
// not on a plain TEST.
class ReadingEnvironmentTest : public test::FloatingPointEnvironmentTest {};

// Texts chosen for the different ways a reading can end: rounded, overflowing in the scaling or in
// the digits, underflowing, denormal, unreadable, empty and exact. The array is built at the first
// call and lives on, so the returned reference stays valid. The index is not checked and must be
// below kEnvironmentTextCount.
const std::string& EnvironmentTexts(std::size_t i) {
  static const std::string texts[] = {
      "0.1", "123456789012345678901",  "1e4933", "1e-4999", "1e-4950", "abc",
      "",    "1." + Repeat('0', 4933), "-",      "1e4932",  "1e309",   "-0"};
  return texts[i];
}
// Must equal the number of texts in the array above. A larger count would index past its end, and
// a smaller one would silently leave texts out.
constexpr std::size_t kEnvironmentTextCount = 12;

TEST_F(ReadingEnvironmentTest, GivesBackTheCallersControlSettingsWithClearFlags) {
  const int roundings[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (int rounding : roundings) {
    for (std::size_t i = 0; i < kEnvironmentTextCount; ++i) {
      // Fetched before the environment is prepared, so that building the array on the first call
      // cannot disturb the flags under test.
      const std::string& text = EnvironmentTexts(i);
      // The trace shows the first 24 characters at most, since one of the texts is 4935 characters
      // long.
      SCOPED_TRACE(testing::Message()
                   << "rounding " << rounding << " text '" << text.substr(0, 24) << "'");
      std::fesetround(rounding);
      std::feclearexcept(FE_ALL_EXCEPT);
      // Taken after the rounding is set, so the reading has to give back the caller's mode and not
      // merely the default one.
      const ControlSettings before = CurrentControlSettings();
      const std::optional<long double> read = TryReadNumber(text, '.');
      // Read directly after the call, before anything else could raise or clear a flag. The same
      // order is kept in the tests below.
      const unsigned flags = RaisedFlags();
      const ControlSettings after = CurrentControlSettings();
      // The value does not matter here, only what the call leaves behind in the environment.
      static_cast<void>(read);
      EXPECT_TRUE(before == after);
      EXPECT_EQ(flags, 0u);
    }
  }
}

// A reading starts by clearing the flags, so none that the caller left set survives it.
TEST_F(ReadingEnvironmentTest, ClearsFlagsRaisedBeforeTheCall) {
  const int flags_before[] = {FE_INEXACT, FE_UNDERFLOW, FE_OVERFLOW, FE_DIVBYZERO, FE_INVALID};
  for (int raised : flags_before) {
    // The list includes "" and "abc", which give the reader no number to compute. The flags must
    // be clear after these as well, so the clearing cannot depend on the text being readable.
    for (std::size_t i = 0; i < kEnvironmentTextCount; ++i) {
      const std::string& text = EnvironmentTexts(i);
      SCOPED_TRACE(testing::Message()
                   << "flag " << raised << " text '" << text.substr(0, 24) << "'");
      std::feclearexcept(FE_ALL_EXCEPT);
      // Raised one condition at a time, so that a failure names the flag that survived. Raising
      // overflow or underflow may set inexact as well, which does not matter as all must be gone
      // afterwards.
      std::feraiseexcept(raised);
      const std::optional<long double> read = TryReadNumber(text, '.');
      const unsigned flags = RaisedFlags();
      static_cast<void>(read);
      EXPECT_EQ(flags, 0u);
    }
  }
}

// Covers the way out through an exception, which the TryReadNumber tests do not take. The text
// overflows, so there is a raised flag to clear as well as a rounding mode to give back.
TEST_F(ReadingEnvironmentTest, ThrowingReadingAlsoGivesBackTheEnvironment) {
  std::fesetround(FE_UPWARD);
  const ControlSettings before = CurrentControlSettings();
  EXPECT_THROW(ReadNumber("1e4933"), ConversionError);
  const unsigned flags = RaisedFlags();
  EXPECT_TRUE(before == CurrentControlSettings());
  EXPECT_EQ(flags, 0u);
}

// The three texts round in different places: "0.1" in a single division, the 21 digits in the last
// steps of the accumulation, and the 400 digits over hundreds of products. For "0.1" the exact
// significand goes on as CCCC..., so rounding to nearest ends it in CD, while rounding down or
// toward zero would end it in CC.
TEST_F(ReadingEnvironmentTest, ReadsToNearestWhateverTheCallersRounding) {
  for (int rounding : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(rounding);
    std::fesetround(rounding);
    const std::optional<long double> tenth = TryReadNumber("0.1", '.');
    const std::optional<long double> digits = TryReadNumber("123456789012345678901", '.');
    const std::optional<long double> ten_to_399 = TryReadNumber("1" + Repeat('0', 399), '.');
    // Back to nearest before the assertions, so that the comparisons and the printing of a failure
    // do not run in the mode under test.
    std::fesetround(FE_TONEAREST);
    ASSERT_TRUE(tenth && digits && ten_to_399);
    EXPECT_TRUE(SameValue(0xCCCCCCCCCCCCCCCDp-67L, *tenth));
    EXPECT_TRUE(SameValue(0x6B14E9F812F366C3p4L, *digits));
    EXPECT_TRUE(SameValue(0x57627FE9EB0CCA5Bp1263L, *ten_to_399));
  }
}

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
// With a 53-bit significand 1 / 10 would come out as 0xCCCCCCCCCCCCD000p-67, the double nearest
// 0.1, instead of the value ending in CCCD. The reading therefore has to raise the precision for
// its own work.
TEST_F(ReadingEnvironmentTest, ReadsWithA64BitSignificandWhateverTheCallersPrecision) {
  test::SetX87DoublePrecision();
  // Taken after the precision is lowered, so equality below means that the reading puts the
  // caller's 53 bits back and does not leave its own 64 bits behind.
  const ControlSettings before = CurrentControlSettings();
  const std::optional<long double> tenth = TryReadNumber("0.1", '.');
  const std::optional<long double> digits = TryReadNumber("123456789012345678901", '.');
  const std::optional<long double> ten_to_399 = TryReadNumber("1" + Repeat('0', 399), '.');
  const ControlSettings after = CurrentControlSettings();
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(before == after);
  ASSERT_TRUE(tenth && digits && ten_to_399);
  EXPECT_TRUE(SameValue(0xCCCCCCCCCCCCCCCDp-67L, *tenth));
  EXPECT_TRUE(SameValue(0x6B14E9F812F366C3p4L, *digits));
  EXPECT_TRUE(SameValue(0x57627FE9EB0CCA5Bp1263L, *ten_to_399));
}
#endif

// --- ScaleByPowerOfTen ----------------------------------------------------------------------

TEST(ScaleByPowerOfTen, MultipliesOrDividesByAtMostThreeTabledPowersInOrder) {
  // The size of n is split into a part below 32, a multiple of 32 below 512 and a multiple of 512,
  // applied in that order: 1125 = 5 + 96 + 1024 and 600 = 24 + 64 + 512. Each step rounds, so
  // another order or split can change the last bits, which these rows pin down.
  const struct {
    long double value;
    std::int32_t n;
    // From n = -5120 downward the result is positive zero whatever the value or its sign. The row
    // with the largest finite value shows that this is a rule and not an underflow, as the true
    // quotient would be about 1.2 x 10^-188.
    long double scaled;
  } rows[] = {
      {1.0L, 0, 1.0L},
      {1.5L, 0, 1.5L},
      {-0.0L, 5, -0.0L},
      {-1.5L, 3, -1500.0L},
      {1.0L, 27, 0x6765C793FA10079Dp27L},        // table A is exact up to 10^27
      {3.0L, -1, 0x4CCCCCCCCCCCCCCDp-64L},       // one rounded division
      {1.0L, 32, 0x4EE2D6D415B85ACFp44L},        // table B's nearest 10^32
      {1.0L, 544, 0x8BF61451432D7BC3p1744L},     // x 1 x 10^32 x 10^512
      {1.0L, 1125, 0x8FEB1907FAB78A59p3674L},    // x 10^5 x 10^96 x 10^1024
      {1.0L, -1125, 0x1C75E8B138627FAFp-3798L},  // / 10^5 / 10^96 / 10^1024
      // x 10^24, then x 10^64, then x 10^512: one unit in the last place off the nearest value.
      {1.0L, 600, 0x8EB39714297EFB27p1930L},
      // / 10^24, then / 10^64, then / 10^512: the other orders give 0xE5A04AA62B553E99p-2057L.
      {1.0L, -600, 0xE5A04AA62B553E9Bp-2057L},
      {1.0L, -748, 0x24B3B359A0DB4D77p-2546L},
      {1.0L, 4932, 0xD72CB2A95C7EF6CDp16320L},
      {1.0L, -4950, 0x3p-16445L},  // a denormal
      {1.0L, -5119, 0.0L},
      {1.0L, -5120, 0.0L},
      {-1.0L, -5120, 0.0L},  // positive zero
      {std::numeric_limits<long double>::max(), -5120, 0.0L},
      {-std::numeric_limits<long double>::max(), -2147483647, 0.0L},
      {1.0L, 4933, kInfinity},
      {7.0L, 4999, kInfinity},
      {-1.0L, 4999, -kInfinity},
  };
  // Several rows overflow, underflow or round, and so raise flags. This is a plain TEST, so it
  // saves the environment itself and puts it back after the loop. The check inside the loop is
  // non-fatal for the same reason: a fatal one would return before the restore.
  std::fenv_t saved;
  std::fegetenv(&saved);
  for (const auto& row : rows) {
    // The conversion to double serves the trace text alone and may lose digits or range; the
    // comparison below uses the extended value.
    SCOPED_TRACE(testing::Message() << static_cast<double>(row.value) << " x 10^" << row.n);
    EXPECT_TRUE(SameValue(row.scaled, ScaleByPowerOfTen(row.value, row.n)));
  }
  std::fesetenv(&saved);
}

}  // namespace
}  // namespace rflevel
