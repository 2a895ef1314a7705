// The six units, the relations to and from the reference level, and the power of ten.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "level_internal.h"
#include "test_support.h"

namespace rflevel {
namespace {

using test::SameValue;

// Pins the name tables and parser of the six units, then the arithmetic between a unit and the
// reference level b, which is the level in dBuV. ToReference takes a level to b as a double,
// FromReference takes b back to an extended level, and PowerOfTen supplies the linear units on
// that way back. Failures travel as a fault inside Checked, so value is read only once ok() holds.
// Comparisons are bit exact, zero signs included, except for fractional powers of ten and a few
// range checks, which have tolerances or bounds.
constexpr double kDoubleMax = std::numeric_limits<double>::max();

// --- names ---------------------------------------------------------------------------------

TEST(UnitNames, AreInFieldOrderWithTheGreekMu) {
  // The three tables run in the order of kUnits. A hex escape goes on as long as hex digits
  // follow, so "\xBCV" works only because V is not one; a name with a letter from A to F there
  // would need its literal split.
  const std::string_view names[] = {"dB\xCE\xBCV", "dBmV", "dBm", "dBW", "\xCE\xBCV", "mW"};
  // A label is the unit's name followed by three spaces.
  const std::string_view labels[] = {"dB\xCE\xBCV   ", "dBmV   ",      "dBm   ",
                                     "dBW   ",         "\xCE\xBCV   ", "mW   "};
  const std::string_view ascii_names[] = {"dBuV", "dBmV", "dBm", "dBW", "uV", "mW"};
  for (std::size_t i = 0; i < kUnitCount; ++i) {
    const Unit u = kUnits[i];
    // Index counts from 0 and FieldNumber from 1, so the first field has index 0 and number 1.
    EXPECT_EQ(Index(u), i);
    EXPECT_EQ(FieldNumber(u), static_cast<int>(i) + 1);
    EXPECT_EQ(UnitName(u), names[i]);
    EXPECT_EQ(LabelText(u), labels[i]);
    EXPECT_EQ(AsciiUnitName(u), ascii_names[i]);
  }
}

// Linear units need a logarithm on the way to b and a power of ten on the way back, and those are
// the steps that can fault. The other four are plain shifts by 0, 60, 107 or 137.
TEST(UnitNames, OnlyMicrovoltAndMilliwattAreLinear) {
  EXPECT_FALSE(IsLinear(Unit::kDbMicrovolt));
  EXPECT_FALSE(IsLinear(Unit::kDbMillivolt));
  EXPECT_FALSE(IsLinear(Unit::kDbm));
  EXPECT_FALSE(IsLinear(Unit::kDbw));
  EXPECT_TRUE(IsLinear(Unit::kMicrovolt));
  EXPECT_TRUE(IsLinear(Unit::kMilliwatt));
}

// The two units written with a mu have two accepted spellings each, the others one.
TEST(UnitNames, ParseAcceptsTheNamesAndTheirAsciiSpellings) {
  const struct {
    std::string_view name;
    Unit unit;
  } accepted[] = {
      {"dB\xCE\xBCV", Unit::kDbMicrovolt},
      {"dBuV", Unit::kDbMicrovolt},
      {"dBmV", Unit::kDbMillivolt},
      {"dBm", Unit::kDbm},
      {"dBW", Unit::kDbw},
      {"\xCE\xBCV", Unit::kMicrovolt},
      {"uV", Unit::kMicrovolt},
      {"mW", Unit::kMilliwatt},
  };
  for (const auto& row : accepted) {
    SCOPED_TRACE(row.name);
    // Comparing whole optionals makes a refused name an ordinary mismatch, with no empty optional
    // dereferenced.
    EXPECT_EQ(ParseUnitName(row.name), std::optional<Unit>(row.unit));
  }
}

// Folding case would blur names such as "mW" and "MW", and blanks are not trimmed. "V" and "W" are
// names of the wider RF set, which ParseRfUnitName accepts, but they must be refused here.
TEST(UnitNames, ParseTakesTheCaseAsWrittenAndNothingElse) {
  const std::string_view refused[] = {"",
                                      "dbuv",
                                      "DBUV",
                                      "dbm",
                                      "DBM",
                                      "dbw",
                                      "MW",
                                      "mw",
                                      "UV",
                                      "uv",
                                      "dBm ",
                                      " dBm",
                                      "dBmW",
                                      "V",
                                      "W",
                                      "dB",
                                      "dB\xC2\xB5V",  // the micro sign U+00B5, not the mu
                                      "\xC2\xB5V"};
  for (std::string_view name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ParseUnitName(name), std::nullopt);
  }
}

// The absence of a level is a state of its own and not a reserved number, so 4294967295 remains an
// ordinary level that can be propagated.
TEST(NoValue, IsDistinctFromEveryLevelIncluding4294967295) {
  const Propagation nothing = NoValue;
  const Propagation marker_level = 4294967295.0;
  EXPECT_FALSE(nothing.has_value());
  ASSERT_TRUE(marker_level.has_value());
  EXPECT_NE(nothing, marker_level);
  EXPECT_EQ(*marker_level, 4294967295.0);
}

// --- to reference --------------------------------------------------------------------------

struct ToReferenceCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  Unit unit;
  double level;
  // The expected reference level, after the sum or logarithm has been rounded to extended and then
  // to double.
  double b;
};

class ToReferenceTest : public ::testing::TestWithParam<ToReferenceCase> {};

// The shift is added after any logarithm: 1000 mW gives 10 x 3 + 107 = 137, while 1000 uV gives 20
// x 3 = 60 with nothing to add.
TEST_P(ToReferenceTest, GivesTheReferenceLevelRoundedToDouble) {
  const ToReferenceCase& c = GetParam();
  const Checked<double> b = ToReference(c.unit, c.level);
  ASSERT_TRUE(b.ok());
  // SameValue tells the two zeros apart, which the dBuV row for -0.0 relies on: an addition of +0
  // on the way would turn it into +0.
  EXPECT_TRUE(SameValue(c.b, b.value)) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Levels, ToReferenceTest,
    ::testing::Values(
        ToReferenceCase{"DbMicrovoltIsTheLevelItself", Unit::kDbMicrovolt, 0x1.23456789abcdfp-3, 0x1.23456789abcdfp-3},
        ToReferenceCase{"DbMicrovoltKeepsNegativeZero", Unit::kDbMicrovolt, -0.0, -0.0},
        ToReferenceCase{"DbMillivoltAdds60", Unit::kDbMillivolt, 4.0, 64.0},
        ToReferenceCase{"DbmAdds107", Unit::kDbm, 0.0, 107.0},
        ToReferenceCase{"DbwAdds137", Unit::kDbw, 0.0, 137.0},
        ToReferenceCase{"DbmMinus30Is77", Unit::kDbm, -30.0, 77.0},
        // 60 + 2^-48 + 2^-100 lies just above a half-way point between two doubles. Rounded
        // once to double it goes up; rounded to extended first it lands on the half-way point
        // and then goes to the even neighbour, 60.
        ToReferenceCase{"DbMillivoltSumIsRoundedThroughExtended", Unit::kDbMillivolt, 0x1.0000000000001p-48, 60.0},
        ToReferenceCase{"DbmSumIsRoundedThroughExtended", Unit::kDbm, 0x1.0000000000001p-47, 107.0},
        ToReferenceCase{"DbwSumIsRoundedThroughExtended", Unit::kDbw, 0x1.0000000000001p-46, 137.0},
        ToReferenceCase{"DbwAtTheTopOfTheDoubleRangeRoundsBackIntoIt", Unit::kDbw, kDoubleMax, kDoubleMax},
        ToReferenceCase{"DbMillivoltAtTheBottomOfTheDoubleRange", Unit::kDbMillivolt, -kDoubleMax, -kDoubleMax},
        ToReferenceCase{"OneMicrovoltIsZero", Unit::kMicrovolt, 1.0, 0.0},
        ToReferenceCase{"TenMicrovoltIs20", Unit::kMicrovolt, 10.0, 20.0},
        ToReferenceCase{"ThousandMicrovoltIs60", Unit::kMicrovolt, 1000.0, 60.0},
        // 20 log10(4294967295) = 192.659197222925633..., rounded to double.
        ToReferenceCase{"MicrovoltOf4294967295", Unit::kMicrovolt, 4294967295.0, 0x1.8151824c6428cp+7},
        // 20 log10(0.5) = -6.0205999132796239...
        ToReferenceCase{"HalfAMicrovolt", Unit::kMicrovolt, 0.5, -0x1.8151824c7587fp+2},
        // A denormal double, 1e-320: 20 log10 of it is -6400.0000966989611...
        ToReferenceCase{"DenormalMicrovolt", Unit::kMicrovolt, 0x0.00000000007e8p-1022, -0x1.90000065656e0p+12},
        ToReferenceCase{"OneMilliwattIs107", Unit::kMilliwatt, 1.0, 107.0},
        ToReferenceCase{"ThousandMilliwattIs137", Unit::kMilliwatt, 1000.0, 137.0},
        // 0.001 held in double: 10 log10(0.001) + 107 is 77 to within far less than a double ulp.
        ToReferenceCase{"MilliMilliwattIs77", Unit::kMilliwatt, 0x1.0624dd2f1a9fcp-10, 77.0},
        // 10 log10(2) + 107 = 110.010299956639812...
        ToReferenceCase{"TwoMilliwatt", Unit::kMilliwatt, 2.0, 0x1.b80a8c1263ac4p+6}),
    [](const ::testing::TestParamInfo<ToReferenceCase>& param_info) {
      return param_info.param.name;
    });
// clang-format on

TEST(ToReference, LinearUnitsFaultForZeroAndNegativeLevels) {
  // Zero, of either sign, is the pole of the logarithm and reports a division by zero; anything
  // below it is outside the domain and reports an invalid operation. The smallest negative
  // denormal is in the table so that it is not taken for zero.
  const struct {
    double level;
    Fault fault;
  } rows[] = {
      {0.0, Fault::kDivisionByZero},           {-0.0, Fault::kDivisionByZero},
      {-1.0, Fault::kInvalidOperation},        {-0x0.0000000000001p-1022, Fault::kInvalidOperation},
      {-kDoubleMax, Fault::kInvalidOperation},
  };
  // uV and mW differ only in factor and shift, so the faults of their logarithms must be the same.
  for (Unit u : {Unit::kMicrovolt, Unit::kMilliwatt}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << "unit " << FieldNumber(u) << " level " << row.level);
      const Checked<double> b = ToReference(u, row.level);
      EXPECT_FALSE(b.ok());
      EXPECT_EQ(b.fault, std::optional<Fault>(row.fault));
    }
  }
}

// The largest shift is 137, far less than half the spacing of doubles near kDoubleMax, so the sum
// rounds back to kDoubleMax and does not overflow.
TEST(ToReference, LogarithmicUnitsNeverFaultForAFiniteLevel) {
  for (Unit u : {Unit::kDbMicrovolt, Unit::kDbMillivolt, Unit::kDbm, Unit::kDbw}) {
    for (double x : {0.0, -0.0, -1.0, kDoubleMax, -kDoubleMax, 0x0.0000000000001p-1022}) {
      EXPECT_TRUE(ToReference(u, x).ok()) << FieldNumber(u) << " " << x;
    }
  }
}

TEST(ToReference, LinearUnitsKeepEveryPositiveDoubleWithinReach) {
  // The extremes of the positive doubles give b within about -6467 to 6166 (uV) and -3127 to
  // 3190 (mW), far inside every later step.
  const Checked<double> tiny_uv = ToReference(Unit::kMicrovolt, 0x0.0000000000001p-1022);
  const Checked<double> huge_uv = ToReference(Unit::kMicrovolt, kDoubleMax);
  const Checked<double> tiny_mw = ToReference(Unit::kMilliwatt, 0x0.0000000000001p-1022);
  const Checked<double> huge_mw = ToReference(Unit::kMilliwatt, kDoubleMax);
  ASSERT_TRUE(tiny_uv.ok() && huge_uv.ok() && tiny_mw.ok() && huge_mw.ok());
  // The smallest positive double is 2^-1074, and 20 log10(2) is about 6.0206, so b is -1074 x
  // 6.0206 = -6466.1. The largest is just under 2^1024, which gives 6165.1.
  EXPECT_NEAR(tiny_uv.value, -6466.1, 0.1);
  EXPECT_NEAR(huge_uv.value, 6165.1, 0.1);
  // For mW the factor is halved and 107 is added: -6466.1 / 2 + 107 is about -3126.1.
  EXPECT_NEAR(tiny_mw.value, -3126.1, 0.1);
  EXPECT_NEAR(huge_mw.value, 3189.5, 0.1);
}

// --- from reference ------------------------------------------------------------------------

struct FromReferenceCase {
  const char* name;
  Unit unit;
  double b;
  // The expected level at extended precision. Literals with an L suffix keep bits that a double
  // would round away.
  long double level;
};

class FromReferenceExactTest : public ::testing::TestWithParam<FromReferenceCase> {};

// Unlike ToReference, the result must not be narrowed to double: the row for 0.1 less 60 has
// significant bits beyond a double's 53.
TEST_P(FromReferenceExactTest, GivesTheLevelInExtendedPrecision) {
  const FromReferenceCase& c = GetParam();
  const Checked<long double> level = FromReference(c.unit, c.b);
  ASSERT_TRUE(level.ok());
  EXPECT_TRUE(SameValue(c.level, level.value)) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Levels, FromReferenceExactTest,
    ::testing::Values(
        FromReferenceCase{"DbMicrovoltIsB", Unit::kDbMicrovolt, 0x1.999999999999ap-4, 0x1.999999999999ap-4L},
        // 0.1 held in double, minus 60, kept in extended: -59.899999999999999994448884...
        FromReferenceCase{"DbMillivoltIsNotRoundedToDouble", Unit::kDbMillivolt, 0x1.999999999999ap-4, -0x1DF3333333333333p-55L},
        FromReferenceCase{"DbmOfZero", Unit::kDbm, 0.0, -107.0L},
        FromReferenceCase{"DbwOfZero", Unit::kDbw, 0.0, -137.0L},
        FromReferenceCase{"DbmOf107", Unit::kDbm, 107.0, 0.0L},
        FromReferenceCase{"DbwOf137", Unit::kDbw, 137.0, 0.0L},
        FromReferenceCase{"DbMillivoltOfZero", Unit::kDbMillivolt, 0.0, -60.0L},
        // Whole exponents of ten are built by squaring, so multiples of 20 dBuV give exact
        // powers of ten in uV and 107 + 10n exact powers in mW.
        FromReferenceCase{"MicrovoltOfZeroIsOne", Unit::kMicrovolt, 0.0, 1.0L},
        FromReferenceCase{"MicrovoltOf20IsTen", Unit::kMicrovolt, 20.0, 10.0L},
        FromReferenceCase{"MicrovoltOf40Is100", Unit::kMicrovolt, 40.0, 100.0L},
        FromReferenceCase{"MicrovoltOf540IsTenToThe27", Unit::kMicrovolt, 540.0, 0x6765C793FA10079Dp27L},
        FromReferenceCase{"MicrovoltOfMinus20IsNearestTenth", Unit::kMicrovolt, -20.0, 0xCCCCCCCCCCCCCCCDp-67L},
        FromReferenceCase{"MilliwattOf107IsOne", Unit::kMilliwatt, 107.0, 1.0L},
        FromReferenceCase{"MilliwattOf137IsThousand", Unit::kMilliwatt, 137.0, 1000.0L},
        // 1 / 10^20, one rounding: the extended value nearest 1e-20.
        FromReferenceCase{"MilliwattOfMinus93", Unit::kMilliwatt, -93.0, 0xBCE5086492111AEBp-130L},
        // 10^4932 by squaring, lowest bit first (45 units in the last place below the nearest
        // value: the product of seven rounded squares and factors).
        FromReferenceCase{"MicrovoltOf98640", Unit::kMicrovolt, 98640.0, 0x6B965954AE3F7B5p16325L},
        FromReferenceCase{"MilliwattOf49427", Unit::kMilliwatt, 49427.0, 0x6B965954AE3F7B5p16325L},
        // 1 / 10^4932 is a denormal; no fault.
        FromReferenceCase{"MicrovoltOfMinus98640IsADenormal", Unit::kMicrovolt, -98640.0, 0x4C248F91E526AFFp-16442L},
        FromReferenceCase{"MilliwattOfMinus49213IsADenormal", Unit::kMilliwatt, -49213.0, 0x4C248F91E526AFFp-16442L},
        FromReferenceCase{"MicrovoltBelowTheWholeRangeIsZero", Unit::kMicrovolt, -42949672960.0, 0.0L},
        FromReferenceCase{"MilliwattBelowTheWholeRangeIsZero", Unit::kMilliwatt, -21474836373.0, 0.0L}),
    [](const ::testing::TestParamInfo<FromReferenceCase>& param_info) {
      return param_info.param.name;
    });
// clang-format on

// A power of ten of a fractional exponent t is computed as 2^(t ln10 log2e); the two rounded
// products bring a relative error of up to about 5 |t| units of 2^-64, the rest a few units.
::testing::AssertionResult NearPowerOfTen(long double nearest, long double actual, long double t) {
  // The allowance grows with the exponent because the error does. For t = 0.2 it is 9.6 units of
  // 2^-64, for t = -10.3 it is 90.4; both stay above the estimated error of about 5 |t| plus a few
  // units.
  const long double tolerance = (8.0L * std::fabs(t) + 8.0L) * 0x1p-64L;
  // The division needs no absolute value, because a power of ten is positive.
  const long double relative = std::fabs(actual - nearest) / nearest;
  // The test is written as "within tolerance" so that a NaN, for which the comparison is false,
  // falls through to the failure.
  if (relative <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "relative error " << static_cast<double>(relative)
                                       << " above " << static_cast<double>(tolerance);
}

TEST(FromReference, FractionalExponentsAreCloseToTheTruePower) {
  const struct {
    Unit unit;
    double b;
    // The exponent that b leads to, b / 20 for uV and (b - 107) / 10 for mW: b = 4 gives 0.2 and
    // -10.3. It is used only to size the tolerance and is not passed to the code under test.
    long double t;
    long double nearest;  // the extended value nearest 10^t
  } rows[] = {
      {Unit::kMicrovolt, 4.0, 0.2L, 0xCADDC7B6A30293Fp-59L},
      {Unit::kMilliwatt, 4.0, -10.3L, 0x6E36553E58B7C1B9p-97L},
      {Unit::kMicrovolt, 107.0, 5.35L, 0x6D5003A4B7164943p-45L},
      {Unit::kMilliwatt, 0.0, -10.7L, 0x2BE05409AED6B407p-97L},
      {Unit::kMicrovolt, 10.0, 0.5L, 0xCA62C1D6D2DA949p-58L},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "unit " << FieldNumber(row.unit) << " b " << row.b);
    const Checked<long double> level = FromReference(row.unit, row.b);
    ASSERT_TRUE(level.ok());
    EXPECT_TRUE(NearPowerOfTen(row.nearest, level.value, row.t));
  }
}

// At most 137 is subtracted, in a format whose range far exceeds that of double, so both extremes
// of b stay finite.
TEST(FromReference, LogarithmicUnitsNeverFault) {
  for (Unit u : {Unit::kDbMicrovolt, Unit::kDbMillivolt, Unit::kDbm, Unit::kDbw}) {
    for (double b : {0.0, 1e6, -1e6, kDoubleMax, -kDoubleMax}) {
      EXPECT_TRUE(FromReference(u, b).ok()) << FieldNumber(u) << " " << b;
    }
  }
}

// Rows come in neighbours on either side of a bound, so moving a limit slightly changes the
// outcome of at least one of them.
struct OverflowBoundCase {
  const char* name;
  Unit unit;
  double b;
  bool overflows;
};

class FromReferenceOverflowTest : public ::testing::TestWithParam<OverflowBoundCase> {};

// The faults are not monotonic below zero. For uV, b = -98660 gives the whole exponent -4933,
// whose positive power 10^4933 overflows before its reciprocal can be taken; b = -98661 gives
// -4933.05, which takes the fractional route and yields a denormal. At b = -42949672960 the
// exponent is -2147483648, outside the whole-number route, and the result is zero.
TEST_P(FromReferenceOverflowTest, FaultsExactlyWhereThePowerOfTenOverflows) {
  const OverflowBoundCase& c = GetParam();
  const Checked<long double> level = FromReference(c.unit, c.b);
  if (c.overflows) {
    EXPECT_EQ(level.fault, std::optional<Fault>(Fault::kOverflow));
  } else {
    ASSERT_TRUE(level.ok());
    EXPECT_TRUE(std::isfinite(level.value));
    // Zero is allowed, since the rows far below the range underflow to it without a fault.
    EXPECT_GE(level.value, 0.0L);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bounds, FromReferenceOverflowTest,
    ::testing::Values(
        // uV: e = b / 20 overflows above 4932.07545 (b above 98641.509) ...
        OverflowBoundCase{"Microvolt98641", Unit::kMicrovolt, 98641.0, false},
        OverflowBoundCase{"Microvolt98641Point5", Unit::kMicrovolt, 98641.5, false},
        OverflowBoundCase{"Microvolt98641Point51", Unit::kMicrovolt, 98641.51, true},
        OverflowBoundCase{"Microvolt98642", Unit::kMicrovolt, 98642.0, true},
        OverflowBoundCase{"MicrovoltHuge", Unit::kMicrovolt, 1e300, true},
        // ... and for whole e from -4933 down to -2147483647.
        OverflowBoundCase{"MicrovoltMinus98640", Unit::kMicrovolt, -98640.0, false},
        OverflowBoundCase{"MicrovoltMinus98660", Unit::kMicrovolt, -98660.0, true},
        OverflowBoundCase{"MicrovoltMinus98661", Unit::kMicrovolt, -98661.0, false},
        OverflowBoundCase{"MicrovoltMinus98680", Unit::kMicrovolt, -98680.0, true},
        OverflowBoundCase{"MicrovoltMinus98670", Unit::kMicrovolt, -98670.0, false},
        OverflowBoundCase{"MicrovoltMinus42949672940", Unit::kMicrovolt, -42949672940.0, true},
        OverflowBoundCase{"MicrovoltMinus42949672960", Unit::kMicrovolt, -42949672960.0, false},
        OverflowBoundCase{"MicrovoltHugeNegative", Unit::kMicrovolt, -1e300, false},
        // mW: e = (b - 107) / 10 overflows above 4932.07545 (b above 49427.7545) ...
        OverflowBoundCase{"Milliwatt49427", Unit::kMilliwatt, 49427.0, false},
        OverflowBoundCase{"Milliwatt49427Point75", Unit::kMilliwatt, 49427.75, false},
        OverflowBoundCase{"Milliwatt49427Point76", Unit::kMilliwatt, 49427.76, true},
        OverflowBoundCase{"Milliwatt49428", Unit::kMilliwatt, 49428.0, true},
        // ... and where b - 107 is a whole multiple of 10 from -49223 down to -21474836363.
        OverflowBoundCase{"MilliwattMinus49213", Unit::kMilliwatt, -49213.0, false},
        OverflowBoundCase{"MilliwattMinus49223", Unit::kMilliwatt, -49223.0, true},
        OverflowBoundCase{"MilliwattMinus49224", Unit::kMilliwatt, -49224.0, false},
        OverflowBoundCase{"MilliwattMinus49233", Unit::kMilliwatt, -49233.0, true},
        OverflowBoundCase{"MilliwattMinus21474836363", Unit::kMilliwatt, -21474836363.0, true},
        OverflowBoundCase{"MilliwattMinus21474836373", Unit::kMilliwatt, -21474836373.0, false}),
    [](const ::testing::TestParamInfo<OverflowBoundCase>& param_info) {
      return param_info.param.name;
    });
// clang-format on

// --- power of ten --------------------------------------------------------------------------

TEST(PowerOfTen, WholeExponentsAreBuiltBySquaring) {
  // Squares are multiplied in for the set bits of |t|: 4932 = 4 + 64 + 256 + 512 + 4096. The
  // squaring must stop at the highest set bit, because one step past 10^4096 is 10^8192, which
  // overflows although the result itself fits. An exponent of -0 counts as 0 and gives 1.
  const struct {
    long double t;
    long double power;
  } rows[] = {
      {0.0L, 1.0L},
      {-0.0L, 1.0L},
      {1.0L, 10.0L},
      {2.0L, 100.0L},
      {27.0L, 0x6765C793FA10079Dp27L},        // exact
      {-1.0L, 0xCCCCCCCCCCCCCCCDp-67L},       // nearest 0.1
      {-20.0L, 0xBCE5086492111AEBp-130L},     // nearest 1e-20
      {4096.0L, 0xC46052028A209779p13543L},   // the last square taken, no fault
      {4932.0L, 0x6B965954AE3F7B5p16325L},    // the top whole power, no fault
      {-4932.0L, 0x4C248F91E526AFFp-16442L},  // a denormal, no fault
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<double>(row.t));
    const Checked<long double> p = PowerOfTen(row.t);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(SameValue(row.power, p.value));
  }
}

// Whole exponents spread over the range: the product of the rounded squares of 10 for the set
// bits of |t|, lowest bit first, each product rounded to extended, and the rounded reciprocal
// for negative t, worked out in exact rational arithmetic.
// The rows are generated: `python3 tools/generate_sweep_tables.py --write powers` rewrites them.
TEST(PowerOfTen, WholeExponentsOverTheRangeAreTheProductOfTheRoundedSquares) {
  // For t = 6 the bits 2 and 4 give 10^2 x 10^4, which is 0x3D09p6 = 15625 x 64 = 1000000. Up to
  // 10^27 the power fits a 64-bit significand and is exact; above that the roundings build up, so
  // many rows differ from the nearest extended value on purpose.
  const struct {
    long double t;
    long double power;
  } rows[] = {
      {-4586.0L, 0x6393FF8D86535DCFp-15297L},
      {-4329.0L, 0x52E60FEC1D8122CDp-14443L},
      {-3886.0L, 0x3F71CAF483F13099p-12971L},
      {-3638.0L, 0x716CB7EF2790F3BBp-12148L},
      {-3411.0L, 0xEF65EEBE90D19BEFp-11395L},
      {-3332.0L, 0x50C2D47082895DABp-11131L},
      {-3119.0L, 0x3BF96A76F50D22Bp-10419L},
      {-3102.0L, 0xA6764A1EF7724E3Bp-10368L},
      {-2804.0L, 0x27C536B5A4AAE7CDp-9376L},
      {-2645.0L, 0xB50B05A400843D29p-8850L},
      {-2644.0L, 0x389371C34029531Dp-8845L},
      {-2543.0L, 0xA1A9FC5C922963C1p-8511L},
      {-2473.0L, 0xEA3C834DB45C3329p-8279L},
      {-1657.0L, 0xBD61807B9D61F6B9p-5568L},
      {-1615.0L, 0x87DFC58F77027A37p-5428L},
      {-1400.0L, 0x4ED4666D3AD9A0DFp-4713L},
      {-1385.0L, 0x4603CBBE5D42472Fp-4663L},
      {-1191.0L, 0x5FE976F03D2B72B5p-4019L},
      {-1131.0L, 0xEEBEA25702FB5A65p-3821L},
      {-777.0L, 0x745029E988A1BAEBp-2644L},
      {-576.0L, 0xBDF139F0EE5092CBp-1977L},
      {-347.0L, 0x13933CB080A23033p-1213L},
      {-174.0L, 0xFD442E4688BD304Bp-642L},
      {-48.0L, 0xBB127C53B17EC159p-223L},
      {-44.0L, 0xE45C10C42A2B3B05p-210L},
      {-35.0L, 0x1A95A5B7F87A0EF1p-177L},
      {-34.0L, 0x84EC3C97DA624AB5p-176L},
      {-33.0L, 0xA6274BBDD0FADD61p-173L},
      {-27.0L, 0x13CE9A36F23C0FC9p-150L},
      {-9.0L, 0x89705F4136B4A597p-93L},
      {-5.0L, 0xA7C5AC471B478423p-80L},
      {-4.0L, 0x346DC5D63886594Bp-75L},
      {-3.0L, 0x83126E978D4FDF3Bp-73L},
      {0.0L, 0x1p0L},
      {6.0L, 0x3D09p6L},
      {7.0L, 0x1312Dp7L},
      {19.0L, 0x1158E460913Dp19L},
      {21.0L, 0x1B1AE4D6E2EF5p21L},
      {26.0L, 0x14ADF4B7320334B9p26L},
      {28.0L, 0x204FCE5E3E250261p32L},
      {32.0L, 0x4EE2D6D415B85ACFp44L},
      {33.0L, 0x629B8C891B267183p47L},
      {36.0L, 0xC097CE7BC90715B3p56L},
      {38.0L, 0x259DA6542D43623Dp65L},
      {185.0L, 0x2F11996D659C1845p553L},
      {555.0L, 0xCBABA0B4843D984Fp1780L},
      {669.0L, 0xA568BFE924BEC1EBp2159L},
      {856.0L, 0xBE140485BA9D9D0Bp2780L},
      {947.0L, 0x74A392644BD1BAF3p3083L},
      {980.0L, 0x1676BE8DF9DB939p3199L},
      {1435.0L, 0x3E8B72AFC5E27AE1p4705L},
      {1617.0L, 0x5E34710DF9D0F49Dp5309L},
      {1663.0L, 0xA502EA6F1D932F9Bp5461L},
      {1844.0L, 0x636A82AD96D5BD5Bp6063L},
      {1898.0L, 0x81BE7746DEBEC119p6242L},
      {1908.0L, 0x970ABA36E06D651p6279L},
      {2044.0L, 0x81E10F748C479219p6727L},
      {2251.0L, 0xCA453AAAB2FCC5CBp7414L},
      {2435.0L, 0xEE03F099E68601ABp8025L},
      {2897.0L, 0xC57F5EEBAA1D847Dp9560L},
      {2912.0L, 0x2BDA6F7DA3F1A9CBp9612L},
      {3097.0L, 0x8101E41C27CBBF39p10225L},
      {3264.0L, 0xDAC64EE70F466AC7p10779L},
      {3342.0L, 0xEC2BFD5F41062A33p11038L},
      {4220.0L, 0xB9AA515553D63179p13955L},
      {4424.0L, 0x940B83F23A55841p14637L},
      {4492.0L, 0x89484767616CB7EFp14859L},
      {4854.0L, 0xC752FA608D52CF11p16061L},
  };
  for (const auto& row : rows) {
    // These exponents are small whole numbers, so the narrowing to double loses nothing and the
    // trace names the row exactly.
    SCOPED_TRACE(static_cast<double>(row.t));
    const Checked<long double> p = PowerOfTen(row.t);
    ASSERT_TRUE(p.ok());
    // A more accurate power would fail here too: the table fixes the order of the multiplications
    // and the rounding after each one, not just the closeness of the result.
    EXPECT_TRUE(SameValue(row.power, p.value));
  }
}

// 4932.08 lies just past the limit of about 4932.07545. On the negative side the fault belongs to
// whole exponents alone, from -4933 to -2147483647, where the positive power is built first and
// overflows.
TEST(PowerOfTen, OverflowsAboveTheRangeAndForWholeExponentsFromMinus4933Down) {
  const long double faulting[] = {
      4933.0L,       4932.08L, 5000.5L,  1e10L,          2147483647.0L,
      2147483648.0L, -4933.0L, -4934.0L, -2147483647.0L, std::numeric_limits<long double>::max()};
  for (long double t : faulting) {
    SCOPED_TRACE(static_cast<double>(t));
    EXPECT_EQ(PowerOfTen(t).fault, std::optional<Fault>(Fault::kOverflow));
  }
}

// Fractional exponents below the normal range go straight to a small result, with no large power
// in between. That leaves a denormal at -4940.5 and zero at -5000.5, which is below the smallest
// denormal of about 10^-4950.
TEST(PowerOfTen, SmallResultsOtherwiseGiveANumberOrZeroWithoutFault) {
  const struct {
    long double t;
    bool zero;
  } rows[] = {
      {-4933.05L, false},  // a denormal
      {-4940.5L, false},      {-5000.5L, true},
      {-2147483648.0L, true},  // whole, but beyond the squaring range
      {-1e10L, true},         {-std::numeric_limits<long double>::max(), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<double>(row.t));
    const Checked<long double> p = PowerOfTen(row.t);
    ASSERT_TRUE(p.ok());
    EXPECT_FALSE(std::signbit(p.value));
    // min() is the smallest normal value, so passing this means a denormal or zero; the zero
    // column then says which of the two.
    EXPECT_LT(p.value, std::numeric_limits<long double>::min());
    EXPECT_EQ(p.value == 0.0L, row.zero);
  }
}

TEST(PowerOfTen, FractionalExponentsUpToTheTopOfTheRange) {
  const Checked<long double> top = PowerOfTen(4932.07L);
  ASSERT_TRUE(top.ok());
  EXPECT_TRUE(std::isfinite(top.value));
  // 2^16383 is about 10^4931.77, so the result has to lie in the last factor of two below the
  // overflow limit, not merely be finite.
  EXPECT_GT(top.value, 0x1p16383L);
  const Checked<long double> root = PowerOfTen(0.5L);
  ASSERT_TRUE(root.ok());
  // At t = 0.5 the tolerance is 8 x 0.5 + 8 = 12 units of 2^-64.
  EXPECT_TRUE(NearPowerOfTen(0xCA62C1D6D2DA949p-58L, root.value, 0.5L));
}

}  // namespace
}  // namespace rflevel
