// Reading against the plain statement of its steps in extended arithmetic (ReadStepByStep):
// the digits accumulated as v = v * 10 + d, each step rounded, then one ScaleByPowerOfTen by
// the exponent less the fraction digits. Reading takes a faster route for short texts; over
// many random texts of every shape its values must be exactly those of the plain steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "reading_step_by_step.h"
#include "rflevel/number_reading.h"
#include "test_support.h"

namespace rflevel::test {
namespace {

struct Text {
  std::string text;
  std::string digits;  // the mantissa's digits, separator left out
  int fraction_digits = 0;
  int exponent = 0;
  bool negative = false;
};

Text RandomText(std::mt19937_64& random) {
  Text t;
  std::uniform_int_distribution<int> count(0, 24);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-40, 40);
  t.negative = random() % 2 == 0;
  if (t.negative) t.text += '-';
  const int whole = count(random);
  const int fraction = count(random);
  for (int i = 0; i < whole; ++i) t.digits += static_cast<char>('0' + digit(random));
  t.text += t.digits;
  t.text += '.';
  for (int i = 0; i < fraction; ++i) {
    const char c = static_cast<char>('0' + digit(random));
    t.digits += c;
    t.text += c;
  }
  t.fraction_digits = fraction;
  if (random() % 2 == 0) {
    t.exponent = exponent(random);
    t.text += 'e' + std::to_string(t.exponent);
  }
  return t;
}

TEST(ReadingModel, AgreesOnRandomTextsOfEveryShape) {
  std::mt19937_64 random(1500);
  for (int i = 0; i < 300000; ++i) {
    const Text t = RandomText(random);
    const std::optional<long double> read = TryReadNumber(t.text, '.');
    const std::optional<long double> model = ReadStepByStep(t.text, '.');
    ASSERT_TRUE(read.has_value() && model.has_value()) << t.text;
    ASSERT_TRUE(SameValue(*model, *read)) << t.text;
  }
}

}  // namespace
}  // namespace rflevel::test
