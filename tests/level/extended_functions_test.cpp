// The core's own log10 and 2^x on every machine: the model's bits for inputs at the edges of its
// reductions and of the format, which are the x87 instructions' bits for the same inputs (the
// rows were taken from an x86-64 run, where function_agreement compares the two at large).
#include "extended_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "test_support.h"

namespace rflevel::test {
namespace {

// An 80-bit extended value as raw bits. The top bit of sign_exponent is the sign and the other 15
// are the exponent, biased by 16383. The significand carries its integer bit explicitly: {0xBFFE,
// 0x8000000000000000} is -(1.0 x 2^-1) = -0.5.
struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

// The name only labels a failure. The bits of x are what is tested, so a new row needs its input
// in bits as well as its decimal name.
struct FunctionRow {
  const char* name;
  Bits x;
  Bits expected;
};

// Goes straight from bits to fields without passing through long double, so the table tests need
// no skip where long double is narrower than 64 bits.
ExtendedFields FieldsOfBits(const Bits& b) {
  return FieldsFromBits(b.sign_exponent, b.significand);
}

// clang-format off
const FunctionRow kLog10Rows[] = {
    {"the smallest denormal",  {0x0000, 0x0000000000000001}, {0xC00B, 0x9AB38198428FF9D1}},
    {"the smallest normal",    {0x0001, 0x8000000000000000}, {0xC00B, 0x9A1BC98027A81919}},
    {"the largest value",      {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x400B, 0x9A209A84FBCFF799}},
    {"0.5",                    {0x3FFE, 0x8000000000000000}, {0xBFFD, 0x9A209A84FBCFF799}},
    {"1",                      {0x3FFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}},
    {"10^15",                  {0x4030, 0xE35FA931A0000000}, {0x4002, 0xF000000000000001}},
    {"2",                      {0x4000, 0x8000000000000000}, {0x3FFD, 0x9A209A84FBCFF799}},
    {"3",                      {0x4000, 0xC000000000000000}, {0x3FFD, 0xF4493CB27EAFE847}},
    {"1 - 2^-64",              {0x3FFE, 0xFFFFFFFFFFFFFFFF}, {0xBFBD, 0xDE5BD8A937287196}},
    {"1 + 2^-63",              {0x3FFF, 0x8000000000000001}, {0x3FBE, 0xDE5BD8A937287195}},
    {"0.71",                   {0x3FFE, 0xB5C28F5C28F5C28F}, {0xBFFC, 0x984FBB3F37EB333E}},
    {"1.29",                   {0x3FFF, 0xA51EB851EB851EB8}, {0x3FFB, 0xE27CDBA8133A5E48}},
    {"0.7",                    {0x3FFE, 0xB333333333333333}, {0xBFFC, 0x9E9E9E90E6781AD3}},
    {"1.3",                    {0x3FFF, 0xA666666666666666}, {0x3FFB, 0xE95B21DE09279C1B}},
    {"1.99526231496888E-11",   {0x3FDB, 0xAF815026BB5AD800}, {0xC002, 0xAB333333333332E4}},
    {"47067",                  {0x400E, 0xB7DB000000000000}, {0x4001, 0x9586E4CA637A5C58}},
    {"the smallest double",    {0x3BCD, 0x8000000000000000}, {0xC007, 0xA1A732107A1B9F30}},
    {"the largest double",     {0x43FE, 0xFFFFFFFFFFFFF800}, {0x4007, 0x9A209A84FBCFF797}},
    {"50",                     {0x4004, 0xC800000000000000}, {0x3FFF, 0xD977D95EC10C021B}},
    {"1e-20",                  {0x3FBC, 0xBCE5086492111AEB}, {0xC003, 0xA000000000000000}},
};

// Arguments stay within -0.5 to 0.5. The tiny ones give exactly 1: 2^-65 adds about 0.69 x 2^-65,
// far under half the 2^-63 step above 1, and -2^-65 takes off the same amount, still under half
// the 2^-64 step below 1.
const FunctionRow kExp2Rows[] = {
    {"0.5",                    {0x3FFE, 0x8000000000000000}, {0x3FFF, 0xB504F333F9DE6484}},
    {"-0.5",                   {0xBFFE, 0x8000000000000000}, {0x3FFE, 0xB504F333F9DE6484}},
    {"2^-66",                  {0x3FBD, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    {"2^-65",                  {0x3FBE, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    {"-2^-65",                 {0xBFBE, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    {"0.1",                    {0x3FFB, 0xCCCCCCCCCCCCCCCD}, {0x3FFF, 0x892FDF7128332131}},
    {"-0.3",                   {0xBFFD, 0x999999999999999A}, {0x3FFE, 0xCFEFC5E67299EB90}},
    {"1e-10",                  {0x3FDD, 0xDBE6FECEBDEDD5BF}, {0x3FFF, 0x80000000261B2DE8}},
    {"-2^-8",                  {0xBFF7, 0x8000000000000000}, {0x3FFE, 0xFF4ECB59511EC8A5}},
    {"0.25",                   {0x3FFD, 0x8000000000000000}, {0x3FFF, 0x9837F0518DB8A96F}},
};
// clang-format on

TEST(ExtendedFunctions, Log10ModelGivesTheX87BitsAtTheEdgesOfItsSteps) {
  // The bits must match exactly, even where they are not the nearest value: the row for 10^15
  // expects a significand ending in 1, one unit above 15.
  for (const FunctionRow& row : kLog10Rows) {
    EXPECT_TRUE(SameFields(FieldsOfBits(row.expected), Log10Model(FieldsOfBits(row.x))))
        << row.name;
  }
}

TEST(ExtendedFunctions, Exp2ModelGivesTheX87BitsAtTheEdgesOfItsSteps) {
  for (const FunctionRow& row : kExp2Rows) {
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
    EXPECT_TRUE(SameFields(FieldsOfBits(row.expected), Exp2Model(FieldsOfBits(row.x)))) << row.name;
  }
}

TEST(ExtendedFunctions, TheWrappersAnswerZeroNegativeAndInfiniteArguments) {
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(-kInfinity, Log10Extended(0.0L));
  EXPECT_EQ(kInfinity, Log10Extended(kInfinity));
  // A NaN compares unequal even to itself, so EXPECT_EQ could not check this result.
  EXPECT_TRUE(std::isnan(Log10Extended(-1.0L)));
  EXPECT_TRUE(SameValue(1.0L, Exp2Extended(0.0L)));
  // The same result as the 0.5 row of kExp2Rows: 0xB504F333F9DE6484 divided by 2^63 is
  // 0x1.6A09E667F3BCC908.
  EXPECT_TRUE(SameValue(0x1.6A09E667F3BCC908p0L, Exp2Extended(0.5L)));
}

TEST(ExtendedFunctions, Ln10IsTheLibrarysLn10WhereLongDoubleHoldsIt) {
  // A 53-bit long double cannot hold the 64-bit significand being compared. A wider one still runs
  // the test, its logarithm going through AsExtended before the fields are taken.
  if (std::numeric_limits<long double>::digits < 64) GTEST_SKIP() << "long double is narrower";
  EXPECT_TRUE(SameFields(kLn10Fields, FieldsOf(AsExtended(std::log(10.0L)))));
}

}  // namespace
}  // namespace rflevel::test
