// The arithmetic behind reading, display and scaling, one operation at a time: the plain
// statement in extended_arithmetic.h against the x87 unit's own multiplication, division and
// rounding to a whole number (where long double is that format), and the short integer
// primitives of exact_scaling.h against both. Operands are random significands of every
// exponent, with the carries, ties and denormal results the roundings have to get right.
#include "exact_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "extended_arithmetic.h"
#include "extended_format.h"
#include "power_table.h"
#include "rflevel/floating_point.h"
#include "test_support.h"
#include "x87_registers.h"

namespace rflevel::test {
namespace {

ExtendedFields RandomFields(std::mt19937_64& random, int low_biased, int high_biased) {
  std::uniform_int_distribution<int> biased(low_biased, high_biased);
  return {random() | kIntegerBit, static_cast<unsigned>(biased(random)), (random() & 1) != 0};
}

// A significand that makes the product or quotient land on or next to a tie now and then.
ExtendedFields Tricky(std::mt19937_64& random, int biased) {
  static constexpr std::uint64_t kShapes[] = {
      kIntegerBit,        kIntegerBit | 1,    ~std::uint64_t{0}, 0xC000000000000000,
      0xA000000000000000, 0xCCCCCCCCCCCCCCCD, 0xFFFFFFFF00000000};
  return {kShapes[random() % std::size(kShapes)] ^ (random() & 3), static_cast<unsigned>(biased),
          false};
}

Significand SignificandOf(const ExtendedFields& f) {
  return {f.significand, static_cast<int>(f.biased_exponent) - kExtendedBias - 63};
}

// --- the plain arithmetic against the processor's -------------------------------------------

// One x87 instruction each: long double arithmetic where it is the x87 format (the tests that
// use it are skipped elsewhere), under the settings the tests run with (the x87 default word:
// 64-bit precision, to nearest, everything masked). The operands go through volatile objects,
// so that nothing is worked out at compile time.
ExtendedFields X87(char op, const ExtendedFields& a, const ExtendedFields& b) {
  volatile long double x = FromFields(a);
  volatile long double y = FromFields(b);
  long double r = 0.0L;
  if (op == '*') r = x * y;
  if (op == '/') r = x / y;
  if (op == '+') r = x + y;
  if (op == 'r') r = std::rint(x);  // frndint: to nearest, ties to even
  return FieldsOf(r);
}

TEST(ExtendedArithmetic, EachOperationIsTheX87Instruction) {
  if (!kExtendedIsX87) GTEST_SKIP() << "no x87 arithmetic on this machine";
  std::mt19937_64 random(16445);
  for (int i = 0; i < 200000; ++i) {
    // Over the whole range (overflows and denormal results included), and near the middle.
    const bool wide = i % 2 == 0;
    const ExtendedFields a =
        wide ? RandomFields(random, 1, 32766) : RandomFields(random, 16300, 16460);
    ExtendedFields b = wide ? RandomFields(random, 1, 32766) : RandomFields(random, 16300, 16460);
    if (i % 5 == 0) b = Tricky(random, static_cast<int>(b.biased_exponent));
    ASSERT_TRUE(SameFields(X87('*', a, b), Multiply(a, b)));
    ASSERT_TRUE(SameFields(X87('/', a, b), Divide(a, b)));
    ExtendedFields same_sign = b;
    same_sign.negative = a.negative;
    ASSERT_TRUE(SameFields(X87('+', a, same_sign), Add(a, same_sign)));
    ASSERT_TRUE(SameFields(X87('r', a, a), RoundToWhole(a)));
  }
}

TEST(ExtendedArithmetic, DenormalOperandsAndResultsAreTheX87Ones) {
  if (!kExtendedIsX87) GTEST_SKIP() << "no x87 arithmetic on this machine";
  std::mt19937_64 random(1);
  for (int i = 0; i < 100000; ++i) {
    const ExtendedFields denormal{random() >> (random() % 64), 0, (random() & 1) != 0};
    const ExtendedFields b = RandomFields(random, 16383 - 70, 16383 + 70);
    ASSERT_TRUE(SameFields(X87('*', denormal, b), Multiply(denormal, b)));
    ASSERT_TRUE(SameFields(X87('/', denormal, b), Divide(denormal, b)));
    const ExtendedFields small = RandomFields(random, 1, 70);
    ASSERT_TRUE(SameFields(X87('/', small, b), Divide(small, b)));
    ASSERT_TRUE(SameFields(X87('*', small, b), Multiply(small, b)));
  }
}

TEST(ExtendedArithmetic, WorkedExamples) {
  const auto f = [](long double v) { return FieldsOf(v); };
  EXPECT_TRUE(SameFields(f(4.5L), Multiply(f(1.5L), f(3.0L))));
  EXPECT_TRUE(SameFields(f(0xCCCCCCCCCCCCCCCDp-67L), Divide(f(1.0L), f(10.0L))));
  EXPECT_TRUE(SameFields(kExtendedInfinity, Multiply(f(0x1p16383L), f(2.0L))));
  EXPECT_TRUE(SameFields({kIntegerBit >> 10, 0, false}, Divide(f(0x1p-16382L), f(0x1p10L))));
  EXPECT_TRUE(SameFields(f(2.0L), RoundToWhole(f(2.5L))));
  EXPECT_TRUE(SameFields(f(-0.0L), RoundToWhole(f(-0.5L))));
  EXPECT_TRUE(SameFields(f(4.0L), RoundToWhole(f(3.5L))));
  EXPECT_TRUE(SameFields(f(0x8EB39714297EFB27p1930L), ScaleStepByStep(f(1.0L), 600)));
  EXPECT_TRUE(SameFields(f(0x3p-16445L), ScaleStepByStep(f(1.0L), -4950)));  // a denormal
  // 2^64 + 1 and 2^64 + 3 need 65 bits: the ties round to the even neighbour.
  EXPECT_TRUE(SameFields(f(0x1p64L), Add(f(0x1p64L), f(1.0L))));
  EXPECT_TRUE(SameFields(f(0x10000000000000004p0L), Add(f(0x1p64L), f(3.0L))));  // a tie too
}

// --- the integer primitives against the plain arithmetic and the processor ------------------

// Operands and results as the fast paths have them: normalised and well inside the range.
TEST(ExactScaling, ProductsAndQuotientsAreThePlainOnes) {
  std::mt19937_64 random(27);
  for (int i = 0; i < 300000; ++i) {
    ExtendedFields a = RandomFields(random, 16383 - 8000, 16383 + 8000);
    ExtendedFields b =
        i % 4 == 0 ? Tricky(random, 16383) : RandomFields(random, 16383 - 8000, 16383 + 8000);
    a.negative = b.negative = false;
    const Significand x = SignificandOf(a);
    const Significand t = SignificandOf(b);
    ASSERT_TRUE(SameFields(Multiply(a, b), FieldsOfSignificand(ProductInWords(x, t), false)));
    ASSERT_TRUE(
        SameFields(Divide(a, b), FieldsOfSignificand(QuotientInWords(x, DivisorOf(t)), false)));
    if (!kExtendedIsX87) continue;
    ASSERT_TRUE(SameFields(X87('*', a, b), FieldsOfSignificand(ProductInWords(x, t), false)));
    ASSERT_TRUE(
        SameFields(X87('/', a, b), FieldsOfSignificand(QuotientInWords(x, DivisorOf(t)), false)));
  }
}

// The display's working form: a product below 2^64 rounded to extended, then to a whole number.
TEST(ExactScaling, WholeOfProductIsThePlainProductRoundedToAWholeNumber) {
  std::mt19937_64 random(18);
  for (int i = 0; i < 200000; ++i) {
    const Significand x{random() | kIntegerBit, -63 - static_cast<int>(random() % 8)};
    const Significand t = kSmallPowers[random() % 19];  // the product stays below 2^64
    const ExtendedFields plain =
        RoundToWhole(Multiply(FieldsOfSignificand(x, false), FieldsOfSignificand(t, false)));
    ASSERT_EQ(WholeOf(plain), WholeOfProduct(x, t)) << x.bits << " " << t.bits;
    if (!kExtendedIsX87) continue;
    const ExtendedFields product =
        X87('*', FieldsOfSignificand(x, false), FieldsOfSignificand(t, false));
    ASSERT_EQ(WholeOf(X87('r', product, product)), WholeOfProduct(x, t));
  }
}

TEST(ExactScaling, RoundedProductWordsKeepsTheHighWordAndRoundsOnTheLow) {
  // 2^63 x 2^63 = 2^126: shifted up by z = 1, exact.
  const RoundedWords exact = RoundedProductWords(kIntegerBit, kIntegerBit);
  EXPECT_EQ(exact.kept, kIntegerBit);
  EXPECT_EQ(exact.z, 1);
  EXPECT_FALSE(exact.wrapped);
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1: z = 0, the high word 2^64 - 2 kept, the 1 dropped.
  const RoundedWords high = RoundedProductWords(~std::uint64_t{0}, ~std::uint64_t{0});
  EXPECT_EQ(high.kept, ~std::uint64_t{1});
  EXPECT_EQ(high.z, 0);
  // (2^63 + 1)^2 = (2^63 + 2) 2^63 + 1: below the half, down.
  const RoundedWords down = RoundedProductWords(kIntegerBit | 1, kIntegerBit | 1);
  EXPECT_EQ(down.kept, kIntegerBit | 2);
  EXPECT_EQ(down.z, 1);
  // (2^63 + 1) 3 2^62 = (3 2^62 + 1.5) 2^63: a half dropped from an odd word, so up.
  const RoundedWords tie = RoundedProductWords(kIntegerBit | 1, 0xC000000000000000);
  EXPECT_EQ(tie.kept, 0xC000000000000002u);
  EXPECT_EQ(tie.z, 1);
}

TEST(ExactScaling, WholeOfProductAndNearestWholeRoundTiesToEven) {
  const Significand three{0xC000000000000000, -62};                             // 3
  EXPECT_EQ(WholeOfProduct({0xF780000000000000, -56}, kSmallPowers[0]), 248u);  // 247.5 -> 248
  EXPECT_EQ(WholeOfProduct({0xF480000000000000, -56}, kSmallPowers[0]), 244u);  // 244.5 -> 244
  EXPECT_EQ(WholeOfProduct({0xAAAAAAAAAAAAAAAB, -65}, three), 1u);  // 1.0000000000000000000271
  EXPECT_EQ(NearestWhole({kIntegerBit, -64}), 0u);                  // 0.5
  EXPECT_EQ(NearestWhole({kIntegerBit | 1, -64}), 1u);
  EXPECT_EQ(NearestWhole({kIntegerBit, -127}), 0u);
  EXPECT_EQ(NearestWhole({kIntegerBit, 0}), kIntegerBit);
}

TEST(ExactScaling, ScaledExactlyIsOneRoundingOfTheExactValue) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t w = random() >> (random() % 64) | 1;
    const int n = static_cast<int>(random() % (2 * kMaxExactScale + 1)) - kMaxExactScale;
    const ExtendedFields exact = ExtendedOf(w);  // a whole number below 2^64: exact
    // 10^|n| is exact too, so the plain operation is the one rounding of the exact value.
    const ExtendedFields power =
        FieldsOfSignificand(kSmallPowers[static_cast<std::size_t>(n < 0 ? -n : n)], false);
    const ExtendedFields plain = n >= 0 ? Multiply(exact, power) : Divide(exact, power);
    ASSERT_TRUE(SameFields(plain, FieldsOfSignificand(ScaledExactly(w, n), false)))
        << w << " " << n;
  }
  EXPECT_TRUE(SameFields(FieldsOf(1.5L), FieldsOfSignificand(ScaledExactly(15, -1), false)));
}

// The table's entries are the nearest extended values to their powers of ten, as the compiler
// rounds decimal literals where long double is the x87 format.
TEST(PowerTable, EntriesAreTheNearestExtendedValues) {
  if (!kExtendedIsX87) GTEST_SKIP() << "long double literals are not extended values here";
  const auto check = [](const Significand& s, long double literal) {
    EXPECT_TRUE(SameFields(FieldsOf(literal), FieldsOfSignificand(s, false)));
  };
  check(kSmallPowers[0], 1e0L);
  check(kSmallPowers[27], 1e27L);
  check(kSmallPowers[28], 1e28L);
  check(kSmallPowers[31], 1e31L);
  check(kThirtyTwos[1], 1e32L);
  check(kThirtyTwos[10], 1e320L);
  check(kThirtyTwos[15], 1e480L);
  check(kFiveTwelves[1], 1e512L);
  check(kFiveTwelves[5], 1e2560L);
  check(kFiveTwelves[9], 1e4608L);
}

}  // namespace
}  // namespace rflevel::test
