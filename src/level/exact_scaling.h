// Single rounded multiplications and divisions of normalised 64-bit significands, in integer
// arithmetic: each gives exactly what one x87 multiplication or division (64-bit precision,
// to nearest, ties to even) gives for the same operands, touches no floating-point flag, and
// is short enough to inline into the per-keystroke paths of reading and display. They work
// on significands alone (x = bits 2^exponent, bits normalised), for operands and results well
// inside the normal range, as those paths have them; Multiply and Divide in
// extended_arithmetic.h are the plain statement of the same steps for every operand.
//   ProductInWords(1.5, 3) -> 4.5                 QuotientInWords(1, 10) -> nearest to 0.1
//   WholeOfProduct(123.5, 1) -> 124 (ties even)   ScaledExactly(15, -1) -> 1.5 (one rounding)
#ifndef RFLEVEL_EXACT_SCALING_H_
#define RFLEVEL_EXACT_SCALING_H_

#include <array>
#include <bit>
#include <cstdint>

#include "extended_format.h"
#include "power_table.h"

namespace rflevel {

inline constexpr int kMaxExactScale = 27;  // 10^27 is the last power of ten the table holds exactly

// The product of two normalised significands rounded to 64 bits, ties to even, as the
// extended arithmetic rounds a multiplication: with both in [2^63, 2^64) the 128-bit product
// has its top bit at 127 or 126, so shifted up by z = 0 or 1 it has it at 127, its high word
// holds the 64 bits the rounding keeps and its low word all the bits it drops.
struct RoundedWords {
  std::uint64_t kept;  // the rounded 64 bits, 0 when the rounding carried into a new place
  bool wrapped;        // that carry: the rounded value is 2^64
  int z;               // the product is kept 2^(64 - z), before the rounding
};

inline RoundedWords RoundedProductWords(std::uint64_t a, std::uint64_t b) {
  const u128 product = u128{a} * b;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const auto low = static_cast<std::uint64_t>(product);
  const std::uint64_t z = (high >> 63) ^ 1;
  const std::uint64_t kept = (high << z) | ((low >> 63) & z);
  const std::uint64_t dropped = low << z;
  // Up when the dropped bits exceed a half (2^63), or equal it with `kept` odd.
  const bool up = dropped > kIntegerBit || (dropped == kIntegerBit && (kept & 1) != 0);
  const std::uint64_t r = kept + (up ? 1 : 0);
  return {r, up && r == 0, static_cast<int>(z)};
}

// x t rounded to 64 significant bits.
inline Significand ProductInWords(Significand x, Significand t) {
  const RoundedWords w = RoundedProductWords(x.bits, t.bits);
  return {w.wrapped ? kIntegerBit : w.kept,
          x.exponent + t.exponent + 64 - w.z + (w.wrapped ? 1 : 0)};
}

// A divisor with its reciprocal v = floor((2^128 - 1) / t) - 2^64, for QuotientInWords.
struct Divisor {
  Significand t;
  std::uint64_t inverse;
};

constexpr Divisor DivisorOf(Significand t) {
  return {t, static_cast<std::uint64_t>(~u128{0} / t.bits)};  // the 2^64 falls off in the cast
}

// x / t rounded to 64 significant bits, to nearest, ties to even. The division of the 128-bit
// dividend by t is a multiplication with t's reciprocal (Moeller and Granlund, "Improved
// division by invariant integers", algorithm 4): for a high word u1 < t and t normalised, the
// high word of v u1 + (u1 + 1) 2^64 + u0 is the quotient or one more than it, and the low word
// tells which; a remainder still at least t calls for one more step up. Both corrections
// make the quotient and remainder exact, so the rounding that follows is that of a division.
inline Significand QuotientInWords(Significand x, const Divisor& divisor) {
  const Significand t = divisor.t;
  // With x and t in [2^63, 2^64), x / t lies in (1/2, 2). The dividend x 2^63 (for x >= t) or
  // x 2^64 (for x < t) makes the quotient one of exactly 64 bits, in [2^63, 2^64), and its high
  // word u1 stays below t, as the division needs. The remainder decides the rounding: up when
  // it is more than half of t, and on an exact half when the quotient is odd.
  const bool at_least_one = x.bits >= t.bits;
  const std::uint64_t u1 = at_least_one ? x.bits >> 1 : x.bits;
  const std::uint64_t u0 = at_least_one ? x.bits << 63 : 0;
  const u128 estimate = u128{divisor.inverse} * u1 + ((u128{u1 + 1} << 64) | u0);  // mod 2^128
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

// The whole number nearest v (ties to even), for v < 2^64.
inline std::uint64_t NearestWhole(Significand v) {
  if (v.exponent >= 0) return v.bits << v.exponent;
  if (v.exponent < -64) return 0;
  if (v.exponent == -64) return v.bits > kIntegerBit ? 1 : 0;  // v in [1/2, 1)
  const int shift = -v.exponent;
  const std::uint64_t whole = v.bits >> shift;
  const std::uint64_t rest = v.bits & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
}

// The product x t rounded to extended and then to a whole number, for products below 2^64.
inline std::uint64_t WholeOfProduct(Significand x, Significand t) {
  return NearestWhole(ProductInWords(x, t));
}

// The powers 10^0 ... 10^31 with their reciprocals, for dividing by them.
inline constexpr std::array<Divisor, kSmallPowers.size()> kSmallDivisors = [] {
  std::array<Divisor, kSmallPowers.size()> d{};
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = DivisorOf(kSmallPowers[i]);
  return d;
}();

// w x 10^n rounded once to 64 significant bits, for w > 0 and |n| <= kMaxExactScale: the
// table's 10^|n| is exact there, so one multiplication or division by it is that rounding.
inline Significand ScaledExactly(std::uint64_t w, int n) {
  const int s = std::countl_zero(w);
  const Significand x{w << s, -s};
  if (n >= 0) return ProductInWords(x, kSmallPowers[static_cast<std::size_t>(n)]);
  return QuotientInWords(x, kSmallDivisors[static_cast<std::size_t>(-n)]);
}

// The fields of a positive significand within the normal range.
inline ExtendedFields FieldsOfSignificand(Significand v, bool negative) {
  return {v.bits, static_cast<unsigned>(kExtendedBias + 63 + v.exponent), negative};
}

}  // namespace rflevel

#endif  // RFLEVEL_EXACT_SCALING_H_
