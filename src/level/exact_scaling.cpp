#include "exact_scaling.h"

#include <array>
#include <bit>

#include "extended_format.h"

namespace rflevel {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::array<std::uint64_t, kMaxExactScale + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxExactScale + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

int BitLength(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// q x 2^scale, q > 0 with `sticky` telling whether anything nonzero was lost below q, rounded
// to a 64-bit significand to nearest, ties to even.
long double Round(u128 q, bool sticky, int scale) {
  const int length = BitLength(q);
  std::uint64_t keep;
  if (length <= 64) {
    keep = static_cast<std::uint64_t>(q) << (64 - length);
  } else {
    const int shift = length - 64;
    keep = static_cast<std::uint64_t>(q >> shift);
    const u128 rest = q & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (keep & 1) != 0))) {
      if (++keep == 0) {  // carried into a new binary place
        keep = kIntegerBit;
        return FromFields({keep, static_cast<unsigned>(kExtendedBias + length + scale), false});
      }
    }
  }
  return FromFields({keep, static_cast<unsigned>(kExtendedBias + length - 1 + scale), false});
}

// floor(2^128 / 5^k), for dividing by multiplication.
constexpr std::array<u128, kMaxExactScale + 1> kReciprocals = [] {
  std::array<u128, kMaxExactScale + 1> r{};
  for (std::size_t k = 1; k < r.size(); ++k)
    r[k] = ~u128{0} / kPowersOfFive[k];  // 5^k never divides 2^128
  return r;
}();

// (high * 2^64) / 5^k with its remainder, by multiplying with the reciprocal: the estimate is
// the true quotient or one less, and the remainder tells which. A hardware division of 128 by
// 64 bits is several times slower on common processors.
u128 DivideByPowerOfFive(std::uint64_t high, int k, bool& inexact) {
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

}  // namespace

long double ExactlyScaled(std::uint64_t w, int n) {
  if (w == 0) return 0.0L;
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

}  // namespace rflevel
