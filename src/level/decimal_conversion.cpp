// The decimal conversion in integer arithmetic. Every rounding is the one the extended
// arithmetic makes (to nearest, 64-bit significand: the program's settings), so the form is
// that of the plain steps, but no floating-point instruction runs and no flag is touched.
#include "decimal_conversion.h"

#include <array>
#include <cstdint>

#include "digit_extraction.h"
#include "exact_scaling.h"
#include "power_table.h"

namespace rflevel {

namespace {

constexpr std::uint64_t kRoundedHigh = 1'000'000'000'000'000;  // 10^15
constexpr std::uint64_t kDroppedDigits = 1000;                 // r16 r17 r18

template <std::size_t N>
constexpr std::array<Divisor, N> DivisorsOf(const std::array<Significand, N>& powers) {
  std::array<Divisor, N> d{};
  for (std::size_t i = 1; i < N; ++i) d[i] = DivisorOf(powers[i]);  // entry 0 unused
  return d;
}

constexpr std::array<Divisor, kThirtyTwos.size()> kThirtyTwoDivisors = DivisorsOf(kThirtyTwos);
constexpr std::array<Divisor, kFiveTwelves.size()> kFiveTwelveDivisors = DivisorsOf(kFiveTwelves);

// The 18-digit working form of x = m 2^(e-63): x 10^n rounded to a whole number, scaled step
// by step as ScaleByPowerOfTen does it with |n| = a + 32 b + 512 c, by each of 10^a, 10^(32 b)
// and 10^(512 c) that is not 1, each step rounded as the extended arithmetic rounds it. No
// step leaves the normal range: every operand is at least 2^-16382 and at most the largest
// extended value, and the scalings move it towards 10^18. For n from 0 to 31 (values from
// 10^-13 to 10^18: the everyday levels) it is one multiplication.
std::uint64_t WorkingForm(std::uint64_t m, std::int32_t e, std::int32_t n) {
  Significand x{m, e - 63};
  if (n >= 0 && n < static_cast<std::int32_t>(kSmallPowers.size())) {
    return WholeOfProduct(x, kSmallPowers[static_cast<std::size_t>(n)]);
  }
  const auto magnitude = static_cast<std::uint32_t>(n < 0 ? -n : n);
  const std::uint32_t a = magnitude % 32;
  const std::uint32_t b = (magnitude / 32) % 16;
  const std::uint32_t c = magnitude / 512;
  if (n > 0) {                               // below 10^-13
    x = ProductInWords(x, kSmallPowers[a]);  // exact for a = 0
    if (b != 0) x = ProductInWords(x, kThirtyTwos[b]);
    if (c != 0) x = ProductInWords(x, kFiveTwelves[c]);
  } else {  // from 10^18 up
    if (a != 0) x = QuotientInWords(x, kSmallDivisors[a]);
    if (b != 0) x = QuotientInWords(x, kThirtyTwoDivisors[b]);
    if (c != 0) x = QuotientInWords(x, kFiveTwelveDivisors[c]);
  }
  return NearestWhole(x);
}

// The 18 digits r1 ... r18 of a finite non-zero magnitude m 2^(e-63), with its decimal
// exponent: the value is 0.r1 ... r18 x 10^exponent.
struct WorkingDigits {
  std::uint64_t digits;  // 10^17 <= digits < 10^18
  std::int32_t exponent;
};

WorkingDigits EighteenDigits(std::uint64_t m, std::int32_t e) {
  std::int32_t exponent = EstimateDecimalExponent(e);
  std::uint64_t working = WorkingForm(m, e, kWorkingDigits - exponent);
  if (working < kWorkingLow) {  // the estimate was D + 1
    --exponent;
    working = WorkingForm(m, e, kWorkingDigits - exponent);
  }
  if (working >= kWorkingHigh) {  // the estimate was D - 1, or 10^D came from rounding up
    // y / 10 rounded to extended and then to a whole number: the first rounding keeps at
    // least seven fraction bits of a number of tenths, so it creates no new half-way case and
    // the two together are one rounding of y / 10 to a whole number, ties to even.
    const std::uint64_t tenth = working / 10;
    const std::uint64_t rest = working % 10;
    working = tenth + ((rest > 5 || (rest == 5 && (tenth & 1) != 0)) ? 1 : 0);
    ++exponent;
  }
  return {working, exponent};
}

// The 15 digits d1 ... d15 of the rounding to 15 places: half-up on the 18-digit form, looking
// at r16 alone (r17 and r18 take no part), so this is not a rounding of the exact value.
// r16 >= 5 is r16 r17 r18 >= 500, so adding 500 and dropping three digits rounds; where the
// carry runs past r1 (all fifteen were 9) the digits become 1 and the exponent grows by one.
WorkingDigits RoundedToPrecision(WorkingDigits w) {
  const std::uint64_t q = (w.digits + kDroppedDigits / 2) / kDroppedDigits;
  if (q >= kRoundedHigh) return {kRoundedHigh / 10, w.exponent + 1};
  return {q, w.exponent};
}

}  // namespace

DecimalForm DecimalFormOf(const ExtendedFields& f) {
  // One form, made in the caller's place and returned on every path: a copy of it would read
  // the digits back across the block in which they were just stored, and wait for the store.
  DecimalForm form;
  const ValueClass c = ClassOf(f);
  if (c != ValueClass::kFinite) {
    form = SpecialForm(c, f.negative);
    return form;
  }
  const auto e = static_cast<std::int32_t>(f.biased_exponent) - kExtendedBias;
  const WorkingDigits rounded = RoundedToPrecision(EighteenDigits(f.significand, e));
  FifteenDigits(rounded.digits, form.digits.data());
  form.exponent = static_cast<std::int16_t>(rounded.exponent);
  form.negative = f.negative;
  return form;
}

DecimalForm ToDecimalForm(long double value) { return DecimalFormOf(FieldsOf(value)); }

}  // namespace rflevel
