#include "extended_arithmetic.h"

#include <bit>
#include <utility>

#include "power_table.h"

namespace rflevel {

namespace {

// A finite value as m 2^exponent, m < 2^64 (denormals and zero included).
struct Parts {
  std::uint64_t m;
  int exponent;
};

Parts PartsOf(const ExtendedFields& f) {
  const int biased = f.biased_exponent == 0 ? 1 : static_cast<int>(f.biased_exponent);
  return {f.significand, biased - kExtendedBias - 63};
}

ExtendedFields Zero(bool negative) { return {0, 0, negative}; }
ExtendedFields Infinity(bool negative) { return {kIntegerBit, kExtendedMaxBiased, negative}; }

}  // namespace

ExtendedFields RoundedToExtended(u128 m, int exponent, bool sticky, bool negative) {
  // The value lies in [2^top, 2^(top+1)); 64 bits are kept, the lowest of weight 2^low, but
  // none below the denormals' lowest bit.
  const int top = exponent + BitLength(m) - 1;
  int low = top - 63;
  if (low < kExtendedLowestExponent) low = kExtendedLowestExponent;
  const int shift = low - exponent;  // the bits of m that are dropped
  std::uint64_t kept = 0;
  if (shift <= 0) {
    kept = static_cast<std::uint64_t>(m << -shift);  // exact; anything sticky is below a half
  } else if (shift <= 128) {
    // What is dropped, against half a unit of the lowest kept bit: up above the half, and on
    // the half itself when something sticky lies beyond it or the kept bits are odd.
    const u128 rest = shift == 128 ? m : m & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    kept = shift == 128 ? 0 : static_cast<std::uint64_t>(m >> shift);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
      if (++kept == 0) {  // carried into a new place
        kept = kIntegerBit;
        ++low;
      }
    }
  }  // else the whole value lies below half the lowest bit: zero
  if (kept == 0) return Zero(negative);
  if ((kept & kIntegerBit) == 0) return {kept, 0, negative};  // a denormal
  const int biased = low + 63 + kExtendedBias;
  if (biased >= static_cast<int>(kExtendedMaxBiased)) return Infinity(negative);
  return {kept, static_cast<unsigned>(biased), negative};
}

ExtendedFields Multiply(const ExtendedFields& a, const ExtendedFields& b) {
  const bool negative = a.negative != b.negative;
  if (IsInfinite(a) || IsInfinite(b)) return Infinity(negative);
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const Parts x = PartsOf(a);
  const Parts y = PartsOf(b);
  return RoundedToExtended(u128{x.m} * y.m, x.exponent + y.exponent, false, negative);
}

ExtendedFields Divide(const ExtendedFields& a, const ExtendedFields& b) {
  const bool negative = a.negative != b.negative;
  if (IsInfinite(a)) return Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  Parts x = PartsOf(a);
  Parts y = PartsOf(b);
  // Both normalised, the quotient of x 2^64 by y has 64 or 65 bits; one bit more by long
  // division, and the remainder as the sticky bit, make the rounding exact.
  const int sx = std::countl_zero(x.m);
  const int sy = std::countl_zero(y.m);
  x = {x.m << sx, x.exponent - sx};
  y = {y.m << sy, y.exponent - sy};
  const u128 dividend = u128{x.m} << 64;
  u128 q = dividend / y.m;
  u128 r = dividend % y.m;
  q <<= 1;
  r <<= 1;
  if (r >= y.m) {
    q |= 1;
    r -= y.m;
  }
  return RoundedToExtended(q, x.exponent - y.exponent - 65, r != 0, negative);
}

ExtendedFields Add(const ExtendedFields& a, const ExtendedFields& b) {
  if (IsInfinite(a) || IsInfinite(b)) return Infinity(a.negative);
  if (IsZero(b)) return IsZero(a) ? Zero(a.negative && b.negative) : a;
  if (IsZero(a)) return b;
  Parts x = PartsOf(a);
  Parts y = PartsOf(b);
  if (x.exponent < y.exponent) std::swap(x, y);
  // Both in a window of 126 bits at x's scale 2^(x.exponent - 62): x exactly, y shifted down
  // by the difference, what falls off it kept as the sticky bit.
  const int d = x.exponent - y.exponent;
  const u128 wide = u128{y.m} << 62;
  const u128 shifted = d >= 126 ? 0 : wide >> d;
  const bool sticky = d >= 126 ? true : (wide & ((u128{1} << d) - 1)) != 0;
  return RoundedToExtended((u128{x.m} << 62) + shifted, x.exponent - 62, sticky, a.negative);
}

ExtendedFields RoundToWhole(const ExtendedFields& a) {
  if (IsZero(a)) return a;
  const Parts x = PartsOf(a);
  if (x.exponent >= 0) return a;  // whole already
  const int shift = -x.exponent;
  std::uint64_t whole = 0;
  bool up = false;
  if (shift <= 64) {
    const u128 m = x.m;
    whole = static_cast<std::uint64_t>(m >> shift);
    const u128 rest = m & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    up = rest > half || (rest == half && (whole & 1) != 0);
  }
  whole += up ? 1 : 0;
  if (whole == 0) return Zero(a.negative);
  ExtendedFields f = ExtendedOf(whole);
  f.negative = a.negative;
  return f;
}

ExtendedFields ScaleStepByStep(ExtendedFields value, std::int32_t n) {
  if (n == 0) return value;
  if (n <= -kScaleLimit) return Zero(false);
  const bool divide = n < 0;
  const auto magnitude = static_cast<std::uint32_t>(divide ? -static_cast<std::int64_t>(n) : n);
  const auto fields = [](const Significand& s) {
    return ExtendedFields{s.bits, static_cast<unsigned>(s.exponent + 63 + kExtendedBias), false};
  };
  const auto step = [&](const Significand& s) {
    value = divide ? Divide(value, fields(s)) : Multiply(value, fields(s));
  };
  step(kSmallPowers[magnitude % 32]);
  if ((magnitude / 32) % 16 != 0) step(kThirtyTwos[(magnitude / 32) % 16]);
  // Callers pass no n from kScaleLimit up; were one passed, 10^4608 would be taken as often
  // as it goes into the rest, rather than read past the table.
  constexpr std::uint32_t kLast = kFiveTwelves.size() - 1;
  std::uint32_t c = magnitude / 512;
  for (; c > kLast; c -= kLast) step(kFiveTwelves[kLast]);
  if (c != 0) step(kFiveTwelves[c]);
  return value;
}

ExtendedFields ExtendedOf(std::uint64_t whole) {
  if (whole == 0) return Zero(false);
  return RoundedToExtended(whole, 0, false, false);
}

std::uint64_t WholeOf(const ExtendedFields& whole) {
  if (IsZero(whole)) return 0;
  const Parts x = PartsOf(whole);
  return x.exponent >= 0 ? x.m << x.exponent : x.m >> -x.exponent;
}

}  // namespace rflevel
