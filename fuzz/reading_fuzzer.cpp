// Fuzz target: number reading. The input is the text itself, read with "." and with "," as
// the decimal separator. For every text:
//   - the reading stays inside the text (it gets an exactly sized heap copy);
//   - whatever control settings the caller had (rounding, precision, masks) are back
//     afterwards and every exception flag is clear, also when flags were set before the call;
//   - the result does not depend on the caller's settings;
//   - a text outside the grammar is unreadable; a readable one has the text's sign, and is
//     never a NaN or an infinity;
//   - ReadNumber agrees with TryReadNumber and fails with the message of an unreadable text;
//   - ReadFieldText's verdict follows the reading: an unreadable text is out of range when it
//     is written as a number (the grammar with every digit of its exponent), else not a
//     number; a readable one gives its value rounded to double, a level unless that is
//     infinite (out of range) or, in a linear unit, zero or below zero;
//   - a plain decimal number of at most 19 significant digits whose scaling exponent
//     (exponent - fraction digits) is at most 27 in magnitude reads as the correctly rounded
//     extended value, which strtold gives in the C locale.
#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "rflevel/field_reading.h"
#include "rflevel/number_reading.h"

namespace {

using rflevel::fuzz::Bits;
using rflevel::fuzz::FpState;
using rflevel::fuzz::Quoted;

constexpr std::int64_t kExactScaleLimit = 27;  // 10^27 is the largest exact table entry
constexpr std::size_t kExactDigitLimit = 19;   // every 19-digit integer is below 2^64
constexpr std::int32_t kExponentStop = 500;

bool SameValue(std::optional<long double> a, std::optional<long double> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  // The 80 bits of the value, not the padding bytes that follow them in memory.
  return std::memcmp(&*a, &*b, sizeof(long double) < 10 ? sizeof(long double) : 10) == 0;
}

std::string Describe(std::optional<long double> v) { return v ? Bits(*v) : "unreadable"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text as the grammar sees it, from a parse written here independently of the program:
//   blanks* [+|-] digits* [SEP digits*] [(E|e) [+|-] digits*] blanks*
// with a digit or SEP in the mantissa, the exponent ending after the digit that takes it to
// 500 or more, and the text ending at its first byte 0.
struct Grammar {
  bool matches = false;
  bool negative = false;
  std::string digits;         // the mantissa's digits, whole part and fraction together
  std::int64_t fraction = 0;  // digits behind the separator
  std::int32_t exponent = 0;
};

// With `whole_exponent`, the exponent takes every digit that follows it (the text's shape,
// whatever its value).
Grammar Parse(std::string_view text, char separator, bool whole_exponent = false) {
  text = text.substr(0, text.find('\0'));
  Grammar g;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  while (at(i) == ' ') ++i;
  if (at(i) == '+' || at(i) == '-') g.negative = text[i++] == '-';
  const std::size_t mantissa = i;
  while (IsDigit(at(i))) g.digits += text[i++];
  if (i < text.size() && text[i] == separator) {
    ++i;
    while (IsDigit(at(i))) {
      g.digits += text[i++];
      ++g.fraction;
    }
  }
  if (i == mantissa) return g;
  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    const char sign = at(i);
    if (sign == '+' || sign == '-') ++i;
    while (IsDigit(at(i)) && (whole_exponent || g.exponent < kExponentStop)) {
      g.exponent = 10 * g.exponent + (text[i++] - '0');
      if (whole_exponent) g.exponent = std::min(g.exponent, kExponentStop);  // the shape alone
    }
    if (sign == '-') g.exponent = -g.exponent;
  }
  while (at(i) == ' ') ++i;
  g.matches = i == text.size();
  return g;
}

// The correctly rounded value of a plain decimal number of the exact subset, or nothing for a
// text outside it.
std::optional<long double> ExactReading(const Grammar& g) {
  if (!g.matches) return std::nullopt;
  const std::size_t first = g.digits.find_first_not_of('0');
  const std::size_t significant = first == std::string::npos ? 0 : g.digits.size() - first;
  const std::int64_t scale = g.exponent - g.fraction;
  if (significant > kExactDigitLimit || scale > kExactScaleLimit || scale < -kExactScaleLimit) {
    return std::nullopt;
  }
  const std::string plain = std::string(g.negative ? "-" : "") +
                            (significant == 0 ? std::string("0") : g.digits.substr(first)) + "e" +
                            std::to_string(scale);
  const long double v = std::strtold(plain.c_str(), nullptr);  // the C locale's "."
  if constexpr (std::numeric_limits<long double>::digits > 64) {
    // A wider long double (IEEE quad) holds more than the 64 bits of the extended value: the
    // nearest one is the value rounded to them (the subset is far from the denormals).
    int e = 0;
    const long double m = std::frexp(v, &e);
    return std::ldexp(std::rint(std::ldexp(m, 64)), e - 64);
  }
  return v;
}

// A caller's floating-point settings, and flags it may leave set before a reading.
struct CallerSettings {
  const char* name;
  std::uint16_t x87_control;
  std::uint32_t mxcsr;
  bool raise_flags;
};

#ifdef RFLEVEL_FUZZ_X86
constexpr CallerSettings kCallers[] = {
    {"process default", rflevel::x87::kDefaultControl, rflevel::x87::kDefaultMxcsr, false},
    // The window's classic word: invalid operation, division by zero and overflow unmasked.
    {"faults unmasked", 0x1332, 0x1FBF, false},
    {"toward zero, 53-bit, flags set", 0x0E7F, 0x7F80, true},
    {"upward, 24-bit, flags set", 0x087F, 0x5F80, true},
};
#else
constexpr CallerSettings kCallers[] = {{"process default", 0, 0, false}};
#endif

// Sets every exception flag by masked arithmetic (in x87 and SSE alike).
void RaiseAllFlags() {
  volatile long double zero = 0.0L, one = 1.0L, huge = 1e4000L, tiny = 1e-4000L;
  volatile long double sink;
  sink = zero / zero;
  sink = one / zero;
  sink = huge * huge;
  sink = tiny * tiny;
  volatile double dzero = 0.0, done = 1.0, dhuge = 1e300, dtiny = 1e-300;
  volatile double dsink;
  dsink = dzero / dzero;
  dsink = done / dzero;
  dsink = dhuge * dhuge;
  dsink = dtiny * dtiny;
  (void)sink;
  (void)dsink;
}

void Apply(const CallerSettings& caller) {
#ifdef RFLEVEL_FUZZ_X86
  rflevel::fuzz::LoadFpSettings(caller.x87_control, caller.mxcsr);
#else
  rflevel::fuzz::RestoreDefaultFpSettings();
#endif
  if (caller.raise_flags) RaiseAllFlags();
}

std::optional<long double> ReadUnder(const CallerSettings& caller, std::string_view text,
                                     char separator) {
  Apply(caller);
  const FpState before = rflevel::fuzz::CaptureFpState();
  const std::optional<long double> value = rflevel::TryReadNumber(text, separator);
  const FpState after = rflevel::fuzz::CaptureFpState();
  rflevel::fuzz::RestoreDefaultFpSettings();
  FUZZ_CHECK(rflevel::fuzz::SameControls(before, after),
             std::string(caller.name) + ": settings changed from " +
                 rflevel::fuzz::Describe(before) + " to " + rflevel::fuzz::Describe(after) +
                 " reading " + Quoted(text));
  FUZZ_CHECK(rflevel::fuzz::FlagsClear(after), std::string(caller.name) + ": flags left set, " +
                                                   rflevel::fuzz::Describe(after) + " reading " +
                                                   Quoted(text));
  return value;
}

void CheckWithSeparator(std::string_view text, char separator) {
  const std::optional<long double> value = ReadUnder(kCallers[0], text, separator);
  const std::string what = Quoted(text) + " with separator '" + separator + "'";
  for (const CallerSettings& caller : kCallers) {
    const std::optional<long double> again = ReadUnder(caller, text, separator);
    FUZZ_CHECK(SameValue(value, again), what + ": " + Describe(value) + " by default, " +
                                            Describe(again) + " under " + caller.name);
  }

  const Grammar g = Parse(text, separator);
  FUZZ_CHECK(g.matches || !value, what + " is outside the grammar but read as " + Describe(value));
  if (value) {
    FUZZ_CHECK(std::isfinite(*value), what + " read as " + Describe(value));
    FUZZ_CHECK(std::signbit(*value) == g.negative,
               what + " read with the wrong sign as " + Describe(value));
  }
  if (const std::optional<long double> exact = ExactReading(g)) {
    FUZZ_CHECK(SameValue(value, exact),
               what + ": read as " + Describe(value) + ", correctly rounded " + Describe(exact));
  }

  using V = rflevel::FieldVerdict;
  const bool shape = Parse(text, separator, true).matches;
  for (const rflevel::UnitScale scale :
       {rflevel::UnitScale::kLogarithmic, rflevel::UnitScale::kLinear}) {
    const rflevel::FieldReading reading = rflevel::ReadFieldText(text, scale, separator);
    const bool linear = scale == rflevel::UnitScale::kLinear;
    V expected = V::kLevel;
    double level = 0.0;
    if (text.empty()) {
      expected = V::kEmpty;
    } else if (text == "-") {
      expected = V::kLoneMinus;
    } else if (!value) {
      expected = shape ? V::kOutOfRange : V::kNotANumber;
    } else if (std::isinf(static_cast<double>(*value))) {
      expected = V::kOutOfRange;
    } else {
      level = static_cast<double>(*value);
      if (linear && level == 0.0) expected = V::kZeroInLinearUnit;
      if (linear && level < 0.0) expected = V::kBelowZeroInLinearUnit;
    }
    FUZZ_CHECK(reading.verdict == expected,
               what + (linear ? " linear" : " logarithmic") + ": verdict " +
                   std::to_string(static_cast<int>(reading.verdict)) + ", not " +
                   std::to_string(static_cast<int>(expected)));
    FUZZ_CHECK(reading.level == level && std::signbit(reading.level) == std::signbit(level),
               what + ": level " + Bits(reading.level) + ", not " + Bits(level));
  }

  rflevel::SetDecimalSeparator(separator);
  try {
    const long double thrown = rflevel::ReadNumber(text);
    FUZZ_CHECK(SameValue(value, thrown), what + ": ReadNumber gave " + Bits(thrown));
  } catch (const rflevel::ConversionError& e) {
    FUZZ_CHECK(!value, what + ": ReadNumber failed on a readable text");
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    // what() is a C string: it ends at the text's first byte 0, if any.
    FUZZ_CHECK(std::string(e.what()) == expected.substr(0, expected.find('\0')),
               what + ": message " + Quoted(e.what()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto copy = std::make_unique<char[]>(size);
  if (size != 0) std::memcpy(copy.get(), data, size);
  const std::string_view text(copy.get(), size);

  CheckWithSeparator(text, '.');
  CheckWithSeparator(text, ',');
  if (text.find_first_of(".,") == std::string_view::npos) {
    FUZZ_CHECK(SameValue(rflevel::TryReadNumber(text, '.'), rflevel::TryReadNumber(text, ',')),
               Quoted(text) + " holds no separator but reads differently with '.' and ','");
  }
  rflevel::SetDecimalSeparator('.');
  return 0;
}
