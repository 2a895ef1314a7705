// The floating-point environment the program runs in: rounding to nearest (ties to even),
// a 64-bit significand for extended arithmetic where the processor has a precision control,
// and every condition masked. Faults are detected from the values themselves (see Checked),
// so no condition ever traps.
#ifndef RFLEVEL_FLOATING_POINT_H_
#define RFLEVEL_FLOATING_POINT_H_

#include <limits>

namespace rflevel {

// Whether long double is the x87 extended format (64-bit significand, 15-bit exponent).
inline constexpr bool kExtendedIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                       std::numeric_limits<long double>::max_exponent == 16384;

// Loads the program's floating-point settings and clears the flags. Called at start-up.
void InitFloatingPoint();

}  // namespace rflevel

#endif  // RFLEVEL_FLOATING_POINT_H_
