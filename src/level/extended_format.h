// The fields of the x87 extended format (1 sign bit, 15-bit biased exponent, 64-bit
// significand with an explicit integer bit), read and written without arithmetic, so that
// neither raises a floating-point flag. Only meaningful where kExtendedIsX87.
#ifndef RFLEVEL_EXTENDED_FORMAT_H_
#define RFLEVEL_EXTENDED_FORMAT_H_

#include <cstdint>
#include <cstring>

#include "rflevel/floating_point.h"

namespace rflevel {

inline constexpr int kExtendedBias = 16383;
inline constexpr unsigned kExtendedMaxBiased = 0x7FFF;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

struct ExtendedFields {
  std::uint64_t significand = 0;
  unsigned biased_exponent = 0;
  bool negative = false;
};

inline ExtendedFields FieldsOf(const long double& value) {
  static_assert(sizeof(long double) >= 10);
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
}

inline long double FromFields(const ExtendedFields& f) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &f.significand, sizeof f.significand);
  const unsigned top = (f.negative ? 0x8000u : 0u) | (f.biased_exponent & kExtendedMaxBiased);
  bytes[8] = static_cast<unsigned char>(top & 0xFF);
  bytes[9] = static_cast<unsigned char>(top >> 8);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Writes the ten bytes of the format into `value` as 8 + 2 integer stores, with no
// arithmetic: a value made this way goes to memory without a round trip through the x87 unit.
inline void StoreFields(const ExtendedFields& f, long double& value) {
  static_assert(sizeof(long double) >= 10);
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  const auto top = static_cast<std::uint16_t>((f.negative ? 0x8000u : 0u) |
                                              (f.biased_exponent & kExtendedMaxBiased));
  std::memcpy(bytes, &f.significand, sizeof f.significand);
  std::memcpy(bytes + 8, &top, sizeof top);
}

}  // namespace rflevel

#endif  // RFLEVEL_EXTENDED_FORMAT_H_
