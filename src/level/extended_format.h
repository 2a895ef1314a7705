// The fields of the x87 extended format (1 sign bit, 15-bit biased exponent, 64-bit
// significand with an explicit integer bit), the format in which the program computes and
// shows its levels. Where long double is that format, the fields are read and written as its
// ten bytes, without arithmetic, so that neither raises a floating-point flag. Elsewhere the
// long double is taken apart and put together: its value rounded to the 64-bit significand
// (to nearest, ties to even), and the fields' value rounded to the long double's precision.
#ifndef RFLEVEL_EXTENDED_FORMAT_H_
#define RFLEVEL_EXTENDED_FORMAT_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "x87_registers.h"

namespace rflevel {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

inline constexpr int kExtendedBias = 16383;
inline constexpr unsigned kExtendedMaxBiased = 0x7FFF;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
// The weight of a significand's lowest bit in the denormal range: 2^(1 - 16383 - 63).
inline constexpr int kExtendedLowestExponent = 1 - kExtendedBias - 63;

struct ExtendedFields {
  std::uint64_t significand = 0;
  unsigned biased_exponent = 0;
  bool negative = false;
};

inline constexpr ExtendedFields kExtendedInfinity = {kIntegerBit, kExtendedMaxBiased, false};
inline constexpr ExtendedFields kExtendedNotANumber = {kIntegerBit | (kIntegerBit >> 1),
                                                       kExtendedMaxBiased, false};

namespace extended_format_detail {

// The fields of a long double that is not the x87 format (IEEE quad, double). Finite values
// are split as |x| = s 2^low with low the weight of the lowest of 64 bits (or of the
// denormals' lowest bit); s's whole part and the rest are exact, and the rounding of s to a
// whole number is the one rounding.
inline ExtendedFields DecomposedFields(long double value) {
  ExtendedFields f;
  f.negative = std::signbit(value);
  if (std::isnan(value)) return {kExtendedNotANumber.significand, kExtendedMaxBiased, f.negative};
  if (std::isinf(value)) return {kIntegerBit, kExtendedMaxBiased, f.negative};
  if (value == 0.0L) return f;
  int e = 0;
  const long double m = std::frexp(std::fabs(value), &e);  // |x| = m 2^e, 1/2 <= m < 1
  int low = e - 64;
  if (low < kExtendedLowestExponent) low = kExtendedLowestExponent;
  const long double s = std::ldexp(m, e - low);  // below 2^64
  const long double whole = std::floor(s);
  const long double rest = s - whole;
  std::uint64_t bits = static_cast<std::uint64_t>(whole);
  if (rest > 0.5L || (rest == 0.5L && (bits & 1) != 0)) {
    if (++bits == 0) {  // carried into a new place
      bits = kIntegerBit;
      ++low;
    }
  }
  if (bits == 0) return f;  // below half the smallest denormal
  if ((bits & kIntegerBit) == 0) {
    f.significand = bits;  // a denormal
    return f;
  }
  const int biased = low + 63 + kExtendedBias;
  if (biased >= static_cast<int>(kExtendedMaxBiased)) {
    return {kIntegerBit, kExtendedMaxBiased, f.negative};
  }
  f.significand = bits;
  f.biased_exponent = static_cast<unsigned>(biased);
  return f;
}

// The long double nearest the fields' value: the significand is rounded to the long double's
// precision in integers (to nearest, ties to even), so that the conversion and the scaling by
// a power of two that follow are exact wherever the value is in the long double's range.
inline long double ComposedValue(const ExtendedFields& f) {
  long double magnitude;
  if (f.biased_exponent == kExtendedMaxBiased) {
    const bool infinite = (f.significand & kIntegerBit) == 0 || (f.significand & ~kIntegerBit) == 0;
    magnitude = infinite ? std::numeric_limits<long double>::infinity()
                         : std::numeric_limits<long double>::quiet_NaN();
    if (!infinite) return magnitude;
  } else if (f.significand == 0) {
    magnitude = 0.0L;
  } else {
    constexpr int kDigits = std::numeric_limits<long double>::digits;
    std::uint64_t bits = f.significand;
    int exponent =
        (f.biased_exponent == 0 ? 1 : static_cast<int>(f.biased_exponent)) - kExtendedBias - 63;
    if constexpr (kDigits < 64) {
      constexpr int kDropped = 64 - kDigits;
      const std::uint64_t rest = bits & ((std::uint64_t{1} << kDropped) - 1);
      const std::uint64_t half = std::uint64_t{1} << (kDropped - 1);
      bits >>= kDropped;
      if (rest > half || (rest == half && (bits & 1) != 0)) ++bits;  // at most 2^kDigits
      exponent += kDropped;
    }
    magnitude = std::ldexp(static_cast<long double>(bits), exponent);
  }
  return f.negative ? -magnitude : magnitude;
}

}  // namespace extended_format_detail

inline ExtendedFields FieldsOf(const long double& value) {
  if constexpr (kExtendedIsX87) {
    // Exactly the ten bytes of the format, read as 8 + 2: a wider read would reach past what
    // the processor stored and could not be served from its store buffer.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    ExtendedFields f;
    std::memcpy(&f.significand, bytes, sizeof f.significand);
    std::uint16_t top;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The compiler would widen this to an 8-byte read otherwise.
    asm("movzwl %1, %k0" : "=r"(top) : "m"(*reinterpret_cast<const std::uint16_t*>(bytes + 8)));
#else
    std::memcpy(&top, bytes + 8, sizeof top);
#endif
    f.biased_exponent = top & kExtendedMaxBiased;
    f.negative = (top >> 15) != 0;
    return f;
  } else {
    return extended_format_detail::DecomposedFields(value);
  }
}

// Writes the fields into `value`. On x87 these are 8 + 2 integer stores with no arithmetic: a
// value made this way goes to memory without a round trip through the x87 unit.
inline void StoreFields(const ExtendedFields& f, long double& value) {
  if constexpr (kExtendedIsX87) {
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    const auto top = static_cast<std::uint16_t>((f.negative ? 0x8000u : 0u) |
                                                (f.biased_exponent & kExtendedMaxBiased));
    std::memcpy(bytes, &f.significand, sizeof f.significand);
    std::memcpy(bytes + 8, &top, sizeof top);
  } else {
    value = extended_format_detail::ComposedValue(f);
  }
}

inline long double FromFields(const ExtendedFields& f) {
  long double value = 0.0L;
  StoreFields(f, value);
  return value;
}

// The extended value nearest `value`: the value itself where long double is the x87 format.
// Elsewhere it rounds a result of the wider (or narrower) long double arithmetic to the 64-bit
// significand, as the x87 unit rounds each of its results.
inline long double AsExtended(long double value) {
  if constexpr (kExtendedIsX87) {
    return value;
  } else {
    return FromFields(FieldsOf(value));
  }
}

}  // namespace rflevel

#endif  // RFLEVEL_EXTENDED_FORMAT_H_
