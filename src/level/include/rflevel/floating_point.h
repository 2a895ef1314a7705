// The floating-point environment the program runs in: rounding to nearest (ties to even),
// a 64-bit significand for extended arithmetic where the processor has a precision control,
// and every condition masked. Faults are detected from the values themselves, so no condition
// ever traps.
#ifndef RFLEVEL_FLOATING_POINT_H_
#define RFLEVEL_FLOATING_POINT_H_

namespace rflevel {

// Loads the program's floating-point settings and clears the flags. Called at start-up.
void InitFloatingPoint();

}  // namespace rflevel

#endif  // RFLEVEL_FLOATING_POINT_H_
