// The grammar of number_reading.h as one pass over the text, and the reading's plain steps:
// what TryReadNumber is built from, and what the step-by-step reference of its tests reuses.
#ifndef RFLEVEL_NUMBER_GRAMMAR_H_
#define RFLEVEL_NUMBER_GRAMMAR_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "extended_format.h"
#include "rflevel/number_reading.h"

namespace rflevel {

constexpr char kBlank = ' ';
constexpr std::int32_t kExponentStop = 500;  // the digit that reaches this ends the exponent
// Below this the digit string, read as an integer, is still exact in a uint64.
constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

constexpr int DigitValue(char c) { return c - '0'; }

// The mantissa and exponent of a readable text, before any arithmetic.
struct Parsed {
  bool negative = false;
  bool exact = true;  // whether `whole` is the digit string's integer (it fits a uint64)
  std::uint64_t whole = 0;
  const char* mantissa_begin = nullptr;  // the digits and the separator
  const char* mantissa_end = nullptr;
  const char* separator = nullptr;  // where it stands in the mantissa, if it does
  std::int64_t scale = 0;           // exponent - fraction digits
};

// How far an exponent's digits are taken: up to the digit that brings it to kExponentStop (the
// reading), or all of them (whether the text is written as a number at all, however long its
// exponent: see field_reading.cpp).
enum class ExponentDigits { kUpToTheStop, kAll };

// One pass over the text by the grammar, with plain pointer steps: `c` is the byte under the
// cursor, and a byte 0 stands for the end as well as the end itself, so that every test below
// sees the end as a byte that is no blank, sign, digit or mark. The separator is compared only
// away from the end (it may be passed as 0). The digits accumulate as an integer while every
// step v = v * 10 + d stays exact in a uint64.
template <ExponentDigits kDigits = ExponentDigits::kUpToTheStop>
[[gnu::always_inline]] inline bool Parse(std::string_view text, char separator, Parsed& p) {
  const char* s = text.data();
  const char* const end = s + text.size();
  const auto at = [end](const char* q) { return q != end ? *q : '\0'; };
  char c = at(s);
  while (c == kBlank) c = at(++s);
  if (c == '+' || c == '-') {
    p.negative = c == '-';
    c = at(++s);
  }
  p.mantissa_begin = s;
  std::uint64_t whole = 0;
  bool exact = true;
  const auto add = [&](char digit) {
    if (whole > kExactLimit) {
      exact = false;
    } else {
      whole = whole * 10 + static_cast<std::uint64_t>(DigitValue(digit));
    }
  };
  while (IsDigit(c)) {
    add(c);
    c = at(++s);
  }
  std::int64_t fraction_digits = 0;
  if (c != '\0' && c == separator) {
    p.separator = s;
    const char* const fraction_begin = s + 1;
    c = at(++s);
    while (IsDigit(c)) {
      add(c);
      c = at(++s);
    }
    fraction_digits = s - fraction_begin;
  }
  if (s == p.mantissa_begin) return false;
  p.mantissa_end = s;
  p.whole = whole;
  p.exact = exact;

  // "[(E|e) [+|-] digits*]"; an exponent mark without digits means 0.
  std::int32_t exponent = 0;
  if (c == 'E' || c == 'e') {
    c = at(++s);
    const char sign = c;
    if (sign == '+' || sign == '-') c = at(++s);
    while (IsDigit(c)) {
      exponent = 10 * exponent + DigitValue(c);
      c = at(++s);
      if (exponent >= kExponentStop) {
        if constexpr (kDigits == ExponentDigits::kUpToTheStop) break;
        exponent = kExponentStop;  // the value no longer matters, only the digits' run
      }
    }
    if (sign == '-') exponent = -exponent;
  }
  while (c == kBlank) c = at(++s);
  if (c != '\0') return false;  // neither the end nor a byte 0
  p.scale = exponent - fraction_digits;
  return true;
}

// The reading's arithmetic as its steps read (see number_reading.cpp); nothing when the
// text's value lies beyond the extended range.
std::optional<ExtendedFields> ValueStepByStep(const Parsed& p);

// A reading's result from its fields, with the floating-point flags cleared.
std::optional<long double> ReadingResult(const std::optional<ExtendedFields>& f);

}  // namespace rflevel

#endif  // RFLEVEL_NUMBER_GRAMMAR_H_
