// How often the core's own log10 and 2^x (Log10Model, Exp2Model) give the bits of the x87
// sequences that the program uses where long double is the x87 format (log10l: fldlg2 with
// fyl2x or fyl2xp1; exp2l: f2xm1 and + 1), on a million seeded inputs of each kind. Each
// figure is printed, and each case fails when its agreement falls below what the model reaches
// (docs/precision.md). Elsewhere there is no instruction to compare with, and the cases skip.
//
// The figures are those of AMD's x87 unit, which the model was measured on. Another maker's
// unit may round differently inside fyl2x and f2xm1, so on it the figures are printed and only
// a model gone wrong fails: fewer than 90 % the same, or more than one in a thousand further
// apart than one unit of the last bit.
//
// A program of its own, left out of the memcheck run (valgrind carries out x87 arithmetic with
// a 53-bit significand, so there would be nothing to compare with there either).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

#include <cstring>
#endif

#include "extended_functions.h"
#include "rflevel/number_reading.h"
#include "test_support.h"

namespace rflevel::test {
namespace {

constexpr int kSamples = 1000000;

// Whether this processor is of the maker whose x87 unit the figures below were measured on.
bool MeasuredMaker() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return false;
  char vendor[13] = {};
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  return std::strcmp(vendor, "AuthenticAMD") == 0;
#else
  return false;
#endif
}

// The agreement a case holds: what the model reaches on the measured maker's unit, and on any
// other only what rules out a model gone wrong.
double Floor(double measured) { return MeasuredMaker() ? measured : 90.0; }

bool Same(const ExtendedFields& a, const ExtendedFields& b) {
  return a.significand == b.significand && a.biased_exponent == b.biased_exponent &&
         a.negative == b.negative;
}

// A text of 15 significant digits, d.dddddddddddddd, with a decimal exponent in [low, high].
std::string FifteenDigitText(std::mt19937_64& random, int low, int high) {
  std::uniform_int_distribution<std::uint64_t> digits(100000000000000, 999999999999999);
  std::uniform_int_distribution<int> exponent(low, high);
  const std::string d = std::to_string(digits(random));
  return d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(exponent(random));
}

// Whether the two differ by one unit of the last bit at most.
bool Neighbours(const ExtendedFields& a, const ExtendedFields& b) {
  const long double x = FromFields(a);
  const long double y = FromFields(b);
  return x == y || std::nextafter(x, y) == y;
}

struct Agreement {
  long compared = 0;
  long same = 0;
  long farther = 0;  // more than one unit of the last bit apart
  void Add(const ExtendedFields& instruction, const ExtendedFields& model) {
    ++compared;
    if (Same(instruction, model)) {
      ++same;
    } else if (!Neighbours(instruction, model)) {
      ++farther;
    }
  }
  double Percent() const {
    return compared == 0 ? 0.0 : 100.0 * static_cast<double>(same) / static_cast<double>(compared);
  }
};

// The model against the library on each positive finite x that `next` gives.
Agreement CompareLog10(int count, const std::function<std::optional<long double>()>& next) {
  Agreement a;
  for (int i = 0; i < count; ++i) {
    const std::optional<long double> x = next();
    if (!x || !(*x > 0.0L) || std::isinf(*x)) continue;
    a.Add(FieldsOf(Log10Extended(*x)), Log10Model(FieldsOf(*x)));
  }
  return a;
}

void Report(const char* what, const Agreement& a) {
  std::printf("%s: %ld of %ld the same (%.4f %%), %ld more than one unit of the last bit apart\n",
              what, a.same, a.compared, a.Percent(), a.farther);
  if (MeasuredMaker()) {
    EXPECT_EQ(0, a.farther);
  } else {
    std::printf(
        "(not the processor maker the figures were measured on: only a gross fault fails)\n");
    EXPECT_LE(a.farther, a.compared / 1000);
  }
}

class FunctionAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kExtendedIsX87) GTEST_SKIP() << "long double is not the x87 format: no instruction";
  }
};

TEST_F(FunctionAgreement, Log10ModelAgreesWithTheInstructionOnTextsAcrossTheExtendedRange) {
  std::mt19937_64 random(19);
  const Agreement a = CompareLog10(
      kSamples, [&] { return TryReadNumber(FifteenDigitText(random, -4950, 4931), '.'); });
  Report("log10, 15-digit texts across the extended range", a);
  EXPECT_GT(a.compared, kSamples * 99 / 100);
  EXPECT_GE(a.Percent(), Floor(98.35));
}

TEST_F(FunctionAgreement, Log10ModelAgreesWithTheInstructionOnTextsAsTheFieldsHoldThem) {
  // The fields and the tool hand on a level as a double.
  std::mt19937_64 random(20);
  const Agreement a = CompareLog10(kSamples, [&]() -> std::optional<long double> {
    const std::optional<long double> x = TryReadNumber(FifteenDigitText(random, -323, 308), '.');
    if (!x) return std::nullopt;
    return static_cast<long double>(static_cast<double>(*x));
  });
  Report("log10, 15-digit texts as doubles", a);
  EXPECT_GT(a.compared, kSamples * 99 / 100);
  EXPECT_GE(a.Percent(), Floor(98.35));
}

TEST_F(FunctionAgreement, Log10ModelAgreesWithTheInstructionNearOne) {
  // |x - 1| < 0.29, where log10l takes fyl2xp1 of x - 1; doubles within 2^-k of 1.
  std::mt19937_64 random(21);
  const Agreement a = CompareLog10(kSamples, [&]() -> std::optional<long double> {
    const auto bits = static_cast<double>(static_cast<std::int64_t>(random()));
    const auto offset = std::ldexp(bits, -63 - static_cast<int>(random() % 52) - 2);
    return static_cast<long double>(1.0 + offset);
  });
  Report("log10, doubles within 0.25 of 1", a);
  EXPECT_GE(a.Percent(), Floor(98.4));
}

TEST_F(FunctionAgreement, Log10ModelAgreesWithTheInstructionOnPowersOfTenAndTheirNeighbours) {
  // 10^k as read, and the extended values and doubles either side of it.
  long k = -4950;
  int step = 0;
  const Agreement a = CompareLog10(6 * (4931 + 4951), [&]() -> std::optional<long double> {
    const std::optional<long double> power = TryReadNumber("1e" + std::to_string(k), '.');
    const int which = step;
    if (++step == 6) {
      step = 0;
      ++k;
    }
    if (!power) return std::nullopt;
    const double d = static_cast<double>(*power);
    switch (which) {
      case 0:
        return *power;
      case 1:
        return std::nextafter(*power, 0.0L);
      case 2:
        return std::nextafter(*power, HUGE_VALL);
      case 3:
        return static_cast<long double>(d);
      case 4:
        return static_cast<long double>(std::nextafter(d, 0.0));
      default:
        return static_cast<long double>(std::nextafter(d, HUGE_VAL));
    }
  });
  Report("log10, powers of ten and their neighbours", a);
  // Lower: log10(2) as fldlg2 holds it is 0.73 units of its last bit high, which near
  // |log10 x| = 3000 puts the exact product half a unit of the result's last bit off the
  // whole number, where the instruction gives the whole number and the model does not.
  EXPECT_GE(a.Percent(), Floor(96.5));
}

TEST_F(FunctionAgreement, Exp2ModelAgreesWithTheInstructionOnTheFractionsOfPowersOfTen) {
  // Uniform over [-0.5, 0.5) with 64 random bits, as the fraction of t ln10 log2e comes.
  std::mt19937_64 random(22);
  Agreement a;
  for (int i = 0; i < kSamples; ++i) {
    const long double x =
        std::ldexp(static_cast<long double>(static_cast<std::int64_t>(random())), -64);
    a.Add(FieldsOf(Exp2Extended(x)), Exp2Model(FieldsOf(x)));
  }
  Report("2^x, x uniform in [-0.5, 0.5)", a);
  EXPECT_GE(a.Percent(), Floor(99.45));
}

}  // namespace
}  // namespace rflevel::test
