// Powers of ten in extended precision: the arithmetic behind the uV and mW fields, and the
// tabled scaling that number reading and number display share.
#ifndef RFLEVEL_POWER_OF_TEN_H_
#define RFLEVEL_POWER_OF_TEN_H_

#include <cstdint>

#include "checked.h"

namespace rflevel {

// Largest magnitude of a whole exponent that PowerOfTen builds by repeated squaring.
inline constexpr long double kMaxWholeExponent = 2147483647.0L;

// 10^t in extended precision, for a finite t:
//   t = 0                                  -> exactly 1
//   t whole, |t| <= 2147483647             -> repeated squaring of 10, lowest bit first;
//                                             1 / 10^|t| for negative t
//   otherwise                              -> 2^(t ln10 log2e), split into whole and fraction
// Faults with kOverflow when the result is beyond the extended range, and also for whole
// t from -4933 down to -2147483647, whose 10^|t| overflows before its reciprocal is taken.
//   PowerOfTen(2)    -> 100 exactly        PowerOfTen(-1)     -> nearest extended to 0.1
//   PowerOfTen(4933) -> kOverflow          PowerOfTen(-4933)  -> kOverflow
//   PowerOfTen(-4933.05) -> 0 (no fault)   PowerOfTen(-4932)  -> a denormal, no fault
// Never throws, never allocates.
Checked<long double> PowerOfTen(long double t);

// value * 10^n, with at most three rounded multiplications (n > 0) or divisions (n < 0) by
// tabled powers of ten: 10^(n mod 32), then 10^(32 * ((n div 32) mod 16)), then
// 10^(512 * (n div 512)); each table entry is the extended value nearest its power of ten.
// n <= -5120 gives +0; callers never pass n >= 5120. Each step is the extended arithmetic's
// (64-bit significand, to nearest), carried out in integers, the same on every machine: it
// never faults and touches no floating-point flag; an overflow gives an infinity.
//   (1, 27) -> 10^27 exactly     (3, -1) -> nearest extended to 0.3     (1, -5120) -> 0
//   (1, 600) -> 0x8EB39714297EFB27p1930, one unit in the last place off the nearest value
long double ScaleByPowerOfTen(long double value, std::int32_t n);

}  // namespace rflevel

#endif  // RFLEVEL_POWER_OF_TEN_H_
