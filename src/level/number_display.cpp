#include "rflevel/number_display.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "exact_scaling.h"
#include "extended_format.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "scaling_tables.h"

namespace rflevel {

namespace {

enum class ValueClass { kZero, kFinite, kInfinity, kNotANumber };

struct Classified {
  ValueClass kind;
  std::int32_t binary_exponent;   // e with 2^e <= |x| < 2^(e+1), for kFinite
  bool negative;                  // the sign bit
  std::uint64_t significand = 0;  // |x| = significand 2^(e-63), for kFinite where kExtendedIsX87
};

// Classifies by the fields of the 80-bit form where long double has it: a biased exponent of
// 0 is zero (the denormal range included), 32767 with the integer bit clear or a zero
// fraction is an infinity, and any other pattern with exponent 32767 is a NaN. Unnormals (an
// exponent in range but the integer bit clear) are no number the processor computes with:
// they show as NaN.
[[gnu::always_inline]] inline Classified Classify(const long double& value) {
  if constexpr (kExtendedIsX87) {
    const ExtendedFields f = FieldsOf(value);
    const bool integer_bit = (f.significand & kIntegerBit) != 0;
    if (f.biased_exponent == 0) return {ValueClass::kZero, 0, f.negative};
    if (f.biased_exponent == kExtendedMaxBiased) {
      const bool infinite = !integer_bit || (f.significand & ~kIntegerBit) == 0;
      return {infinite ? ValueClass::kInfinity : ValueClass::kNotANumber, 0, f.negative};
    }
    if (!integer_bit) return {ValueClass::kNotANumber, 0, f.negative};
    return {ValueClass::kFinite, static_cast<std::int32_t>(f.biased_exponent) - kExtendedBias,
            f.negative, f.significand};
  } else {
    const bool negative = std::signbit(value);
    switch (std::fpclassify(value)) {
      case FP_ZERO:
      case FP_SUBNORMAL:
        return {ValueClass::kZero, 0, negative};
      case FP_INFINITE:
        return {ValueClass::kInfinity, 0, negative};
      case FP_NAN:
        return {ValueClass::kNotANumber, 0, negative};
      default:
        return {ValueClass::kFinite, std::ilogb(value), negative};
    }
  }
}

// Rounds a non-negative value to a whole number, ties to even, in the current rounding mode
// (to nearest): adding 2^(p-1), p the significand's width, leaves no fraction bits, and the
// subtraction is exact. Values from 2^(p-1) up are whole already. Cheaper than rint.
long double RoundToWhole(long double y) {
  constexpr long double kNoFractionBits =
      static_cast<long double>(std::uint64_t{1} << (std::numeric_limits<long double>::digits - 1));
  if (y >= kNoFractionBits) return y;
  return (y + kNoFractionBits) - kNoFractionBits;
}

// A whole number below 2^63 as an integer, without the rounding-mode switch of a C cast.
std::int64_t ToInteger(long double whole) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  if constexpr (kExtendedIsX87) {
    std::int64_t n;
    asm("fistpll %0" : "=m"(n) : "t"(whole) : "st");
    return n;
  }
#endif
  return static_cast<std::int64_t>(whole);
}

constexpr long double kWorkingLow = 1e17L;   // 10^(18-1)
constexpr long double kWorkingHigh = 1e18L;  // 10^18
constexpr std::uint64_t kWorkingLowWhole = 100'000'000'000'000'000;
constexpr std::uint64_t kWorkingHighWhole = 1'000'000'000'000'000'000;
constexpr std::uint64_t kRoundedHigh = 1'000'000'000'000'000;  // 10^15
constexpr std::uint64_t kDroppedDigits = 1000;                 // r16 r17 r18

// 2^e <= |x| < 2^(e+1) gives an estimate of the decimal exponent D (10^(D-1) <= |x| < 10^D)
// from log10(2) ~ 19728 / 2^16, slightly low: D or D - 1 for positive e, D or D + 1 for
// negative e.
std::int32_t EstimateDecimalExponent(std::int32_t e) {
  return ((e * 19728) >> 16) + 1;  // arithmetic shift: rounds toward minus infinity
}

// The 15 significant digits of a finite non-zero magnitude, with its decimal exponent: the
// value is 0.q x 10^exponent with q of exactly 15 digits (trailing zeros included).
struct Rounded {
  std::uint64_t digits;
  std::int32_t exponent;
};

// Rounds the 18-digit working form to 15 digits: half-up on the 18-digit form, looking at r16
// alone (r17 and r18 take no part), so this is not a rounding of the exact value.
Rounded RoundWorkingForm(std::uint64_t working, std::int32_t exponent) {
  std::uint64_t q = working / kDroppedDigits;
  if ((working / 100) % 10 >= 5) {
    ++q;
    if (q == kRoundedHigh) {  // 999...9 carried past r1
      q = kRoundedHigh / 10;
      ++exponent;
    }
  }
  return {q, exponent};
}

// The decimal conversion as the extended arithmetic does it: scaling by ScaleByPowerOfTen,
// each rounding an x87 rounding.
Rounded RoundToPrecisionInExtended(long double magnitude, std::int32_t binary_exponent) {
  std::int32_t exponent = EstimateDecimalExponent(binary_exponent);
  long double y = RoundToWhole(ScaledByPowerOfTen(magnitude, kWorkingDigits - exponent));
  if (y < kWorkingLow) {  // the estimate was D + 1
    --exponent;
    y = RoundToWhole(ScaledByPowerOfTen(magnitude, kWorkingDigits - exponent));
  }
  if (y >= kWorkingHigh) {  // the estimate was D - 1, or a value just below 10^D rounded up
    y /= 10.0L;
    ++exponent;
  }
  const auto working = static_cast<std::uint64_t>(ToInteger(RoundToWhole(y)));  // r1 ... r18
  return RoundWorkingForm(working, exponent);
}

// The rounded table entries 10^28 ... 10^31 as significands, for the integer path.
constexpr int kFirstRoundedPower = kMaxExactScale + 1;
constexpr int kLastSingleStepPower = 31;  // beyond, ScaleByPowerOfTen takes a second step
const std::array<Significand, kLastSingleStepPower - kFirstRoundedPower + 1> kRoundedPowers = [] {
  std::array<Significand, kLastSingleStepPower - kFirstRoundedPower + 1> p{};
  for (std::size_t i = 0; i < p.size(); ++i) {
    const ExtendedFields f =
        FieldsOf(kSmallPowers[static_cast<std::size_t>(kFirstRoundedPower) + i]);
    p[i] = {f.significand, static_cast<int>(f.biased_exponent) - kExtendedBias - 63};
  }
  return p;
}();

// |x| 10^n for |x| = m 2^(e-63), where ScaleByPowerOfTen does it in one step whose operand is
// exact (n from -27 to 27) or a 64-bit table entry (n from 28 to 31); nothing otherwise.
[[gnu::always_inline]] inline std::optional<Significand> ScaledInOneStep(std::uint64_t m,
                                                                         std::int32_t e,
                                                                         std::int32_t n) {
  Significand y;
  if (n >= -kMaxExactScale && n <= kMaxExactScale) {
    y = ScaledExactly(m, n);
  } else if (n >= kFirstRoundedPower && n <= kLastSingleStepPower) {
    const Significand t = kRoundedPowers[static_cast<std::size_t>(n - kFirstRoundedPower)];
    y = RoundedProduct(m, t.bits);
    y.exponent += t.exponent;
  } else {
    return std::nullopt;
  }
  y.exponent += e - 63;
  return y;
}

// The same conversion in integer arithmetic, for the values whose scaling is one step: every
// rounding is the one the extended arithmetic makes, so the digits are the same, but it
// avoids the x87 unit's slow loads, stores and flag updates. Nothing when the scaling would
// take more than one step. Inline, so that the optional results live in registers rather than
// make a round trip through memory.
[[gnu::always_inline]] inline std::optional<Rounded> RoundToPrecisionInIntegers(std::uint64_t m,
                                                                                std::int32_t e) {
  std::int32_t exponent = EstimateDecimalExponent(e);
  std::optional<Significand> y = ScaledInOneStep(m, e, kWorkingDigits - exponent);
  if (!y) return std::nullopt;
  std::uint64_t working = NearestWhole(*y);
  if (working < kWorkingLowWhole) {  // the estimate was D + 1
    --exponent;
    y = ScaledInOneStep(m, e, kWorkingDigits - exponent);
    if (!y) return std::nullopt;
    working = NearestWhole(*y);
  }
  if (working >= kWorkingHighWhole) {
    // y / 10 rounded to extended and then to a whole number: the first rounding keeps at
    // least seven fraction bits of a number of tenths, so it creates no new half-way case and
    // the two together are one rounding of y / 10 to a whole number, ties to even.
    const std::uint64_t tenth = working / 10;
    const std::uint64_t rest = working % 10;
    working = tenth + ((rest > 5 || (rest == 5 && (tenth & 1) != 0)) ? 1 : 0);
    ++exponent;
  }
  return RoundWorkingForm(working, exponent);
}

[[gnu::always_inline]] inline Rounded RoundToPrecision(long double magnitude, const Classified& c) {
  if constexpr (kExtendedIsX87) {
    if (std::optional<Rounded> r = RoundToPrecisionInIntegers(c.significand, c.binary_exponent)) {
      return *r;
    }
  }
  return RoundToPrecisionInExtended(magnitude, c.binary_exponent);
}

// Room for a laid-out text plus the over-long fixed-size copies of Layout.
constexpr std::size_t kLayoutRoom = 64;
constexpr std::uint64_t kEightZeroDigits = 0x3030303030303030;  // "00000000"

// The eight decimal digits of n < 10^8 as ASCII, the first digit in the lowest byte (the first
// in memory on a little-endian machine), all eight worked on at once: n is split into two
// halves of four digits in the two 32-bit lanes of a word, each of these into two digit
// pairs in 16-bit lanes, and each pair into its two digits in bytes. The multiplications by
// reciprocals are exact for the ranges involved (n / 100 as n * 10486 >> 20 for n < 10^4,
// n / 10 as n * 103 >> 10 for n < 100), and no lane's product reaches the next lane.
std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint64_t high = n / 10'000;
  const std::uint64_t quads = high | ((n - high * 10'000) << 32);
  const std::uint64_t pairs_high = ((quads * 10486) >> 20) & 0x0000007F'0000007F;
  const std::uint64_t pairs = ((quads - pairs_high * 100) << 16) | pairs_high;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F'000F000F;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits | kEightZeroDigits;
}

// The digits as laid out: a "0", then all 15 digits (trailing zeros included), then more "0",
// so that Layout can copy them in fixed-size blocks.
struct DigitBlock {
  char d[32];
  int count;  // significant digits once trailing zeros are dropped

  const char* digits() const { return d + 1; }
};

// Writes the 15 digits of q and counts the significant ones: the last byte that is not "0",
// found in the two words of digits before they are stored.
DigitBlock WriteDigits(std::uint64_t q) {
  static_assert(std::endian::native == std::endian::little, "digit words are little-endian");
  DigitBlock b;
  const std::uint64_t head = EightDigits(static_cast<std::uint32_t>(q / 100'000'000));
  const std::uint64_t tail = EightDigits(static_cast<std::uint32_t>(q % 100'000'000));
  std::memcpy(b.d, &head, 8);  // "0" and digits 1 to 7
  std::memcpy(b.d + 8, &tail, 8);
  std::memcpy(b.d + 16, &kEightZeroDigits, 8);
  std::memcpy(b.d + 24, &kEightZeroDigits, 8);
  const std::uint64_t tail_marks = tail ^ kEightZeroDigits;
  if (tail_marks != 0) {
    b.count = 7 + 8 - std::countl_zero(tail_marks) / 8;
  } else {  // the first digit is never 0
    b.count = 8 - std::countl_zero(head ^ kEightZeroDigits) / 8 - 1;
  }
  return b;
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

// Copies 16 digits; the caller then advances by as many as belong to the text.
void Copy16(const char* from, char* to) { std::memcpy(to, from, 16); }

// Lays out a finite value: digits d1 ... dk (k >= 1, followed by "0" digits in the block) and
// decimal exponent E, into `out` with kLayoutRoom bytes.
char* Layout(const DigitBlock& b, std::int32_t e, char separator, char* out) {
  const char* d = b.digits();
  const int k = b.count;
  if (e > kDisplayPrecision || e < -3) {  // scientific
    *out++ = d[0];
    if (k > 1) {
      *out++ = separator;
      Copy16(d + 1, out);
      out += k - 1;
    }
    *out++ = 'E';
    return WriteInt(e - 1, out);
  }
  if (e >= 1) {  // fixed, with an integer part; the block's zeros fill places beyond dk
    Copy16(d, out);
    out += e;
    if (k > e) {
      *out++ = separator;
      Copy16(d + e, out);
      out += k - e;
    }
    return out;
  }
  out[0] = '0';  // fixed, below 1: "0", the separator, -E zeros, the digits
  out[1] = separator;
  std::memcpy(out + 2, "000", 3);
  out += 2 - e;
  Copy16(d, out);
  return out + k;
}

std::size_t LayOut(const long double& value, char separator, char* out) {
  char* const start = out;
  const Classified c = Classify(value);
  switch (c.kind) {
    case ValueClass::kZero:
      *out++ = '0';
      return 1;
    case ValueClass::kInfinity:
      if (c.negative) *out++ = '-';
      return static_cast<std::size_t>(Copy("INF", out) - start);
    case ValueClass::kNotANumber:
      return static_cast<std::size_t>(Copy("NAN", out) - start);
    case ValueClass::kFinite:
      break;
  }
  const Rounded r = RoundToPrecision(std::fabs(value), c);
  const DigitBlock digits = WriteDigits(r.digits);
  if (c.negative) *out++ = '-';
  out = Layout(digits, r.exponent, separator, out);
  return static_cast<std::size_t>(out - start);
}

}  // namespace

DecimalForm ToDecimalForm(long double value) {
  DecimalForm form;
  const Classified c = Classify(value);
  switch (c.kind) {
    case ValueClass::kZero:
      return form;
    case ValueClass::kInfinity:
      form.exponent = kInfinityExponent;
      form.negative = c.negative;
      return form;
    case ValueClass::kNotANumber:
      form.exponent = kNotANumberExponent;
      return form;
    case ValueClass::kFinite:
      break;
  }
  const Rounded r = RoundToPrecision(std::fabs(value), c);
  const DigitBlock digits = WriteDigits(r.digits);
  std::memcpy(form.digits.data(), digits.digits(), static_cast<std::size_t>(digits.count));
  form.digits[static_cast<std::size_t>(digits.count)] = '\0';
  form.exponent = static_cast<std::int16_t>(r.exponent);
  form.negative = c.negative;
  return form;
}

std::size_t WriteDisplayText(long double value, char separator, char* out) {
  char buffer[kLayoutRoom];
  const std::size_t length = LayOut(value, separator, buffer);
  std::memcpy(out, buffer, length);
  return length;
}

std::string DisplayText(long double value) {
  char buffer[kLayoutRoom];
  const std::size_t length = LayOut(value, DecimalSeparator(), buffer);
  return std::string(buffer, length);
}

}  // namespace rflevel
