// The relations between the six units (unit.h): every field's level from the reference level
// `b` in dBuV and back, as the panel computes them.
#ifndef RFLEVEL_UNIT_RELATIONS_H_
#define RFLEVEL_UNIT_RELATIONS_H_

#include "checked.h"
#include "rflevel/unit.h"

namespace rflevel {

// The reference level `b` (dBuV) of `level` given in `u`, computed in extended precision and
// rounded to double:  dBuV: x;  dBmV: x + 60;  dBm: x + 107;  dBW: x + 137;
// uV: 20 log10(x);  mW: 10 log10(x) + 107.
// Faults only for the linear units: x = 0 (either sign) -> kDivisionByZero, x < 0 ->
// kInvalidOperation. Never throws, never allocates.
Checked<double> ToReference(Unit u, double level);

// The level in `u` of the reference level `b`, in extended precision:  dBuV: b;  dBmV: b - 60;
// dBm: b - 107;  dBW: b - 137;  uV: 10^(b/20);  mW: 10^((b - 107)/10).
// Faults only with kOverflow, from the power of ten (see PowerOfTen).
Checked<long double> FromReference(Unit u, double b);

}  // namespace rflevel

#endif  // RFLEVEL_UNIT_RELATIONS_H_
