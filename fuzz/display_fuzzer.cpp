// Fuzz target: number display. The first 10 bytes of the input are an 80-bit extended pattern,
// little-endian as in memory (64-bit significand, then sign and 15-bit exponent); a shorter
// input is padded with zero bytes, further bytes are ignored. Every pattern is shown, the
// invalid ones (unnormals, pseudo-denormals, pseudo-infinities) included:
//   - the text has 1 to 23 characters and stays inside an exactly sized buffer;
//   - it is "0", "INF", "-INF" or "NAN" where the pattern's class says so, and otherwise drawn
//     from the digits, "-", the separator and "E" only;
//   - DisplayText, WriteDisplayText with "." and with "," and ToDecimalForm agree;
//   - no invalid-operation, division-by-zero or overflow flag is raised.
// For a finite value of the normal range:
//   - the text is laid out by its digits and exponent as the format says (fixed notation
//     from 0.0001 to 999999999999999, no trailing zero, at most 15 significant digits);
//   - read back, it is within half a unit of its 15th significant digit of the value (plus
//     a thousandth of that unit for the working form's half-up rounding);
//   - its digits are the value's correctly rounded 15 digits, except where the 16th to 18th
//     digits of the exact value lie within kTieMargin of 500, where the half-up rounding on
//     the 18-digit working form may legitimately round the other way.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fp_state.h"
#include "fuzz_check.h"
#include "level_internal.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"

namespace {

using rflevel::fuzz::Bits;
using rflevel::fuzz::Quoted;

constexpr int kTieMargin = 5;                       // units of the 18th digit
constexpr long double kReadBackTolerance = 0.501L;  // units of the 15th digit
constexpr int kExactDigits = 27;                    // significant digits asked of snprintf

enum class PatternClass { kZero, kNormal, kInfinity, kNotANumber, kUnnormal };

struct Pattern {
  std::uint64_t significand = 0;
  unsigned biased_exponent = 0;
  bool sign = false;
};

PatternClass Classify(const Pattern& p) {
  const bool integer_bit = (p.significand >> 63) != 0;
  const std::uint64_t fraction = p.significand & ~(std::uint64_t{1} << 63);
  if (p.biased_exponent == 0) return PatternClass::kZero;  // denormals and pseudo-denormals
  if (p.biased_exponent == 0x7FFF) {
    return (!integer_bit || fraction == 0) ? PatternClass::kInfinity : PatternClass::kNotANumber;
  }
  return integer_bit ? PatternClass::kNormal : PatternClass::kUnnormal;
}

// A text's significant digits (no leading or trailing zeros) and decimal exponent E, so that
// its value is 0.DIGITS x 10^E; nothing for a text that is not a finite number of the format.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool scientific = false;
};

std::optional<Decimal> ParseShown(std::string_view text, char separator) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  std::string whole, fraction;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') whole += text[i++];
  if (i < text.size() && text[i] == separator) {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') fraction += text[i++];
    if (fraction.empty()) return std::nullopt;
  }
  if (whole.empty()) return std::nullopt;
  int shown_exponent = 0;
  if (i < text.size() && text[i] == 'E') {
    d.scientific = true;
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && text[i] == '-') {
      negative_exponent = true;
      ++i;
    }
    std::string digits;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
    if (digits.empty() || digits.size() > 4 || digits[0] == '0') return std::nullopt;
    shown_exponent = std::atoi(digits.c_str()) * (negative_exponent ? -1 : 1);
  }
  if (i != text.size()) return std::nullopt;
  const std::string all = whole + fraction;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = all.find_last_not_of('0');
  d.digits = all.substr(first, last - first + 1);
  d.exponent = static_cast<int>(whole.size()) - static_cast<int>(first) + shown_exponent;
  return d;
}

// The format's layout of digits d1 ... dk and exponent E, written out here from its rules.
std::string Layout(const Decimal& d, char separator) {
  std::string out = d.negative ? "-" : "";
  const int k = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e > 15 || e < -3) {
    out += d.digits[0];
    if (k > 1) out += separator + d.digits.substr(1);
    return out + "E" + std::to_string(e - 1);
  }
  if (e >= 1) {
    for (int i = 0; i < e; ++i) out += i < k ? d.digits[static_cast<std::size_t>(i)] : '0';
    if (k > e) out += separator + d.digits.substr(static_cast<std::size_t>(e));
    return out;
  }
  return out + "0" + separator + std::string(static_cast<std::size_t>(-e), '0') + d.digits;
}

// The exact value's first 15 digits correctly rounded, as a Decimal; nothing when its 16th to
// 18th digits are too close to a half for the working form to be sure of the direction.
std::optional<Decimal> CorrectlyRounded(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", kExactDigits - 1, std::fabs(value));
  // "d.ddd...e[+-]x"
  std::string digits = std::string(1, text[0]) + std::string(text + 2, kExactDigits - 1);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  const int next = std::atoi(digits.substr(15, 3).c_str());
  if (std::abs(next - 500) <= kTieMargin) return std::nullopt;
  Decimal d;
  d.negative = std::signbit(value);
  d.exponent = exponent + 1;
  digits.resize(15);
  if (next > 500) {
    int i = 14;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
      digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits = "1";
      ++d.exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  d.digits = digits.substr(0, digits.find_last_not_of('0') + 1);
  return d;
}

std::string Show(const Decimal& d) {
  return (d.negative ? "-0." : "0.") + d.digits + "E" + std::to_string(d.exponent);
}

bool OnlyFormatCharacters(std::string_view text, char separator) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == separator || c == 'E')) return false;
  }
  return true;
}

std::string Write(long double value, char separator) {
  // Exactly as long as the longest text, on the heap, so that a longer write is caught.
  const auto buffer = std::make_unique<char[]>(rflevel::kMaxDisplayLength);
  const std::size_t n = rflevel::WriteDisplayText(value, separator, buffer.get());
  FUZZ_CHECK(n >= 1 && n <= rflevel::kMaxDisplayLength,
             Bits(value) + " gave " + std::to_string(n) + " characters");
  return std::string(buffer.get(), n);
}

void CheckNormal(long double value, const std::string& text) {
  const std::string what = Bits(value) + " shown as " + Quoted(text);
  const std::optional<Decimal> shown = ParseShown(text, '.');
  FUZZ_CHECK(shown.has_value(), what + " is no number of the format");
  FUZZ_CHECK(shown->negative == std::signbit(value), what + " has the wrong sign");
  FUZZ_CHECK(!shown->digits.empty() && shown->digits.size() <= 15, what);
  FUZZ_CHECK(Layout(*shown, '.') == text, what + " is not laid out as " + Layout(*shown, '.'));

  const rflevel::DecimalForm form = rflevel::ToDecimalForm(value);
  FUZZ_CHECK(form.exponent == shown->exponent && form.negative == shown->negative &&
                 std::string(form.digits.data()) == shown->digits,
             what + " but its decimal form is " + std::string(form.digits.data()) + " E" +
                 std::to_string(form.exponent));

  const std::optional<long double> back = rflevel::TryReadNumber(text, '.');
  FUZZ_CHECK(back.has_value(), what + " cannot be read back");
  const long double unit = std::pow(10.0L, static_cast<long double>(shown->exponent - 15));
  FUZZ_CHECK(std::fabs(*back - value) <= kReadBackTolerance * unit,
             what + " reads back as " + Bits(*back));

  if (const std::optional<Decimal> exact = CorrectlyRounded(value)) {
    FUZZ_CHECK(exact->digits == shown->digits && exact->exponent == shown->exponent,
               what + ", correctly rounded " + Show(*exact));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if constexpr (!rflevel::kExtendedIsX87) return 0;  // the patterns are those of x87 extended
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, data, size < 10 ? size : 10);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  Pattern p;
  std::memcpy(&p.significand, bytes, sizeof p.significand);
  p.biased_exponent = (static_cast<unsigned>(bytes[9] & 0x7F) << 8) | bytes[8];
  p.sign = (bytes[9] & 0x80) != 0;

  rflevel::InitFloatingPoint();
  rflevel::fuzz::RestoreDefaultFpSettings();
  const std::string text = Write(value, '.');
  const rflevel::fuzz::FpState after = rflevel::fuzz::CaptureFpState();
  rflevel::fuzz::RestoreDefaultFpSettings();
  FUZZ_CHECK(!rflevel::fuzz::FaultFlagsRaised(after),
             Bits(value) + " raised a fault flag: " + rflevel::fuzz::Describe(after));

  std::string with_comma = text;
  for (char& c : with_comma) {
    if (c == '.') c = ',';
  }
  FUZZ_CHECK(Write(value, ',') == with_comma, Bits(value) + ": " + Quoted(Write(value, ',')) +
                                                  " with ',' but " + Quoted(text) + " with '.'");
  rflevel::SetDecimalSeparator(',');
  FUZZ_CHECK(rflevel::DisplayText(value) == with_comma, Bits(value) + ": DisplayText differs");
  rflevel::SetDecimalSeparator('.');

  const std::string what = Bits(value) + " shown as " + Quoted(text);
  switch (Classify(p)) {
    case PatternClass::kZero:
      FUZZ_CHECK(text == "0", what);
      break;
    case PatternClass::kInfinity:
      FUZZ_CHECK(text == (p.sign ? "-INF" : "INF"), what);
      break;
    case PatternClass::kNotANumber:
      FUZZ_CHECK(text == "NAN", what);
      break;
    case PatternClass::kUnnormal:  // no value of arithmetic; any text of the format will do
      FUZZ_CHECK(text == "0" || text == "INF" || text == "-INF" || text == "NAN" ||
                     OnlyFormatCharacters(text, '.'),
                 what);
      break;
    case PatternClass::kNormal:
      FUZZ_CHECK(OnlyFormatCharacters(text, '.'), what);
      CheckNormal(value, text);
      break;
  }
  return 0;
}
