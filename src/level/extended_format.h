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

inline ExtendedFields FieldsOf(long double value) {
  static_assert(sizeof(long double) >= 10);
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  ExtendedFields f;
  std::memcpy(&f.significand, bytes, sizeof f.significand);
  const unsigned top = static_cast<unsigned>(bytes[9]) << 8 | bytes[8];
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

}  // namespace rflevel

#endif  // RFLEVEL_EXTENDED_FORMAT_H_
