#include "rflevel/number_display.h"

#include <cmath>
#include <cstring>

#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "rflevel/power_of_ten.h"

namespace rflevel {

namespace {

enum class ValueClass { kZero, kFinite, kInfinity, kNotANumber };

// Classifies by the fields of the 80-bit form where long double has it: a biased exponent of
// 0 is zero (the denormal range included), 32767 with the integer bit clear or a zero
// fraction is an infinity, and any other pattern with exponent 32767 is a NaN. Unnormals (an
// exponent in range but the integer bit clear) are no number the processor computes with:
// they show as NaN.
ValueClass Classify(long double value) {
  if constexpr (kExtendedIsX87) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand;
    std::memcpy(&significand, bytes, sizeof significand);
    const unsigned biased = (static_cast<unsigned>(bytes[9] & 0x7F) << 8) | bytes[8];
    const bool integer_bit = (significand >> 63) != 0;
    const std::uint64_t fraction = significand & ~(std::uint64_t{1} << 63);
    if (biased == 0) return ValueClass::kZero;
    if (biased == 0x7FFF) {
      return (!integer_bit || fraction == 0) ? ValueClass::kInfinity : ValueClass::kNotANumber;
    }
    return integer_bit ? ValueClass::kFinite : ValueClass::kNotANumber;
  } else {
    switch (std::fpclassify(value)) {
      case FP_ZERO:
      case FP_SUBNORMAL:
        return ValueClass::kZero;
      case FP_INFINITE:
        return ValueClass::kInfinity;
      case FP_NAN:
        return ValueClass::kNotANumber;
      default:
        return ValueClass::kFinite;
    }
  }
}

constexpr long double kWorkingLow = 1e17L;                     // 10^(18-1)
constexpr long double kWorkingHigh = 1e18L;                    // 10^18
constexpr std::uint64_t kRoundedHigh = 1'000'000'000'000'000;  // 10^15
constexpr std::uint64_t kDroppedDigits = 1000;                 // r16 r17 r18

// 2^e <= |x| < 2^(e+1) gives an estimate of the decimal exponent D (10^(D-1) <= |x| < 10^D)
// from log10(2) ~ 19728 / 2^16, slightly low: D or D - 1 for positive e, D or D + 1 for
// negative e.
std::int32_t EstimateDecimalExponent(long double magnitude) {
  int e2 = 0;
  std::frexp(magnitude, &e2);  // |x| = m 2^e2 with 0.5 <= m < 1, so e = e2 - 1
  const std::int32_t e = e2 - 1;
  return ((e * 19728) >> 16) + 1;  // arithmetic shift: rounds toward minus infinity
}

// The 15 significant digits of a finite non-zero magnitude, with its decimal exponent, as an
// integer q of 1 to 15 digits without trailing zeros: the value is 0.q x 10^exponent.
struct Rounded {
  std::uint64_t digits;
  int count;
  std::int32_t exponent;
};

Rounded RoundToPrecision(long double magnitude) {
  std::int32_t exponent = EstimateDecimalExponent(magnitude);
  long double y = std::rint(ScaleByPowerOfTen(magnitude, 18 - exponent));
  if (y < kWorkingLow) {  // the estimate was D + 1
    --exponent;
    y = std::rint(ScaleByPowerOfTen(magnitude, 18 - exponent));
  }
  if (y >= kWorkingHigh) {  // the estimate was D - 1, or a value just below 10^D rounded up
    y /= 10.0L;
    ++exponent;
  }
  const auto working = static_cast<std::uint64_t>(std::rint(y));  // r1 ... r18

  // Half-up on the 18-digit form, looking at r16 alone: r17 and r18 take no part, so this is
  // not a rounding of the exact value.
  std::uint64_t q = working / kDroppedDigits;
  if ((working / 100) % 10 >= 5) {
    ++q;
    if (q == kRoundedHigh) {  // 999...9 carried past r1
      q = kRoundedHigh / 10;
      ++exponent;
    }
  }
  int count = kDisplayPrecision;
  while (q % 10 == 0) {
    q /= 10;
    --count;
  }
  return {q, count, exponent};
}

// Writes the `count` digits of q, most significant first.
void WriteDigits(std::uint64_t q, int count, char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
}

char* WriteInt(std::int32_t n, char* out) {
  char buffer[12];
  int len = 0;
  auto m = static_cast<std::uint32_t>(n < 0 ? -n : n);
  do {
    buffer[len++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (n < 0) *out++ = '-';
  while (len > 0) *out++ = buffer[--len];
  return out;
}

char* Copy(const char* s, char* out) {
  while (*s != '\0') *out++ = *s++;
  return out;
}

// Lays out a finite value: digits d1 ... dk (k >= 1) and decimal exponent E.
char* Layout(const char* d, int k, std::int32_t e, char separator, char* out) {
  if (e > kDisplayPrecision || e < -3) {  // scientific
    *out++ = d[0];
    if (k > 1) {
      *out++ = separator;
      std::memcpy(out, d + 1, static_cast<std::size_t>(k - 1));
      out += k - 1;
    }
    *out++ = 'E';
    return WriteInt(e - 1, out);
  }
  if (e >= 1) {  // fixed, with an integer part
    for (int i = 0; i < e; ++i) *out++ = i < k ? d[i] : '0';
    if (k > e) {
      *out++ = separator;
      std::memcpy(out, d + e, static_cast<std::size_t>(k - e));
      out += k - e;
    }
    return out;
  }
  *out++ = '0';  // fixed, below 1
  *out++ = separator;
  for (int i = 0; i < -e; ++i) *out++ = '0';
  std::memcpy(out, d, static_cast<std::size_t>(k));
  return out + k;
}

}  // namespace

DecimalForm ToDecimalForm(long double value) {
  DecimalForm form;
  switch (Classify(value)) {
    case ValueClass::kZero:
      return form;
    case ValueClass::kInfinity:
      form.exponent = kInfinityExponent;
      form.negative = std::signbit(value);
      return form;
    case ValueClass::kNotANumber:
      form.exponent = kNotANumberExponent;
      return form;
    case ValueClass::kFinite:
      break;
  }
  const Rounded r = RoundToPrecision(std::fabs(value));
  WriteDigits(r.digits, r.count, form.digits.data());
  form.digits[static_cast<std::size_t>(r.count)] = '\0';
  form.exponent = static_cast<std::int16_t>(r.exponent);
  form.negative = std::signbit(value);
  return form;
}

std::size_t WriteDisplayText(long double value, char separator, char* out) {
  char* const start = out;
  switch (Classify(value)) {
    case ValueClass::kZero:
      *out++ = '0';
      return 1;
    case ValueClass::kInfinity:
      if (std::signbit(value)) *out++ = '-';
      return static_cast<std::size_t>(Copy("INF", out) - start);
    case ValueClass::kNotANumber:
      return static_cast<std::size_t>(Copy("NAN", out) - start);
    case ValueClass::kFinite:
      break;
  }
  const Rounded r = RoundToPrecision(std::fabs(value));
  char digits[kDisplayPrecision];
  WriteDigits(r.digits, r.count, digits);
  if (std::signbit(value)) *out++ = '-';
  out = Layout(digits, r.count, r.exponent, separator, out);
  return static_cast<std::size_t>(out - start);
}

std::string DisplayText(long double value) {
  char buffer[kMaxDisplayLength];
  const std::size_t length = WriteDisplayText(value, DecimalSeparator(), buffer);
  return std::string(buffer, length);
}

}  // namespace rflevel
