#include "rflevel/number_reading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "exact_scaling.h"
#include "reading_environment.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "scaling_tables.h"

namespace rflevel {

namespace {

constexpr char kBlank = ' ';
constexpr std::int32_t kExponentStop = 500;    // the digit that reaches this ends the exponent
constexpr std::int64_t kNoScaleBelow = -5120;  // scalings from here down give zero
// Below this the digit string, read as an integer, is still exact in a uint64.
constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int DigitValue(char c) { return c - '0'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  // A byte 0 ends the text as its end does.
  bool AtEnd() const { return p_ == end_ || *p_ == '\0'; }
  char Peek() const { return AtEnd() ? '\0' : *p_; }
  void Next() { ++p_; }
  const char* Position() const { return p_; }
  void SkipBlanks() {
    while (p_ != end_ && *p_ == kBlank) ++p_;
  }

 private:
  const char* p_;
  const char* end_;
};

// The mantissa's digits as one integer while it fits a uint64, where every step of
// v = v * 10 + d is exact.
class ExactDigits {
 public:
  void Add(char c) {
    if (whole_ > kExactLimit) {
      exact_ = false;
      return;
    }
    whole_ = whole_ * 10 + static_cast<std::uint64_t>(DigitValue(c));
  }
  bool Exact() const { return exact_; }
  std::uint64_t Whole() const { return whole_; }

 private:
  bool exact_ = true;
  std::uint64_t whole_ = 0;
};

// The mantissa's digits as one integer, v = v * 10 + d with each step rounded in extended
// precision. While the integer fits a uint64 the steps are exact, so integer arithmetic gives
// the same value, only faster.
class DigitAccumulator {
 public:
  void Add(char c) {
    const auto d = static_cast<std::uint64_t>(DigitValue(c));
    if (exact_) {
      if (whole_ <= kExactLimit) {
        whole_ = whole_ * 10 + d;
        return;
      }
      exact_ = false;
      value_ = static_cast<long double>(whole_);
    }
    value_ *= 10.0L;
    value_ += static_cast<long double>(d);
  }
  long double Value() const { return exact_ ? static_cast<long double>(whole_) : value_; }

 private:
  bool exact_ = true;
  std::uint64_t whole_ = 0;
  long double value_ = 0.0L;
};

// Reads "[(E|e) [+|-] digits*]"; an exponent mark without digits means 0.
std::int32_t ReadExponent(Cursor& in) {
  if (in.Peek() != 'E' && in.Peek() != 'e') return 0;
  in.Next();
  const char sign = in.Peek();
  if (sign == '+' || sign == '-') in.Next();
  std::int32_t x = 0;
  while (IsDigit(in.Peek())) {
    x = 10 * x + DigitValue(in.Peek());
    in.Next();
    if (x >= kExponentStop) break;
  }
  return sign == '-' ? -x : x;
}

// The mantissa and exponent of a readable text, before any arithmetic.
struct Parsed {
  bool negative = false;
  ExactDigits digits;
  const char* mantissa_begin = nullptr;  // the digits and the separator
  const char* mantissa_end = nullptr;
  const char* separator = nullptr;  // where it stands in the mantissa, if it does
  std::int64_t scale = 0;           // exponent - fraction digits
};

std::optional<Parsed> Parse(std::string_view text, char separator) {
  Parsed p;
  Cursor in(text);
  in.SkipBlanks();
  const char sign = in.Peek();
  if (sign == '+' || sign == '-') in.Next();
  p.negative = sign == '-';
  const char* mantissa_start = in.Position();

  while (IsDigit(in.Peek())) {
    p.digits.Add(in.Peek());
    in.Next();
  }
  std::int64_t fraction_digits = 0;
  if (!in.AtEnd() && in.Peek() == separator) {
    p.separator = in.Position();
    in.Next();
    while (IsDigit(in.Peek())) {
      p.digits.Add(in.Peek());
      in.Next();
      ++fraction_digits;
    }
  }
  if (in.Position() == mantissa_start) return std::nullopt;
  p.mantissa_begin = mantissa_start;
  p.mantissa_end = in.Position();

  const std::int32_t exponent = ReadExponent(in);
  in.SkipBlanks();
  if (!in.AtEnd()) return std::nullopt;
  p.scale = exponent - fraction_digits;
  return p;
}

// The general case: the rounded extended steps as they stand. Under rounding to nearest an
// overflow always yields an infinity, and an invalid operation a NaN, so the value tells what
// the overflow and invalid-operation flags would.
std::optional<long double> Scale(const Parsed& p) {
  ReadingArithmetic arithmetic;
  DigitAccumulator digits;
  for (const char* c = p.mantissa_begin; c != p.mantissa_end; ++c) {
    if (c != p.separator) digits.Add(*c);
  }
  long double v = digits.Value();
  // An integer of all digits beyond the extended range makes the text unreadable whatever
  // its exponent: the overflow happened before any scaling.
  if (!std::isfinite(v)) return std::nullopt;
  const std::int64_t scale = p.scale < kNoScaleBelow ? kNoScaleBelow : p.scale;
  v = ScaledByPowerOfTen(v, static_cast<std::int32_t>(scale));
  if (!std::isfinite(v)) return std::nullopt;
  return p.negative ? -v : v;
}

}  // namespace

std::optional<long double> TryReadNumber(std::string_view text, char separator) {
  // Parsing does no floating-point arithmetic; only the general case of Scale does, under
  // its own settings.
  const std::optional<Parsed> p = Parse(text, separator);
  if (p && kExtendedIsX87 && p->digits.Exact() && p->scale >= -kMaxExactScale &&
      p->scale <= kMaxExactScale) {
    // The short texts of typing: one exactly rounded step, done in integers.
    ClearFloatingPointFlags();
    const long double v = ExactlyScaled(p->digits.Whole(), static_cast<int>(p->scale));
    return p->negative ? -v : v;
  }
  if (!p) {
    ClearFloatingPointFlags();
    return std::nullopt;
  }
  return Scale(*p);
}

std::optional<long double> TryReadNumber(std::string_view text) {
  return TryReadNumber(text, DecimalSeparator());
}

namespace {
std::string ConversionMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  return message;
}
}  // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error(ConversionMessage(text)) {}

long double ReadNumber(std::string_view text) {
  const std::optional<long double> value = TryReadNumber(text);
  if (!value) throw ConversionError(text);
  return *value;
}

}  // namespace rflevel
