// The other units of RF work and the relations of an impedance.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "level_internal.h"
#include "test_support.h"

namespace rflevel {
namespace {

using test::SameValue;

// Pins the sixteen RF units and the two-sided scale they share. LevelOf turns a level in some unit
// into decibels plus a flag for its side, dBuV for voltages and dBm for powers, or into a fault
// when a linear level has no logarithm. LevelIn carries that pair to the wanted unit, and the
// impedance's offset enters only when the two units lie on different sides. Results are compared
// bit for bit, except where the impedance makes the offset irrational and a small tolerance is
// needed.
TEST(RfUnitNames, StartWithTheWindowsSixThenTheOthersWithTheirAsciiSpellings) {
  // clang-format off
  const struct { RfUnit unit; std::string_view name, ascii; bool linear; } cases[] = {
      {RfUnit::kDbMicrovolt, "dB\xCE\xBCV", "dBuV", false},
      {RfUnit::kDbMillivolt, "dBmV", "dBmV", false},
      {RfUnit::kDbm, "dBm", "dBm", false},
      {RfUnit::kDbw, "dBW", "dBW", false},
      {RfUnit::kMicrovolt, "\xCE\xBCV", "uV", true},
      {RfUnit::kMilliwatt, "mW", "mW", true},
      {RfUnit::kVolt, "V", "V", true},
      {RfUnit::kMillivolt, "mV", "mV", true},
      {RfUnit::kNanovolt, "nV", "nV", true},
      {RfUnit::kDbVolt, "dBV", "dBV", false},
      {RfUnit::kWatt, "W", "W", true},
      {RfUnit::kMicrowatt, "\xCE\xBCW", "uW", true},
      {RfUnit::kNanowatt, "nW", "nW", true},
      {RfUnit::kPicowatt, "pW", "pW", true},
      {RfUnit::kDbMicrowatt, "dB\xCE\xBCW", "dBuW", false},
      {RfUnit::kDbPicowatt, "dBpW", "dBpW", false},
  };
  // clang-format on
  ASSERT_EQ(std::size(cases), kRfUnitCount);
  // The size check above has to be fatal: this loop indexes the table up to kRfUnitCount, so a
  // shorter table would be read past its end.
  for (std::size_t i = 0; i < kRfUnitCount; ++i) {
    const RfUnit u = cases[i].unit;
    EXPECT_EQ(kRfUnits[i], u);
    EXPECT_EQ(RfUnitName(u), cases[i].name);
    EXPECT_EQ(AsciiRfUnitName(u), cases[i].ascii);
    EXPECT_EQ(IsLinear(u), cases[i].linear) << cases[i].ascii;
    // Both spellings must lead back to the same unit. For the names that are plain ASCII already,
    // the two checks coincide.
    EXPECT_EQ(ParseRfUnitName(cases[i].name), u);
    EXPECT_EQ(ParseRfUnitName(cases[i].ascii), u);
    // The RF units begin with the window's units in the window's order, so one index serves both
    // lists. WindowUnit and AsRfUnit must undo each other there, and the units after them have no
    // window counterpart.
    if (i < kUnitCount) {
      EXPECT_EQ(WindowUnit(u), kUnits[i]);
      EXPECT_EQ(AsRfUnit(kUnits[i]), u);
      EXPECT_EQ(RfUnitName(u), UnitName(kUnits[i]));
      EXPECT_EQ(AsciiRfUnitName(u), AsciiUnitName(kUnits[i]));
    } else {
      EXPECT_FALSE(WindowUnit(u).has_value()) << cases[i].ascii;
    }
  }
  // Case is significant: "w" is not "W", and "dBUW" is not "dBuW".
  EXPECT_FALSE(ParseRfUnitName("w").has_value());
  EXPECT_FALSE(ParseRfUnitName("dBUW").has_value());
  EXPECT_FALSE(ParseRfUnitName("\xC2\xB5W").has_value());  // the micro sign is the CLI's to fold
}

TEST(RfLevel, AtTheWindowsOffsetTheSixUnitsAreTheWindowsRelations) {
  // Whole and half levels, where the window's one step (b - 137) and the two steps here
  // ((b - 107) - 30) are both exact.
  for (const double b : {0.0, 77.0, 107.0, 137.0, -30.5, 4942.0, -9866.0, 123.25}) {
    const GivenLevel level = LevelOf(RfUnit::kDbMicrovolt, b);
    ASSERT_FALSE(level.fault);
    for (Unit u : kUnits) {
      // With b = 137 the dBW result is (137 - 107) - 30 = 0 here and 137 - 137 = 0 in
      // FromReference. For uV and mW both routes must reach the same exponent of ten, or the exact
      // comparison fails.
      const LevelInUnit ours = LevelIn(AsRfUnit(u), level.level, kWindowImpedance);
      const Checked<long double> window = FromReference(u, b);
      ASSERT_TRUE(!ours.fault && window.ok()) << b;
      EXPECT_TRUE(SameValue(window.value, ours.value)) << b << " " << AsciiUnitName(u);
    }
  }
}

// Each row gives a whole exponent of ten, with 20 dB per decade for voltages and 10 for powers: 0
// dBuV is 60 dB above 1 nV, so 60 / 20 = 3 and the value is 1000 nV.
TEST(RfLevel, WholeLevelsGiveExactPowersOfTenInEveryLinearUnit) {
  // clang-format off
  const struct { RfUnit given; double level; RfUnit wanted; long double value; } cases[] = {
      {RfUnit::kDbMicrovolt, 120, RfUnit::kVolt, 1.0L},
      {RfUnit::kDbMicrovolt, 120, RfUnit::kMillivolt, 1000.0L},
      {RfUnit::kDbMicrovolt, 0, RfUnit::kNanovolt, 1000.0L},
      {RfUnit::kDbVolt, 0, RfUnit::kMicrovolt, 1e6L},
      {RfUnit::kDbm, 30, RfUnit::kWatt, 1.0L},
      {RfUnit::kDbm, -30, RfUnit::kMicrowatt, 1.0L},
      {RfUnit::kDbm, -60, RfUnit::kNanowatt, 1.0L},
      {RfUnit::kDbm, -90, RfUnit::kPicowatt, 1.0L},
      {RfUnit::kDbPicowatt, 0, RfUnit::kPicowatt, 1.0L},
      {RfUnit::kDbMicrowatt, 30, RfUnit::kMilliwatt, 1.0L},
      {RfUnit::kDbw, 0, RfUnit::kMilliwatt, 1000.0L},
  };
  // clang-format on
  for (const auto& c : cases) {
    const GivenLevel level = LevelOf(c.given, c.level);
    ASSERT_FALSE(level.fault);
    // Given and wanted units share a side in every row, so the impedance passed here has no effect
    // on the result.
    const LevelInUnit value = LevelIn(c.wanted, level.level, kWindowImpedance);
    ASSERT_FALSE(value.fault);
    EXPECT_TRUE(SameValue(c.value, value.value))
        << c.level << " " << AsciiRfUnitName(c.given) << " in " << AsciiRfUnitName(c.wanted);
  }
}

// The logarithm is shifted to the reference of its side: 1000 nV is 60 dB above 1 nV, less 60
// gives 0 dBuV; 1000 uW is 30 dB above 1 uW, less 30 gives 0 dBm.
TEST(RfLevel, LinearLevelsComeBackThroughTheirLogarithm) {
  // clang-format off
  const struct { RfUnit unit; double level; long double db; bool power; } cases[] = {
      {RfUnit::kVolt, 1, 120.0L, false},
      {RfUnit::kMillivolt, 1, 60.0L, false},
      {RfUnit::kNanovolt, 1000, 0.0L, false},
      {RfUnit::kWatt, 1, 30.0L, true},
      {RfUnit::kMicrowatt, 1000, 0.0L, true},
      {RfUnit::kPicowatt, 1, -90.0L, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    const GivenLevel level = LevelOf(c.unit, c.level);
    ASSERT_FALSE(level.fault);
    EXPECT_EQ(level.level.power, c.power);
    EXPECT_TRUE(SameValue(c.db, level.level.db)) << AsciiRfUnitName(c.unit);
  }
}

TEST(RfLevel, LinearUnitsFaultForZeroAndNegativeLevelsAsTheWindowsDo) {
  for (RfUnit u : kRfUnits) {
    if (!IsLinear(u)) {
      // A decibel level only receives a constant shift, so even -1e300 is accepted.
      EXPECT_FALSE(LevelOf(u, -1e300).fault) << AsciiRfUnitName(u);
      continue;
    }
    EXPECT_EQ(LevelOf(u, 0.0).fault, Fault::kDivisionByZero) << AsciiRfUnitName(u);
    // Negative zero has its sign bit set but equals zero, so it must give the fault of zero and
    // not the one of negative levels.
    EXPECT_EQ(LevelOf(u, -0.0).fault, Fault::kDivisionByZero) << AsciiRfUnitName(u);
    EXPECT_EQ(LevelOf(u, -1.0).fault, Fault::kInvalidOperation) << AsciiRfUnitName(u);
  }
}

TEST(RfLevel, APowerOfTenBeyondTheExtendedRangeOverflows) {
  const GivenLevel level = LevelOf(RfUnit::kDbm, 49320.0);  // about 1e4932 mW
  ASSERT_FALSE(level.fault);
  EXPECT_FALSE(LevelIn(RfUnit::kWatt, level.level, kWindowImpedance).fault);
  // The level stands for 10^4932 mW. In watts the exponent drops to 4929 and fits; in picowatts it
  // rises to (49320 + 90) / 10 = 4941, past the top of the extended range. In dBpW the same level
  // is just the number 49410.
  EXPECT_EQ(LevelIn(RfUnit::kPicowatt, level.level, kWindowImpedance).fault, Fault::kOverflow);
  EXPECT_FALSE(LevelIn(RfUnit::kDbPicowatt, level.level, kWindowImpedance).fault);
}

TEST(Impedance, IsTheExactRelationOfTheResistance) {
  // 90 + 10 log10(R): 50 ohms is 106.98970004336018804786..., not the window's 107.
  EXPECT_NEAR(static_cast<double>(ImpedanceOf(50).offset), 106.98970004336019, 1e-13);
  EXPECT_NEAR(static_cast<double>(ImpedanceOf(75).offset), 108.75061263391700, 1e-13);
  EXPECT_NEAR(static_cast<double>(ImpedanceOf(600).offset), 117.78151250383644, 1e-13);
  // 1000 and 1 have whole logarithms, so 90 + 30 and 90 + 0 must come out exactly, without the
  // tolerance used above.
  EXPECT_TRUE(SameValue(120.0L, ImpedanceOf(1000).offset));
  EXPECT_TRUE(SameValue(90.0L, ImpedanceOf(1).offset));
}

TEST(Impedance, RelatesTheVoltageAndPowerSides) {
  // 0 dBm on 50 ohms is sqrt(1 mW x 50 ohms) = 0.2236 V; on 75 ohms, 0.2739 V.
  const RfLevel zero_dbm = LevelOf(RfUnit::kDbm, 0.0).level;
  EXPECT_NEAR(static_cast<double>(LevelIn(RfUnit::kVolt, zero_dbm, ImpedanceOf(50)).value),
              0.22360679774997897, 1e-16);
  EXPECT_NEAR(static_cast<double>(LevelIn(RfUnit::kVolt, zero_dbm, ImpedanceOf(75)).value),
              0.27386127875258306, 1e-16);
  // And back: 1 V on 600 ohms is 1/600 W.
  const RfLevel one_volt = LevelOf(RfUnit::kVolt, 1.0).level;
  // 1 V is 120 dBuV; less the offset 117.7815 it is 2.2185 dBm, which is 1.6667 mW.
  EXPECT_NEAR(static_cast<double>(LevelIn(RfUnit::kWatt, one_volt, ImpedanceOf(600)).value),
              1.0 / 600.0, 1e-18);
  // A level on its own side does not pass through the impedance at all.
  EXPECT_TRUE(SameValue(-30.0L, LevelIn(RfUnit::kDbw, zero_dbm, ImpedanceOf(75)).value));
}

}  // namespace
}  // namespace rflevel
