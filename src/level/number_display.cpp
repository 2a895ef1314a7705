#include "rflevel/number_display.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "exact_scaling.h"
#include "extended_format.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "scaling_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rflevel {

namespace {

__extension__ typedef unsigned __int128 u128;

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
    // Every finite non-zero value by one test: an exponent from 1 to 32766 (unsigned
    // arithmetic takes 0 past the top) with the integer bit set.
    if (f.biased_exponent - 1 < kExtendedMaxBiased - 1 && integer_bit) [[likely]] {
      return {ValueClass::kFinite, static_cast<std::int32_t>(f.biased_exponent) - kExtendedBias,
              f.negative, f.significand};
    }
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
// value is 0.q x 10^exponent with q of exactly 15 digits (trailing zeros included). They are
// kept as the first 15 of 18 digits, q = digits18 / 1000, so that the digit groups can be
// divided out of digits18 directly, not one after the other.
struct Rounded {
  std::uint64_t digits18;
  std::int32_t exponent;
};

// Rounds the 18-digit working form to 15 digits: half-up on the 18-digit form, looking at r16
// alone (r17 and r18 take no part), so this is not a rounding of the exact value. r16 >= 5 is
// r16 r17 r18 >= 500, so adding 500 gives the rounded q as its first 15 digits.
Rounded RoundWorkingForm(std::uint64_t working, std::int32_t exponent) {
  const std::uint64_t up = working + kDroppedDigits / 2;
  const bool carried = up >= kDroppedDigits * kRoundedHigh;  // 999...9 carried past r1
  return {carried ? kDroppedDigits * kRoundedHigh / 10 : up, exponent + (carried ? 1 : 0)};
}

// The decimal conversion in long double arithmetic: scaling by ScaleByPowerOfTen, each step
// rounded by the hardware. Used where long double is not the x87 format; on x87 the integer
// path below makes the same roundings.
[[maybe_unused]] Rounded RoundToPrecisionInExtended(long double magnitude,
                                                    std::int32_t binary_exponent) {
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

// The table entries of ScaleByPowerOfTen as significands, for the integer path: the small
// powers 10^0 ... 10^31, then 10^32 ... 10^480 and 10^512 ... 10^4608.
struct ScalingSteps {
  std::array<Significand, 32> small;  // 10^0 ... 10^31, exact up to 10^27
  std::array<Significand, 16> thirty_twos;
  std::array<Significand, 10> five_twelves;
  // For each entry t (normalised), floor((2^128 - 1) / t) - 2^64: the reciprocal with which
  // QuotientInWords divides by t without a hardware division.
  std::array<std::uint64_t, 32> small_inverse;
  std::array<std::uint64_t, 16> thirty_twos_inverse;
  std::array<std::uint64_t, 10> five_twelves_inverse;
};

std::uint64_t InverseOf(Significand t) {
  return static_cast<std::uint64_t>(~u128{0} / t.bits);  // the 2^64 falls off in the cast
}

Significand SignificandOf(long double power) {
  const ExtendedFields f = FieldsOf(power);
  return {f.significand, static_cast<int>(f.biased_exponent) - kExtendedBias - 63};
}

const ScalingSteps kSteps = [] {
  ScalingSteps t{};
  if constexpr (kExtendedIsX87) {
    for (std::size_t i = 0; i < t.small.size(); ++i) {
      t.small[i] = SignificandOf(kSmallPowers[i]);
    }
    for (std::size_t i = 1; i < t.thirty_twos.size(); ++i) {
      t.thirty_twos[i] = SignificandOf(kThirtyTwos[i]);
    }
    for (std::size_t i = 1; i < t.five_twelves.size(); ++i) {
      t.five_twelves[i] = SignificandOf(kFiveTwelves[i]);
    }
    for (std::size_t i = 1; i < t.small.size(); ++i) t.small_inverse[i] = InverseOf(t.small[i]);
    for (std::size_t i = 1; i < t.thirty_twos.size(); ++i) {
      t.thirty_twos_inverse[i] = InverseOf(t.thirty_twos[i]);
    }
    for (std::size_t i = 1; i < t.five_twelves.size(); ++i) {
      t.five_twelves_inverse[i] = InverseOf(t.five_twelves[i]);
    }
  }
  return t;
}();

// The product of two normalised significands rounded to 64 bits, ties to even, as the
// extended arithmetic rounds a multiplication: with both in [2^63, 2^64) the 128-bit product
// has its top bit at 127 or 126, so shifted up by z = 0 or 1 it has it at 127, its high word
// holds the 64 bits the rounding keeps and its low word all the bits it drops. No search for
// the length and no shift of variable width.
struct RoundedWords {
  std::uint64_t kept;  // the rounded 64 bits, 0 when the rounding carried into a new place
  bool wrapped;        // that carry: the rounded value is 2^64
  int z;               // the product is kept 2^(64 - z), before the rounding
};

[[gnu::always_inline]] inline RoundedWords RoundedProductWords(std::uint64_t a, std::uint64_t b) {
  const u128 product = u128{a} * b;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const auto low = static_cast<std::uint64_t>(product);
  const std::uint64_t z = (high >> 63) ^ 1;
  const std::uint64_t kept = (high << z) | ((low >> 63) & z);
  const std::uint64_t dropped = low << z;
  // Up when the dropped bits exceed 2^63, or equal it with `kept` odd: exactly when adding
  // 2^63 - 1 + (kept & 1) carries out of the word.
  std::uint64_t ignored;
  const bool up = __builtin_add_overflow(dropped, (kIntegerBit - 1) + (kept & 1), &ignored);
  const std::uint64_t r = kept + (up ? 1 : 0);
  return {r, up && r == 0, static_cast<int>(z)};
}

// x t rounded to 64 bits, as RoundedProduct(x, t).
[[gnu::always_inline]] inline Significand ProductInWords(Significand x, Significand t) {
  const RoundedWords w = RoundedProductWords(x.bits, t.bits);
  return {w.wrapped ? kIntegerBit : w.kept,
          x.exponent + t.exponent + 64 - w.z + (w.wrapped ? 1 : 0)};
}

// x / t rounded to 64 significant bits, to nearest, ties to even, as one x87 division of the
// two, for normalised x and t; the division of the 128-bit dividend by t is done by a
// multiplication with t's reciprocal v = floor((2^128 - 1) / t) - 2^64
// (Moeller and Granlund, "Improved division by invariant integers", algorithm 4): for a high
// word u1 < t and t normalised, the high word of v u1 + (u1 + 1) 2^64 + u0 is the quotient or
// one more than it, and the low word tells which; a remainder still at least t calls for one
// more step up. Both corrections make the quotient and remainder exact, so the rounding that
// follows is the same as after a hardware division, which is slower here.
[[gnu::always_inline]] inline Significand QuotientInWords(Significand x, Significand t,
                                                          std::uint64_t inverse) {
  // With x and t in [2^63, 2^64), x / t lies in (1/2, 2). The dividend x 2^63 (for x >= t) or
  // x 2^64 (for x < t) makes the quotient one of exactly 64 bits, in [2^63, 2^64), and its high
  // word u1 stays below t, as the division needs. The remainder decides the rounding: up when
  // it is more than half of t, and on an exact half when the quotient is odd.
  const bool at_least_one = x.bits >= t.bits;
  const std::uint64_t u1 = at_least_one ? x.bits >> 1 : x.bits;
  const std::uint64_t u0 = at_least_one ? x.bits << 63 : 0;
  const u128 estimate = u128{inverse} * u1 + ((u128{u1 + 1} << 64) | u0);  // modulo 2^128
  std::uint64_t q = static_cast<std::uint64_t>(estimate >> 64);
  std::uint64_t remainder = u0 - q * t.bits;               // modulo 2^64
  if (remainder > static_cast<std::uint64_t>(estimate)) {  // the estimate was one too large
    --q;
    remainder += t.bits;
  }
  if (remainder >= t.bits) {  // rare
    ++q;
    remainder -= t.bits;
  }
  int exponent = x.exponent - t.exponent - (at_least_one ? 63 : 64);
  const std::uint64_t other = t.bits - remainder;  // remainder < t: 2 remainder vs t, no overflow
  if (remainder > other || (remainder == other && (q & 1) != 0)) {
    if (++q == 0) {  // carried into a new place
      q = kIntegerBit;
      ++exponent;
    }
  }
  return {q, exponent};
}

// NearestWhole(ProductInWords(x, t)) where the product lies between 2^53 and 2^64, as the
// working form does (10^16 to 10^19): the rounded r 2^(x.exponent + t.exponent + 64 - z) is
// rounded to a whole number, ties to even, dropping d = z - 64 - x.exponent - t.exponent
// bits, 0 to 11.
[[gnu::always_inline]] inline std::uint64_t WholeOfProduct(Significand x, Significand t) {
  const RoundedWords w = RoundedProductWords(x.bits, t.bits);
  const auto d = static_cast<unsigned>(w.z - 64 - x.exponent - t.exponent);
  const std::uint64_t mask = (std::uint64_t{1} << d) - 1;
  const std::uint64_t whole = w.kept >> d;
  // Up when rest > half, or rest = half with `whole` odd: rest + (half - 1) + odd reaches
  // 2^d exactly then, and stays below 2^(d+1). With d = 0 nothing is dropped: no odd term.
  const std::uint64_t odd = whole & (d != 0 ? 1 : 0);
  const std::uint64_t rounded = whole + (((w.kept & mask) + (mask >> 1) + odd) >> d);
  // For r = 2^64 (d >= 1 then, since the result is below 2^64) the whole number is 2^(64-d).
  return rounded + (static_cast<std::uint64_t>(w.wrapped) << ((64 - d) & 63));
}

// The divisions of WorkingForm for n < 0 (values from 10^18 up). Inlined: a call costs more
// here than the registers it would keep free for the everyday path.
[[gnu::always_inline]] inline std::uint64_t DividedWorkingForm(Significand x, std::uint32_t a,
                                                               std::uint32_t b, std::uint32_t c) {
  if (a != 0) x = QuotientInWords(x, kSteps.small[a], kSteps.small_inverse[a]);
  if (b != 0) x = QuotientInWords(x, kSteps.thirty_twos[b], kSteps.thirty_twos_inverse[b]);
  if (c != 0) x = QuotientInWords(x, kSteps.five_twelves[c], kSteps.five_twelves_inverse[c]);
  return NearestWhole(x);
}

// NearestWhole(x 10^n) for x = m 2^(e-63), step by step as ScaleByPowerOfTen does it with
// |n| = a + 32 b + 512 c: one multiplication or division by each of 10^a, 10^(32 b) and
// 10^(512 c) that is not 1, each rounded as the extended arithmetic rounds it. For a up to
// 27 the table entry 10^a is exact, so the step is the single rounding of x 10^a (or x / 10^a),
// as ScaledExactly makes it; above, the entry is rounded, as the extended arithmetic has it.
// No step leaves the normal range: every operand is at least 2^-16382 and at most the
// largest extended value, and the scalings of the display move it towards 10^18. For n from
// 0 to 31 (values from 10^-13 to 10^18: the everyday levels) it is one multiplication.
[[gnu::always_inline]] inline std::uint64_t WorkingForm(std::uint64_t m, std::int32_t e,
                                                        std::int32_t n) {
  if (static_cast<std::uint32_t>(n) < kSteps.small.size()) {
    return WholeOfProduct({m, e - 63}, kSteps.small[static_cast<std::size_t>(n)]);
  }
  const bool divide = n < 0;
  const auto magnitude = static_cast<std::uint32_t>(divide ? -n : n);
  const std::uint32_t a = magnitude % 32;
  const std::uint32_t b = (magnitude / 32) % 16;
  const std::uint32_t c = magnitude / 512;
  Significand x{m, e - 63};
  if (!divide) {
    // The last multiplication is rounded twice in one go; a = 0 before another step is a
    // multiplication by 2^63 2^-63, exact.
    Significand t = kSteps.small[a];
    if (b != 0) {
      x = ProductInWords(x, t);
      t = kSteps.thirty_twos[b];
    }
    if (c != 0) {
      x = ProductInWords(x, t);
      t = kSteps.five_twelves[c];
    }
    return WholeOfProduct(x, t);
  }
  return DividedWorkingForm(x, a, b, c);
}

// The same conversion in integer arithmetic: every rounding is the one the extended
// arithmetic makes (to nearest, 64-bit significand: the program's settings), so the digits
// are the same, but it avoids the x87 unit's slow loads, stores and flag updates.
[[gnu::always_inline]] inline Rounded RoundToPrecisionInIntegers(std::uint64_t m, std::int32_t e) {
  std::int32_t exponent = EstimateDecimalExponent(e);
  std::uint64_t working = WorkingForm(m, e, kWorkingDigits - exponent);
  if (working < kWorkingLowWhole) {  // the estimate was D + 1
    --exponent;
    working = WorkingForm(m, e, kWorkingDigits - exponent);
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

[[gnu::always_inline]] inline Rounded RoundToPrecision(const long double& value,
                                                       const Classified& c) {
  if constexpr (kExtendedIsX87) {
    return RoundToPrecisionInIntegers(c.significand, c.binary_exponent);
  } else {
    return RoundToPrecisionInExtended(std::fabs(value), c.binary_exponent);
  }
}

// The n lowest bytes of a 128-bit word, n from 0 to 16.
[[gnu::always_inline]] inline u128 LowBytes(u128 v, int n) {
  return n >= 16 ? v : v & ((u128{1} << (8 * n)) - 1);
}

// The 15 digits d1 ... d15 of q as the bytes 0 to 14 of a word (byte 15 is 0), and k, the
// number of significant ones (trailing zeros dropped), found in the digit words before they
// are combined.
struct Digits {
  u128 text;
  int count;
#if defined(__SSE2__)
  __m128i vector;  // the same bytes
#endif
};

#if defined(__SSE2__)
// The same in an SSE2 register (SSE2 is part of every x86-64 processor), all fifteen digits
// at once. q is split into four groups of four digits (the first of three, led by a 0) by
// divisions by constants that do not wait for each other, and each group x < 10^4 is copied to
// four 16-bit lanes as 4x and divided there by 1000, 100, 10 and 1 with two multiplications
// keeping the high word: 4x * c >> 16, then * 2^s >> 16, is x * c >> 23, 19, 17, 15 for
// c = 8389, 5243, 13108, 32768 and s = 7, 11, 13, 15, and these are exact for x < 10^4 (the
// reciprocals are too large by less than 0.4 / 2^23, 0.12 / 2^19, 0.8 / 2^17 and 0). That
// gives x's leading 1, 2, 3 and 4 digits; subtracting ten times each from the next leaves the
// single digits. Packed to bytes, the zero digits are found by a comparison.
[[gnu::always_inline]] inline Digits DigitsOf(const Rounded& r) {
  const std::uint64_t to_d3 = r.digits18 / 1'000'000'000'000'000;
  const std::uint64_t to_d7 = r.digits18 / 100'000'000'000;
  const std::uint64_t to_d11 = r.digits18 / 10'000'000;
  const std::uint64_t q = r.digits18 / kDroppedDigits;
  const std::uint64_t groups = to_d3 | ((to_d7 - to_d3 * 10'000) << 16) |
                               ((to_d11 - to_d7 * 10'000) << 32) | ((q - to_d11 * 10'000) << 48);
  // Each lane times 4 stays below 2^16.
  const __m128i words = _mm_cvtsi64_si128(static_cast<long long>(groups << 2));
  const __m128i doubled = _mm_unpacklo_epi16(words, words);
  const __m128i divisors = _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389);
  const __m128i shifts =
      _mm_set_epi16(-32768, 1 << 13, 1 << 11, 1 << 7, -32768, 1 << 13, 1 << 11, 1 << 7);
  const auto single_digits = [&](__m128i x4) {  // a group in four lanes, as 4x
    const __m128i leading = _mm_mulhi_epu16(_mm_mulhi_epu16(x4, divisors), shifts);
    return _mm_sub_epi16(leading, _mm_slli_epi64(_mm_mullo_epi16(leading, _mm_set1_epi16(10)), 16));
  };
  const __m128i first = single_digits(_mm_unpacklo_epi32(doubled, doubled));
  const __m128i second = single_digits(_mm_unpackhi_epi32(doubled, doubled));
  const __m128i digits = _mm_packus_epi16(first, second);  // 0 d1 ... d15 in bytes 0 to 15
  // d1 is not 0: the highest byte that is not 0 is that of dk, at byte k.
  const auto zeros =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128())));
  const int count = 31 - std::countl_zero((~zeros & 0xFFFF) | 1u);
  const __m128i text = _mm_srli_si128(_mm_or_si128(digits, _mm_set1_epi8('0')), 1);
  const auto text_low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(text));
  const auto text_high =
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text)));
  return {(u128{text_high} << 64) | text_low, count, text};
}

// 16 bytes 0xFF, then 16 bytes 0: the 16 bytes from 16 - n on are a mask of the first n bytes.
alignas(32) constexpr std::array<unsigned char, 32> kFirstBytes = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A mask of the first n bytes, n from 0 to 16.
[[gnu::always_inline]] inline __m128i FirstBytes(int n) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes.data() + 16 - n));
}
#else
constexpr std::uint64_t kEightZeroDigits = 0x3030303030303030;  // "00000000"

// The eight decimal digits of n < 10^8 as ASCII, the first digit in the lowest byte (the first
// in memory on a little-endian machine), all eight worked on at once: n is split into two
// halves of four digits in the two 32-bit lanes of a word, each of these into two digit
// pairs in 16-bit lanes, and each pair into its two digits in bytes. The multiplications by
// reciprocals are exact for the ranges involved (n / 100 as n * 10486 >> 20 for n < 10^4,
// n / 10 as n * 103 >> 10 for n < 100), and no lane's product reaches the next lane.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint64_t high = n / 10'000;
  const std::uint64_t quads = high | ((n - high * 10'000) << 32);
  const std::uint64_t pairs_high = ((quads * 10486) >> 20) & 0x0000007F'0000007F;
  const std::uint64_t pairs = ((quads - pairs_high * 100) << 16) | pairs_high;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F'000F000F;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits | kEightZeroDigits;
}

[[gnu::always_inline]] inline Digits DigitsOf(const Rounded& r) {
  static_assert(std::endian::native == std::endian::little, "digit words are little-endian");
  const std::uint64_t q = r.digits18 / kDroppedDigits;
  const std::uint64_t head =
      EightDigits(static_cast<std::uint32_t>(q / 100'000'000));  // "0" d1..d7
  const std::uint64_t tail = EightDigits(static_cast<std::uint32_t>(q % 100'000'000));  // d8..d15
  int count;
  const std::uint64_t tail_marks = tail ^ kEightZeroDigits;
  if (tail_marks != 0) {
    count = 7 + 8 - std::countl_zero(tail_marks) / 8;
  } else {  // the first digit is never 0
    count = 8 - std::countl_zero(head ^ kEightZeroDigits) / 8 - 1;
  }
  return {(u128{tail} << 56) | (head >> 8), count};
}
#endif

// A laid-out text of up to 20 bytes, held in registers: bytes 0 to 15 in `low`, 16 to 19 in
// `high`, the first character in the lowest byte. It is built there and stored once, so that
// nothing is read back from memory that was just written in pieces (a load that spans two
// stores cannot take its data from the store buffer and waits for the stores to retire).
struct Text {
  u128 low = 0;
  std::uint64_t high = 0;
  int length = 0;  // of the text without the sign and the exponent
  int sign = 0;    // 1 for a "-" before the text
  // The scientific form's "E", sign and digits, stored after the text (its own stores, so
  // that it is not shifted into place across the words): 2 to 6 bytes, or none.
  std::uint64_t exponent = 0;
  int exponent_length = 0;
};

// The number of characters the text takes.
[[gnu::always_inline]] inline int LengthOf(const Text& t) {
  return t.sign + t.length + t.exponent_length;
}

// The text's bytes from byte 8 on, shifted down by s bytes: for the final eight bytes of a
// text of 16 + s bytes. Only a text below 1 is longer than 16 bytes (at most 5 + 15), so s is
// 1 to 4 and both word shifts stay below 64.
[[gnu::always_inline]] inline std::uint64_t BytesFrom(const Text& t, int s) {
  const auto middle = static_cast<std::uint64_t>(t.low >> 64);
  const auto bits = static_cast<unsigned>(8 * s);
  return (middle >> bits) | (t.high << (64 - bits));
}

// Stores exactly the text's bytes at `out`, from registers: a leading block and a trailing
// one that may overlap it, as wide as the length allows, so that a text of any length takes
// two or three stores and none writes past its end. The sign is not shifted in: a "-" is
// written at out[0] in any case and the text after it, or over it for a positive value (the
// text is never empty), which costs a byte store in place of shifts across the words.
[[gnu::always_inline]] inline void Store(const Text& t, char* out) {
  out[0] = '-';
  out += t.sign;
  const int n = t.length;
  const auto low = static_cast<std::uint64_t>(t.low);
  if (n >= 16) {
    const auto middle = static_cast<std::uint64_t>(t.low >> 64);
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &middle, 8);
    if (n > 16) {
      const std::uint64_t last = BytesFrom(t, n - 16);
      std::memcpy(out + n - 8, &last, 8);
    }
  } else if (n >= 8) {
    // Bytes n - 8 to n - 1, word by word: the shift b is 0 to 56, and the high word moves up
    // by 64 - b in two steps, 63 - b and 1, so that b = 0 gives 0 and not an undefined shift.
    const auto middle = static_cast<std::uint64_t>(t.low >> 64);
    const auto b = static_cast<unsigned>(8 * (n - 8));
    const std::uint64_t last = (low >> b) | ((middle << (63 - b)) << 1);
    std::memcpy(out, &low, 8);
    std::memcpy(out + n - 8, &last, 8);
  } else if (n >= 4) {
    const auto first = static_cast<std::uint32_t>(low);
    const auto last = static_cast<std::uint32_t>(low >> (8 * (n - 4)));
    std::memcpy(out, &first, 4);
    std::memcpy(out + n - 4, &last, 4);
  } else if (n >= 2) {
    const auto first = static_cast<std::uint16_t>(low);
    const auto last = static_cast<std::uint16_t>(low >> (8 * (n - 2)));
    std::memcpy(out, &first, 2);
    std::memcpy(out + n - 2, &last, 2);
  } else {
    out[0] = static_cast<char>(low);
  }
  // The exponent, 2 to 6 bytes, by two stores that may overlap, as above.
  const int x = t.exponent_length;
  if (x == 0) return;
  char* const at = out + n;
  if (x >= 4) {
    const auto first = static_cast<std::uint32_t>(t.exponent);
    const auto last = static_cast<std::uint32_t>(t.exponent >> (8 * (x - 4)));
    std::memcpy(at, &first, 4);
    std::memcpy(at + x - 4, &last, 4);
  } else {
    const auto first = static_cast<std::uint16_t>(t.exponent);
    const auto last = static_cast<std::uint16_t>(t.exponent >> (8 * (x - 2)));
    std::memcpy(at, &first, 2);
    std::memcpy(at + x - 2, &last, 2);
  }
}

// The two digits of 0 ... 99 as ASCII, the first in the low byte.
constexpr std::array<std::uint16_t, 100> kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    pairs[i] = static_cast<std::uint16_t>(('0' + i / 10) | (('0' + i % 10) << 8));
  }
  return pairs;
}();

// "E", a "-" for a negative x, and the digits of |x| < 10^4 without leading zeros, as bytes
// of a word; `length` gets their number.
[[gnu::always_inline]] inline std::uint64_t ExponentText(std::int32_t x, int& length) {
  const bool negative = x < 0;
  const auto magnitude = static_cast<std::uint32_t>(negative ? -x : x);
  const int digits = magnitude >= 1000 ? 4 : magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1;
  // Four digits from two pairs of the table, the leading zeros then shifted out. The
  // magnitude's hundreds are magnitude * 5243 >> 19: the factor exceeds 2^19 / 100 by a part
  // in 43000, which for magnitude < 10^4 adds less than 0.0023 to a quotient whose fraction is
  // at most 0.99, so the floor is that of magnitude / 100.
  const std::uint32_t hundreds = (magnitude * 5243) >> 19;
  const std::uint64_t four =
      kDigitPairs[hundreds] | (std::uint64_t{kDigitPairs[magnitude - hundreds * 100]} << 16);
  const std::uint64_t shown = four >> (8 * (4 - digits));
  const int mark = negative ? 2 : 1;
  length = mark + digits;
  const std::uint64_t head = negative ? ('E' | (std::uint64_t{'-'} << 8)) : 'E';
  return head | (shown << (8 * mark));
}

// Lays out a finite value of digits d1 ... dk (k >= 1) and decimal exponent E.
[[gnu::always_inline]] inline Text Layout(const Digits& d, std::int32_t e, bool negative,
                                          char separator) {
  const auto sep = static_cast<u128>(static_cast<unsigned char>(separator));
  const int k = d.count;
  Text t;
  if (e > kDisplayPrecision || e < -3) {  // scientific: d1 [SEP d2 ... dk] E exponent
    // d1, SEP, then d2 ... d15 moved up by a byte (d15's byte 15 is lost, at most 16 bytes
    // are stored); for k = 1 only d1 is stored.
    t.low = ((d.text << 8) & ~u128{0xFFFF}) | (d.text & 0xFF) | (sep << 8);
    t.length = k > 1 ? k + 1 : 1;
    t.exponent = ExponentText(e - 1, t.exponent_length);
  } else if (e >= 1) {  // fixed, with an integer part; the digit zeros fill places beyond dk
#if defined(__SSE2__)
    // d1 ... de, SEP, then the rest moved up by a byte, with masks of the first e and e + 1
    // bytes. For k <= e the text ends before the separator: it is there but not stored.
    const __m128i before = FirstBytes(e);
    const __m128i through = FirstBytes(e + 1);
    const __m128i v =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(d.vector, before),
                                  _mm_andnot_si128(through, _mm_slli_si128(d.vector, 1))),
                     _mm_and_si128(_mm_xor_si128(through, before), _mm_set1_epi8(separator)));
    const auto v_low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    const auto v_high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    t.low = (u128{v_high} << 64) | v_low;
    t.length = k > e ? k + 1 : e;
#else
    if (k > e) {
      t.low = LowBytes(d.text, e) | (sep << (8 * e)) | ((d.text >> (8 * e)) << (8 * (e + 1)));
      t.length = k + 1;
    } else {
      t.low = d.text;
      t.length = e;
    }
#endif
  } else {  // fixed, below 1: "0", SEP, -E zeros, the digits
    // The digits moved up by z = 2 - E bytes (2 to 5), word by word: the shift s is between
    // 16 and 40, so each word's part and the part it passes to the next take a shift of
    // less than 64 each. "0", SEP and three "0" are ORed over the bytes this leaves free;
    // where a "0" falls on a digit it changes nothing, every ASCII digit having the bits of
    // "0" set.
    const int z = 2 - e;
    const auto s = static_cast<unsigned>(8 * z);
    const auto lo = static_cast<std::uint64_t>(d.text);
    const auto hi = static_cast<std::uint64_t>(d.text >> 64);
    const std::uint64_t prefix = '0' | (std::uint64_t{static_cast<unsigned char>(separator)} << 8) |
                                 (std::uint64_t{0x303030} << 16);
    t.low = (u128{(hi << s) | (lo >> (64 - s))} << 64) | ((lo << s) | prefix);
    t.high = hi >> (64 - s);
    t.length = z + k;
  }
  t.sign = negative ? 1 : 0;
  return t;
}

char* Copy(const char* s, char* out) {
  while (*s != '\0') *out++ = *s++;
  return out;
}

// The text of a value that is no finite non-zero number: "0", "INF", "-INF" or "NAN".
std::size_t WriteSpecial(const Classified& c, char* out) {
  char* const start = out;
  switch (c.kind) {
    case ValueClass::kInfinity:
      if (c.negative) *out++ = '-';
      return static_cast<std::size_t>(Copy("INF", out) - start);
    case ValueClass::kNotANumber:
      return static_cast<std::size_t>(Copy("NAN", out) - start);
    default:
      *out++ = '0';
      return 1;
  }
}

[[gnu::always_inline]] inline Text LayOutFinite(const long double& value, const Classified& c,
                                                char separator) {
  const Rounded r = RoundToPrecision(value, c);
  return Layout(DigitsOf(r), r.exponent, c.negative, separator);
}

// The text as a string, written once, from the registers: no copy through a buffer. The
// string is made at a fixed size, the characters a string holds in itself (15 in the
// standard library here) or else the longest text, so that it is filled by a few fixed stores
// rather than a call, and then cut to the text's length. It is the one object this function
// returns, so that it is made in the caller's place (a string returned from a function with
// other returns was moved out, and a move of a string held in itself is a copy).
[[gnu::always_inline]] inline std::string StringOf(const Text& t) {
  constexpr std::size_t kInPlace = 15;
  const auto length = static_cast<std::size_t>(LengthOf(t));
  std::string text = length <= kInPlace
                         ? std::string(kInPlace, '\0')
                         : std::string(static_cast<std::size_t>(kMaxDisplayLength), '\0');
  Store(t, text.data());
  text.resize(length);
  return text;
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
  const Rounded r = RoundToPrecision(value, c);
  const Digits digits = DigitsOf(r);
  // The significant digits, then bytes 0 as far as 16.
  const u128 significant = LowBytes(digits.text, digits.count);
  std::memcpy(form.digits.data(), &significant, sizeof significant);
  form.exponent = static_cast<std::int16_t>(r.exponent);
  form.negative = c.negative;
  return form;
}

std::size_t WriteDisplayText(long double value, char separator, char* out) {
  const Classified c = Classify(value);
  if (c.kind != ValueClass::kFinite) return WriteSpecial(c, out);
  const Text t = LayOutFinite(value, c, separator);
  Store(t, out);
  return static_cast<std::size_t>(LengthOf(t));
}

std::string DisplayText(long double value) {
  const Classified c = Classify(value);
  if (c.kind != ValueClass::kFinite) {
    char buffer[kMaxDisplayLength];
    return std::string(buffer, WriteSpecial(c, buffer));
  }
  return StringOf(LayOutFinite(value, c, DecimalSeparator()));
}

}  // namespace rflevel
