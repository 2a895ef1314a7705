// The shortcut past the display, against the display itself: IsDisplayedForm says a text is
// the display's text of its own level exactly when the display, run on the level the text reads
// as (rounded to double), gives that text back in fixed notation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"

namespace rflevel {
namespace {

// What the shortcut stands for: the text reads, and the display of its level in double is the
// text itself, in fixed notation.
bool DisplayGivesItBack(const std::string& text, char separator) {
  const std::optional<long double> read = TryReadNumber(text, separator);
  if (!read) return false;
  const auto level = static_cast<double>(*read);
  if (std::isinf(level)) return false;
  char shown[kMaxDisplayLength];
  const std::string display(shown, WriteDisplayText(level, separator, shown));
  return display == text && display.find('E') == std::string::npos;
}

void ExpectAgreement(const std::string& text, char separator) {
  ASSERT_EQ(IsDisplayedForm(text, separator), DisplayGivesItBack(text, separator))
      << "'" << text << "' with '" << separator << "'";
}

TEST(IsDisplayedForm, AgreesWithTheDisplayOnTheTextsOfItsComment) {
  for (const char* text : {"-30",     "0.001",
                           "1234.5",  "0.0001",
                           "0",       "999999999999999",
                           "1.50",    "01",
                           ".5",      "1.",
                           "0.00001", "1e3",
                           "-0",      "+1",
                           " 1",      "1 ",
                           "",        "-",
                           "0.0",     "1000000000000000",
                           "-0.5",    "0.000123456",
                           "00.5"}) {
    ExpectAgreement(text, '.');
  }
  EXPECT_TRUE(IsDisplayedForm("-30", '.'));
  EXPECT_FALSE(IsDisplayedForm("1.50", '.'));
  EXPECT_TRUE(IsDisplayedForm("1,5", ','));
  EXPECT_FALSE(IsDisplayedForm("1.5", ','));
}

// The display's own texts of random doubles across fixed notation and beyond: the shortcut
// takes every fixed-notation text and no other.
TEST(IsDisplayedForm, TakesEveryFixedNotationTextOfTheDisplay) {
  std::mt19937_64 generator(20270103u);
  std::uniform_int_distribution<int> binary_exponent(-20, 56);
  for (char separator : {'.', ','}) {
    for (int i = 0; i < 200000; ++i) {
      const double magnitude = std::ldexp(1.0 + static_cast<double>(generator() >> 12) * 0x1p-52,
                                          binary_exponent(generator));
      const double level = (generator() & 1u) != 0 ? -magnitude : magnitude;
      char shown[kMaxDisplayLength];
      const std::string text(shown, WriteDisplayText(level, separator, shown));
      ExpectAgreement(text, separator);
    }
  }
}

// Texts as logs and people write them: digits with a sign or none, leading and trailing zeros,
// a separator or none, up to 17 digits on either side.
std::string RandomText(std::mt19937_64& generator, char separator) {
  std::string text;
  const auto pick = [&](unsigned n) { return static_cast<unsigned>(generator() % n); };
  switch (pick(8)) {
    case 0:
      text += '+';
      break;
    case 1:
    case 2:
      text += '-';
      break;
    default:
      break;
  }
  const auto digits = [&](unsigned count) {
    for (unsigned k = 0; k < count; ++k) {
      // Zeros often, so that leading and trailing zeros and small values come up.
      text += pick(3) == 0 ? '0' : static_cast<char>('0' + pick(10));
    }
  };
  digits(pick(18));
  if (pick(3) != 0) {
    text += separator;
    digits(pick(18));
  }
  if (pick(20) == 0) text += ' ';
  return text;
}

TEST(IsDisplayedForm, AgreesWithTheDisplayOnRandomTexts) {
  std::mt19937_64 generator(18u);
  for (char separator : {'.', ','}) {
    for (int i = 0; i < 300000; ++i) ExpectAgreement(RandomText(generator, separator), separator);
  }
}

// Exactly 15 significant digits, where the display's rounding to 15 places comes closest to
// changing a digit.
TEST(IsDisplayedForm, AgreesWithTheDisplayOnFifteenDigitTexts) {
  std::mt19937_64 generator(15u);
  for (int i = 0; i < 200000; ++i) {
    std::string digits(15, '0');
    for (char& d : digits) d = static_cast<char>('0' + generator() % 10);
    digits[0] = static_cast<char>('1' + generator() % 9);
    if (digits.back() == '0') digits.back() = '1';
    const auto point = static_cast<std::size_t>(generator() % 19);  // 0-3: below 1
    std::string text;
    if (point <= 3) {
      text = "0." + std::string(point, '0') + digits;
    } else if (point < 15) {
      text = digits.substr(0, point) + "." + digits.substr(point);
    } else {
      text = digits;
    }
    ExpectAgreement(text, '.');
  }
}

}  // namespace
}  // namespace rflevel
