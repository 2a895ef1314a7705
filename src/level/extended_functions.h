// The base-10 logarithm and the power of two as the program takes them, in the extended format.
//
// On x86, where long double is the x87 format, they are the C library's log10l and exp2l, which
// are the x87 sequences `fldlg2; fyl2x` (`fyl2xp1` of x - 1 for |x - 1| < 0.29) and `f2xm1`
// then + 1. Elsewhere the core carries out its own model of those instructions in integers
// (Log10Model, Exp2Model), the same on every machine: the exact function worked out to about
// 110 bits, then rounded the way the x87 unit rounds it. The model is built and tested on x86
// too, against the instructions; docs/precision.md gives how often the two agree.
//   Log10Model(100) -> 2 exactly     Log10Model(1) -> +0     Exp2Model(0.5) -> nearest to sqrt 2
#ifndef RFLEVEL_EXTENDED_FUNCTIONS_H_
#define RFLEVEL_EXTENDED_FUNCTIONS_H_

#include "extended_format.h"

namespace rflevel {

// ln 10 as the x87 unit's logl(10) gives it (the extended value nearest ln 10).
inline constexpr ExtendedFields kLn10Fields = {0x935D8DDDAAA8AC17, 0x4000, false};

// log10 x for a finite x > 0, modelled on glibc's log10l for the x87 unit.
ExtendedFields Log10Model(const ExtendedFields& x);
// 2^x for |x| <= 0.5, modelled on f2xm1 followed by the addition of 1.
ExtendedFields Exp2Model(const ExtendedFields& x);

// log10 x in extended precision: +INF for +INF, -INF for zero, NaN below zero. No flag is
// raised by the model; the callers check for zero and negative levels before.
long double Log10Extended(long double x);
// 2^x for |x| <= 0.5.
long double Exp2Extended(long double x);

namespace extended_functions_detail {

// A value ±magnitude 2^exponent with about 110 good bits: the functions before their rounding.
struct Wide {
  u128 magnitude = 0;
  int exponent = 0;
  bool negative = false;
};

// log2 x for a finite x > 0.
Wide Log2(const ExtendedFields& x);
// 2^x - 1 for 2^-65 <= |x| <= 0.5.
Wide Exp2MinusOne(const ExtendedFields& x);

}  // namespace extended_functions_detail

}  // namespace rflevel

#endif  // RFLEVEL_EXTENDED_FUNCTIONS_H_
