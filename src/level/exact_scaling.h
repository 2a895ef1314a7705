// Single rounded multiplications and divisions of 64-bit significands, done in integer
// arithmetic. Each gives exactly what one x87 multiplication or division (64-bit precision,
// to nearest, ties to even) gives for the same operands, but touches no floating-point flag
// and avoids the slow 80-bit loads and stores. Number reading and number display use them on
// their common paths.
#ifndef RFLEVEL_EXACT_SCALING_H_
#define RFLEVEL_EXACT_SCALING_H_

#include <array>
#include <bit>
#include <cstdint>

#include "extended_format.h"

namespace rflevel {

inline constexpr int kMaxExactScale = 27;  // 5^27 < 2^63, and 10^27 is the last exact power

// The positive value bits x 2^exponent, with bits normalised (bit 63 set).
struct Significand {
  std::uint64_t bits;
  int exponent;
};

// ScaledExactly(w, n): w x 10^n rounded to 64 significant bits, for w > 0 and
//   |n| <= kMaxExactScale.
// RoundedProduct(a, b): a x b rounded to 64 significant bits, for normalised a and b.
// RoundedProduct(x, t): x t rounded to 64 significant bits, for normalised x and t, as one x87
//   multiplication of the two.
// NearestWhole(v): the whole number nearest v (ties to even), for v < 2^64.
// ToExtended(v): the extended value of v (within the extended range); needs kExtendedIsX87.
// ExactlyScaled(w, n): w x 10^n as an extended value, for |n| <= kMaxExactScale (0 for w = 0).
// All are inline: they sit on the per-keystroke path of reading and display.

namespace exact_scaling_detail {

__extension__ typedef unsigned __int128 u128;

inline constexpr std::array<std::uint64_t, kMaxExactScale + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxExactScale + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

// floor(2^128 / 5^k), for dividing by multiplication (5^k never divides 2^128).
inline constexpr std::array<u128, kMaxExactScale + 1> kReciprocals = [] {
  std::array<u128, kMaxExactScale + 1> r{};
  for (std::size_t k = 1; k < r.size(); ++k) r[k] = ~u128{0} / kPowersOfFive[k];
  return r;
}();

inline int BitLength(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// q x 2^scale for q > 0, `sticky` telling whether anything nonzero was lost below q, rounded
// to 64 significant bits, to nearest, ties to even.
inline Significand Round(u128 q, bool sticky, int scale) {
  const int length = BitLength(q);
  if (length <= 64) {
    return {static_cast<std::uint64_t>(q) << (64 - length), scale + length - 64};
  }
  const int shift = length - 64;
  std::uint64_t keep = static_cast<std::uint64_t>(q >> shift);
  const u128 rest = q & ((u128{1} << shift) - 1);
  const u128 half = u128{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (keep & 1) != 0))) {
    if (++keep == 0) return {kIntegerBit, scale + shift + 1};  // carried into a new place
  }
  return {keep, scale + shift};
}

// (high x 2^64) / 5^k with its remainder, by multiplying with the reciprocal: the estimate is
// the true quotient or one less, and the remainder tells which. A hardware division of 128 by
// 64 bits is several times slower on common processors.
inline u128 DivideByPowerOfFive(std::uint64_t high, int k, bool& inexact) {
  const u128 reciprocal = kReciprocals[static_cast<std::size_t>(k)];
  const u128 low_product = u128{high} * static_cast<std::uint64_t>(reciprocal);
  const u128 high_product = u128{high} * static_cast<std::uint64_t>(reciprocal >> 64);
  u128 q = high_product + (low_product >> 64);
  const std::uint64_t d = kPowersOfFive[static_cast<std::size_t>(k)];
  u128 remainder = (u128{high} << 64) - q * d;
  if (remainder >= d) {
    ++q;
    remainder -= d;
  }
  inexact = remainder != 0;
  return q;
}

}  // namespace exact_scaling_detail

inline Significand ScaledExactly(std::uint64_t w, int n) {
  using namespace exact_scaling_detail;
  if (n >= 0) {
    // w 10^n = (w 5^n) 2^n, the product exact in 128 bits.
    return Round(u128{w} * kPowersOfFive[static_cast<std::size_t>(n)], false, n);
  }
  // w / 10^k = (w 2^s / 5^k) 2^(-s-k), with w shifted to the top of 128 bits so that the
  // quotient keeps at least 65 bits; the remainder is the sticky bit.
  const int k = -n;
  const int s = std::countl_zero(w) + 64;
  bool inexact = false;
  const u128 q = DivideByPowerOfFive(w << (s - 64), k, inexact);
  return Round(q, inexact, -s - k);
}

inline Significand RoundedProduct(std::uint64_t a, std::uint64_t b) {
  using namespace exact_scaling_detail;
  return Round(u128{a} * b, false, 0);
}

inline Significand RoundedProduct(Significand x, Significand t) {
  Significand y = RoundedProduct(x.bits, t.bits);
  y.exponent += x.exponent + t.exponent;
  return y;
}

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

inline long double ToExtended(Significand v) {
  return FromFields({v.bits, static_cast<unsigned>(kExtendedBias + 63 + v.exponent), false});
}

inline long double ExactlyScaled(std::uint64_t w, int n) {
  if (w == 0) return 0.0L;
  return ToExtended(ScaledExactly(w, n));
}

}  // namespace rflevel

#endif  // RFLEVEL_EXACT_SCALING_H_
