// w x 10^n correctly rounded to the extended format, for a 64-bit integer w and |n| <= 27,
// in integer arithmetic. For these operands it gives exactly the one rounded multiplication
// or division by the exact tabled 10^|n| that ScaleByPowerOfTen performs, but touches no
// floating-point flag; number reading uses it for the short texts that typing produces.
#ifndef RFLEVEL_EXACT_SCALING_H_
#define RFLEVEL_EXACT_SCALING_H_

#include <cstdint>

namespace rflevel {

inline constexpr int kMaxExactScale = 27;  // 5^27 < 2^63, and 10^27 is the last exact entry

// Requires kExtendedIsX87 and |n| <= kMaxExactScale.
long double ExactlyScaled(std::uint64_t w, int n);

}  // namespace rflevel

#endif  // RFLEVEL_EXACT_SCALING_H_
