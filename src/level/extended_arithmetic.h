// Extended arithmetic carried out in integers: each operation gives the fields that one x87
// instruction gives for the same operands under the program's settings (64-bit significand,
// rounding to nearest with ties to even, every condition masked): denormal results where the
// value falls below the normal range, an infinity where it overflows. No floating-point flag
// is touched, and the results are the same on every machine.
//
// This is the plain statement of the arithmetic, one step as the processor makes it: the
// reference for the faster integer paths of reading and display (exact_scaling.h), the
// arithmetic of readings outside those paths, and the scaling by powers of ten itself.
//   Multiply(1.5, 3) -> 4.5       Divide(1, 10) -> 0xCCCCCCCCCCCCCCCDp-67
//   Multiply(2^16383, 2) -> INF   Divide(2^-16382, 2^10) -> the denormal 2^-16392
//   RoundToWhole(2.5) -> 2        RoundToWhole(-0.5) -> -0      ScaleStepByStep(1, 600) ->
//   0x8EB39714297EFB27p1930 (x 10^24, x 10^64, x 10^512, each rounded)
#ifndef RFLEVEL_EXTENDED_ARITHMETIC_H_
#define RFLEVEL_EXTENDED_ARITHMETIC_H_

#include <bit>
#include <cstdint>

#include "extended_format.h"

namespace rflevel {

// The number of bits of x, 0 for 0.
inline int BitLength(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// (m + sticky) x 2^exponent rounded to extended, where `sticky` says that something non-zero
// below m's lowest bit was left out, for m > 0.
ExtendedFields RoundedToExtended(u128 m, int exponent, bool sticky, bool negative);

// The operands are finite or infinite, never NaN. An infinity times a non-zero number is an
// infinity, zero times a finite number zero; a divisor is finite and non-zero.
ExtendedFields Multiply(const ExtendedFields& a, const ExtendedFields& b);
ExtendedFields Divide(const ExtendedFields& a, const ExtendedFields& b);
// For operands of the same sign.
ExtendedFields Add(const ExtendedFields& a, const ExtendedFields& b);
// The whole number nearest a finite value, ties to even, with the value's sign.
ExtendedFields RoundToWhole(const ExtendedFields& a);

// value x 10^n by the tabled steps of ScaleByPowerOfTen, each rounded: see power_of_ten.h.
ExtendedFields ScaleStepByStep(ExtendedFields value, std::int32_t n);

// The extended value of a whole number.
ExtendedFields ExtendedOf(std::uint64_t whole);
// A whole value below 2^64 as an integer.
std::uint64_t WholeOf(const ExtendedFields& whole);

inline bool IsZero(const ExtendedFields& f) { return f.biased_exponent == 0 && f.significand == 0; }
inline bool IsInfinite(const ExtendedFields& f) {
  return f.biased_exponent == kExtendedMaxBiased && (f.significand & ~kIntegerBit) == 0;
}

}  // namespace rflevel

#endif  // RFLEVEL_EXTENDED_ARITHMETIC_H_
