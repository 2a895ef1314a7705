#include "extended_functions.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "extended_arithmetic.h"
#include "function_tables.h"

namespace rflevel {

namespace {

using extended_functions_detail::Wide;
using function_tables::Fixed128;

constexpr u128 Unsigned(const Fixed128& f) { return (u128{f.high} << 64) | f.low; }
constexpr i128 Signed(const Fixed128& f) { return static_cast<i128>(Unsigned(f)); }

constexpr u128 kLn2 = Unsigned(function_tables::kLn2);      // 2^-128
constexpr u128 kLog2E = Unsigned(function_tables::kLog2E);  // 2^-126
constexpr u128 kOne124 = u128{1} << 124;

// (a b) / 2^128 and (a b) / 2^64, rounded down.
u128 MulHigh(u128 a, u128 b) {
  const auto a1 = static_cast<std::uint64_t>(a >> 64);
  const auto a0 = static_cast<std::uint64_t>(a);
  const auto b1 = static_cast<std::uint64_t>(b >> 64);
  const auto b0 = static_cast<std::uint64_t>(b);
  const u128 low = u128{a0} * b0;
  const u128 cross1 = u128{a1} * b0;
  const u128 cross2 = u128{a0} * b1;
  const u128 middle =
      (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
  return u128{a1} * b1 + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
}
u128 MulHigh64(u128 a, std::uint64_t b) {
  return u128{static_cast<std::uint64_t>(a >> 64)} * b +
         ((u128{static_cast<std::uint64_t>(a)} * b) >> 64);
}

u128 Magnitude(i128 v) { return v < 0 ? -static_cast<u128>(v) : static_cast<u128>(v); }

// 1/3 - t/4 + t^2/5 - t^3/6 in units of 2^-64, for t = t79 2^-79 with |t| < 2^-16.
i128 CubicTail(std::int64_t t79) {
  constexpr i128 k3 = static_cast<i128>(~std::uint64_t{0} / 3);
  constexpr i128 k4 = i128{1} << 62;
  constexpr i128 k5 = static_cast<i128>(~std::uint64_t{0} / 5);
  constexpr i128 k6 = static_cast<i128>(~std::uint64_t{0} / 6);
  i128 v = k5 - ((t79 * k6) >> 79);
  v = k4 - ((t79 * v) >> 79);
  return k3 - ((t79 * v) >> 79);
}

// 1/6 + w/24 + w^2/120 + w^3/720 in units of 2^-64, for w = w79 2^-79 with |w| < 2^-16.
i128 ExponentialTail(std::int64_t w79) {
  constexpr i128 k6 = static_cast<i128>(~std::uint64_t{0} / 6);
  constexpr i128 k24 = static_cast<i128>(~std::uint64_t{0} / 24);
  constexpr i128 k120 = static_cast<i128>(~std::uint64_t{0} / 120);
  constexpr i128 k720 = static_cast<i128>(~std::uint64_t{0} / 720);
  i128 v = k120 + ((w79 * k720) >> 79);
  v = k24 + ((w79 * v) >> 79);
  return k6 + ((w79 * v) >> 79);
}

Wide WideOf(i128 value, int exponent) { return {Magnitude(value), exponent, value < 0}; }

// The fields of w rounded to the extended format (to nearest, ties to even).
ExtendedFields Rounded(const Wide& w) {
  if (w.magnitude == 0) return {0, 0, w.negative};
  return RoundedToExtended(w.magnitude, w.exponent, false, w.negative);
}

// w rounded to `bits` significant bits, to nearest with ties to even.
Wide RoundedTo(Wide w, int bits) {
  const int drop = BitLength(w.magnitude) - bits;
  if (w.magnitude == 0 || drop <= 0) return w;
  const u128 half = u128{1} << (drop - 1);
  const u128 rest = w.magnitude & ((half << 1) - 1);
  u128 kept = w.magnitude >> drop;
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return {kept, w.exponent + drop, w.negative};
}

// 1 + f for a finite |f| < 1, rounded once.
ExtendedFields OnePlus(const ExtendedFields& f) {
  constexpr ExtendedFields kOne = {kIntegerBit, static_cast<unsigned>(kExtendedBias), false};
  if (!f.negative) return Add(kOne, f);
  if (IsZero(f)) return kOne;
  // 1 - |f| in a window of 126 bits at the scale of 1's lowest bit less 62; what falls below
  // it is kept as a sticky bit, taken as one unit less with the rest above.
  const int biased = f.biased_exponent == 0 ? 1 : static_cast<int>(f.biased_exponent);
  const int d = kExtendedBias - biased;  // |f| < 1: at least 1
  const u128 wide = u128{f.significand} << 62;
  const u128 shifted = d >= 126 ? 0 : wide >> d;
  const bool sticky = d >= 126 || (wide & ((u128{1} << d) - 1)) != 0;
  const u128 one = u128{kIntegerBit} << 62;
  return RoundedToExtended(one - shifted - (sticky ? 1 : 0), -63 - 62, sticky, false);
}

}  // namespace

namespace extended_functions_detail {

Wide Log2(const ExtendedFields& x) {
  // x = m 2^e with m in [0.75, 1.5), held as mfix 2^-64.
  std::uint64_t significand = x.significand;
  int e = (x.biased_exponent == 0 ? 1 : static_cast<int>(x.biased_exponent)) - kExtendedBias;
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  e -= shift;
  u128 mfix = u128{significand} << 1;
  if (significand >= 0xC000000000000000) {
    mfix = significand;
    ++e;
  }
  // Two reductions by factors near 1/m: (m c1) c2 = 1 + t exactly, |t| < 2^-16.99.
  const function_tables::LogStep& first =
      function_tables::kLogFirstStep[static_cast<std::size_t>((mfix >> 56) - 192)];
  const u128 p1 = mfix * first.factor;  // 2^-74
  const i128 t1 = static_cast<i128>(p1) - (i128{1} << 74);
  const auto j = static_cast<std::size_t>(((t1 + (i128{1} << 57)) >> 58) + 256);
  const function_tables::LogStep& second = function_tables::kLogSecondStep[j];
  const i128 t = static_cast<i128>(p1 * second.factor) - (i128{1} << 100);  // 2^-100

  if (e == 0 && first.factor == 1024 && j == 256) {
    // x within 2^-17 of 1: t = x - 1 exactly, and ln(1 + t) = t (1 - t/2 + t^2 (1/3 - ...)).
    const i128 t64 = t >> 36;  // exact
    if (t64 == 0) return {};
    const u128 a = Magnitude(t64);
    const i128 tail = CubicTail(static_cast<std::int64_t>(t64 << 15));
    const u128 series = (u128{1} << 126) - static_cast<u128>(t64 * (i128{1} << 61)) +
                        (MulHigh64(a * a, static_cast<std::uint64_t>(tail)) >> 2);  // 2^-126
    const int s = std::countl_zero(static_cast<std::uint64_t>(a));
    const std::uint64_t normalised = static_cast<std::uint64_t>(a) << s;  // a = normalised 2^-s
    const u128 ln = MulHigh64(series, normalised);                        // 2^-(126 + s)
    return {MulHigh(ln, kLog2E), -(124 + s), t64 < 0};
  }

  // ln(1 + t) = t - t^2/2 + t^3 (1/3 - t/4 + ...), in units of 2^-124.
  const u128 a = Magnitude(t);
  const u128 th = a >> 32;
  const u128 tl = a & 0xFFFFFFFF;
  const u128 square = ((th * th) >> 12) + ((th * tl) >> 43);
  const auto t79 = static_cast<std::int64_t>(t >> 21);
  const i128 cube = (static_cast<i128>(square >> 28) * t79) >> 67;  // 2^-108
  const i128 ln =
      t * (i128{1} << 24) - static_cast<i128>(square >> 1) + ((cube * CubicTail(t79)) >> 48);
  const u128 log2_magnitude = MulHigh(Magnitude(ln) << 20, kLog2E) >> 18;
  const i128 log2_t =
      ln < 0 ? -static_cast<i128>(log2_magnitude) : static_cast<i128>(log2_magnitude);
  const i128 log2_m = Signed(first.minus_log2) + Signed(second.minus_log2) + log2_t;  // 2^-124
  if (e == 0) return WideOf(log2_m, -124);
  return WideOf(static_cast<i128>(e) * (i128{1} << 112) + (log2_m >> 12), -112);
}

Wide Exp2MinusOne(const ExtendedFields& x) {
  // |x| = a 2^-128 exactly.
  const int e = static_cast<int>(x.biased_exponent) - kExtendedBias;  // -65 ... -1
  const u128 a = u128{x.significand} << (e + 65);
  // x = k1/256 + k2/65536 + r, |r| <= 2^-17.
  const auto k1 = static_cast<int>((a + (u128{1} << 119)) >> 120);
  const i128 rest = static_cast<i128>(a - (static_cast<u128>(k1) << 120));
  const auto k2 = static_cast<int>((rest + (i128{1} << 111)) >> 112);
  const i128 r = rest - static_cast<i128>(k2) * (i128{1} << 112);

  if (k1 == 0 && k2 == 0) {
    // 2^x - 1 = u (1 + u/2 + u^2 (1/6 + u/24 + ...)) with u = x ln 2, here |u| < 2^-17.5.
    const int s = 128 - BitLength(a);
    const u128 u = MulHigh(a << s, kLn2);  // |u| = u 2^-(128 + s)
    const auto u79 = static_cast<std::int64_t>(s + 49 >= 128 ? 0 : u >> (s + 49));  // 2^-79
    const i128 tail = ExponentialTail(x.negative ? -u79 : u79);
    const u128 half = s + 3 >= 128 ? 0 : u >> (s + 3);                        // |u|/2, 2^-126
    const u128 square = 2 * s + 2 >= 128 ? 0 : MulHigh(u, u) >> (2 * s + 2);  // 2^-126
    u128 series = (u128{1} << 126) + MulHigh64(square, static_cast<std::uint64_t>(tail));
    series = x.negative ? series - half : series + half;
    return {MulHigh(u, series), -(126 + s), x.negative};
  }

  // 2^x = 2^(k1/256) 2^(k2/65536) e^w with w = r ln 2: e^w - 1 = w + w^2/2 + w^3 (1/6 + ...).
  const u128 w_magnitude = MulHigh(Magnitude(r), kLn2);  // 2^-128
  const bool w_negative = (r < 0) != x.negative;
  const u128 square = MulHigh(w_magnitude, w_magnitude);
  const u128 cube = MulHigh(square, w_magnitude);
  const auto w79 = static_cast<std::int64_t>(w_magnitude >> 49);
  const i128 tail = ExponentialTail(w_negative ? -w79 : w79);
  const u128 odd = w_magnitude + MulHigh64(cube, static_cast<std::uint64_t>(tail));
  const i128 w_series = static_cast<i128>(square >> 1) +
                        (w_negative ? -static_cast<i128>(odd) : static_cast<i128>(odd));
  const int i = x.negative ? 128 - k1 : 128 + k1;
  const int j = x.negative ? 128 - k2 : 128 + k2;
  const u128 power = MulHigh(Unsigned(function_tables::kCoarsePowers[static_cast<std::size_t>(i)]),
                             Unsigned(function_tables::kFinePowers[static_cast<std::size_t>(j)]));
  const u128 scaled = MulHigh(power, Magnitude(w_series) << 4) >> 4;  // 2^-124
  const i128 result = static_cast<i128>(power) - static_cast<i128>(kOne124) +
                      (w_series < 0 ? -static_cast<i128>(scaled) : static_cast<i128>(scaled));
  return WideOf(result, -124);
}

}  // namespace extended_functions_detail

ExtendedFields Log10Model(const ExtendedFields& x) {
  // fyl2x and fyl2xp1 keep log2 x to 68 bits before they multiply it by log10(2) as fldlg2
  // loads it, 0x9A209A84FBCFF799 2^-65; the product is rounded once.
  const Wide log2 = RoundedTo(extended_functions_detail::Log2(x), 68);
  if (log2.magnitude == 0) return {0, 0, false};
  constexpr std::uint64_t kLg2 = 0x9A209A84FBCFF799;
  const int shift = 128 - BitLength(log2.magnitude);
  const u128 a = log2.magnitude << shift;
  const u128 low = u128{static_cast<std::uint64_t>(a)} * kLg2;
  const u128 product = u128{static_cast<std::uint64_t>(a >> 64)} * kLg2 + (low >> 64);
  return RoundedToExtended(product, log2.exponent - shift - 1, static_cast<std::uint64_t>(low) != 0,
                           log2.negative);
}

ExtendedFields Exp2Model(const ExtendedFields& x) {
  if (x.biased_exponent < 0x3FBE) return {kIntegerBit, static_cast<unsigned>(kExtendedBias), false};
  return OnePlus(Rounded(extended_functions_detail::Exp2MinusOne(x)));
}

long double Log10Extended(long double x) {
  if constexpr (kExtendedIsX87) {
    return std::log10(x);
  } else {
    if (std::isnan(x) || x < 0) return std::numeric_limits<long double>::quiet_NaN();
    if (x == 0) return -std::numeric_limits<long double>::infinity();
    if (std::isinf(x)) return x;
    return FromFields(Log10Model(FieldsOf(x)));
  }
}

long double Exp2Extended(long double x) {
  if constexpr (kExtendedIsX87) {
    return std::exp2(x);
  } else {
    return FromFields(Exp2Model(FieldsOf(x)));
  }
}

}  // namespace rflevel
