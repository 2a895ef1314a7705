// The one reading of a field's text: its verdict for every kind of text, in a logarithmic and
// a linear unit, with either separator, and the level that comes with it.
#include "rflevel/field_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "rflevel/decimal_separator.h"
#include "test_support.h"

namespace rflevel {
namespace {

using test::SeparatorGuard;
using V = FieldVerdict;

constexpr UnitScale kLog = UnitScale::kLogarithmic;
constexpr UnitScale kLin = UnitScale::kLinear;

const char* Name(FieldVerdict v) {
  switch (v) {
    case V::kEmpty:
      return "kEmpty";
    case V::kLoneMinus:
      return "kLoneMinus";
    case V::kNotANumber:
      return "kNotANumber";
    case V::kOutOfRange:
      return "kOutOfRange";
    case V::kZeroInLinearUnit:
      return "kZeroInLinearUnit";
    case V::kBelowZeroInLinearUnit:
      return "kBelowZeroInLinearUnit";
    case V::kLevel:
      return "kLevel";
  }
  return "?";
}

struct Row {
  std::string text;
  UnitScale scale;
  FieldVerdict verdict;
  double level;  // with its sign: -0 is told from 0
};

void ExpectReading(const Row& row, char separator) {
  SCOPED_TRACE(testing::Message() << "'" << row.text << "' "
                                  << (row.scale == kLin ? "linear" : "logarithmic") << " with '"
                                  << separator << "'");
  const FieldReading reading = ReadFieldText(row.text, row.scale, separator);
  EXPECT_STREQ(Name(row.verdict), Name(reading.verdict));
  EXPECT_EQ(row.level, reading.level);
  EXPECT_EQ(std::signbit(row.level), std::signbit(reading.level));
}

const std::string kLongMantissa = "1." + std::string(4933, '0');  // 1 whose digits overflow

TEST(ReadFieldText, GivesEachKindOfTextItsVerdict) {
  const Row rows[] = {
      {"", kLog, V::kEmpty, 0.0},
      {"", kLin, V::kEmpty, 0.0},
      {"-", kLog, V::kLoneMinus, 0.0},
      {"-", kLin, V::kLoneMinus, 0.0},
      // Not written as a number, whatever the unit.
      {" ", kLog, V::kNotANumber, 0.0},
      {"+", kLog, V::kNotANumber, 0.0},
      {"--1", kLog, V::kNotANumber, 0.0},
      {"1-", kLin, V::kNotANumber, 0.0},
      {"e5", kLog, V::kNotANumber, 0.0},
      {"1,5", kLog, V::kNotANumber, 0.0},
      {"abc", kLin, V::kNotANumber, 0.0},
      {"inf", kLog, V::kNotANumber, 0.0},
      {"nan", kLin, V::kNotANumber, 0.0},
      {"\t12", kLog, V::kNotANumber, 0.0},
      {"12\t", kLog, V::kNotANumber, 0.0},
      {"1 e5", kLog, V::kNotANumber, 0.0},
      {"- 1", kLog, V::kNotANumber, 0.0},
      {"1e5000x", kLog, V::kNotANumber, 0.0},  // a long exponent, then no number
      {"0x10", kLog, V::kNotANumber, 0.0},
      {std::string("\0", 1), kLog, V::kNotANumber, 0.0},
      {std::string("-\0", 2), kLog, V::kNotANumber, 0.0},
      // Numbers beyond the levels a field takes.
      {"1e4933", kLog, V::kOutOfRange, 0.0},
      {"1e05000", kLog, V::kOutOfRange, 0.0},
      {"1e50000000000000000000", kLin, V::kOutOfRange, 0.0},
      {"1e0500", kLog, V::kOutOfRange, 0.0},  // readable in extended, infinite in double
      {"1e309", kLog, V::kOutOfRange, 0.0},
      {"-1e309", kLin, V::kOutOfRange, 0.0},
      {"1.7976931348623159e308", kLog, V::kOutOfRange, 0.0},
      {kLongMantissa, kLog, V::kOutOfRange, 0.0},
      {" -1e4933 ", kLog, V::kOutOfRange, 0.0},
      // Zeros: a level in a logarithmic unit, taken and handed to nobody in a linear one.
      {"0", kLog, V::kLevel, 0.0},
      {"-0", kLog, V::kLevel, -0.0},
      {".", kLog, V::kLevel, 0.0},
      {"-.", kLog, V::kLevel, -0.0},
      {"1e-4999", kLog, V::kLevel, 0.0},
      {"0", kLin, V::kZeroInLinearUnit, 0.0},
      {"-0", kLin, V::kZeroInLinearUnit, -0.0},
      {".", kLin, V::kZeroInLinearUnit, 0.0},
      {"-.", kLin, V::kZeroInLinearUnit, -0.0},
      {"0e5", kLin, V::kZeroInLinearUnit, 0.0},
      {"1e-400", kLin, V::kZeroInLinearUnit, 0.0},  // below the double range
      {"1e-4999", kLin, V::kZeroInLinearUnit, 0.0},
      // Below zero: a level in a logarithmic unit, the fault's level in a linear one.
      {"-1", kLog, V::kLevel, -1.0},
      {"-1", kLin, V::kBelowZeroInLinearUnit, -1.0},
      {"-.5", kLin, V::kBelowZeroInLinearUnit, -0.5},
      {"-1e-300", kLin, V::kBelowZeroInLinearUnit, -1e-300},
      // Levels.
      {"-30", kLog, V::kLevel, -30.0},
      {" 12 ", kLog, V::kLevel, 12.0},
      {"+7", kLin, V::kLevel, 7.0},
      {"1e", kLog, V::kLevel, 1.0},
      {"1e-", kLog, V::kLevel, 1.0},
      {"1e00000005", kLog, V::kLevel, 100000.0},
      {"1.5", kLin, V::kLevel, 1.5},
      {"1e308", kLin, V::kLevel, 1e308},
      {"4294967295", kLog, V::kLevel, 4294967295.0},
      {std::string("12\0x", 4), kLog, V::kLevel, 12.0},  // the reading stops at a byte 0
  };
  for (const Row& row : rows) ExpectReading(row, '.');
}

TEST(ReadFieldText, ReadsWithTheSeparatorGiven) {
  const Row rows[] = {
      {"1,5", kLog, V::kLevel, 1.5},
      {",", kLin, V::kZeroInLinearUnit, 0.0},
      {"-1,5", kLin, V::kBelowZeroInLinearUnit, -1.5},
      {"1,000", kLog, V::kLevel, 1.0},
      {"1.5", kLog, V::kNotANumber, 0.0},
      {"1,5e4933", kLog, V::kOutOfRange, 0.0},
      {"1,5e05000", kLog, V::kOutOfRange, 0.0},
      {"1.5e05000", kLog, V::kNotANumber, 0.0},
  };
  for (const Row& row : rows) ExpectReading(row, ',');
}

TEST(ReadFieldText, WithoutASeparatorReadsWithTheCurrentOne) {
  SeparatorGuard guard(',');
  EXPECT_EQ(ReadFieldText("1,5", kLog).verdict, V::kLevel);
  EXPECT_EQ(ReadFieldText("1,5", kLog).level, 1.5);
  EXPECT_EQ(ReadFieldText("1.5", kLog).verdict, V::kNotANumber);
  SetDecimalSeparator('.');
  EXPECT_EQ(ReadFieldText("1.5", kLog).verdict, V::kLevel);
}

}  // namespace
}  // namespace rflevel
