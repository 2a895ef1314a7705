// The one reading of a field's text as a level: the verdict that keystroke admission gives a
// field's candidate text, and that every other reader of a level written as text (the
// command-line tool's values and log fields) branches on, so that all of them take, refuse and
// hand on exactly the same texts.
//
// The text is read by the grammar of number_reading.h (with the separator given, or the current
// decimal separator), and its value rounded to double. Then, in this order:
//   kEmpty                  the text is empty
//   kLoneMinus              the text is exactly "-" (a minus sign being typed)
//   kNotANumber             the text is not written as a number
//   kOutOfRange             the text is written as a number (the grammar, with an exponent of
//                           any length) but no level comes of it: its value lies beyond the
//                           extended range, its exponent is too long to read, or the value
//                           rounded to double is infinite
//   kZeroInLinearUnit       the unit is linear (uV, mW, ...) and the level is zero (or -0): it
//                           has no logarithm, so a field takes it as an entry still being typed
//                           (0.001 mW starts as "0" and "0.") and hands it to nobody
//   kBelowZeroInLinearUnit  the unit is linear and the level below zero: taken and handed on,
//                           and its logarithm is the fault (invalid operation) that stops the
//                           update
//   kLevel                  a level, handed on
// A field takes the text (applies the edit) for every verdict but kNotANumber and kOutOfRange;
// it hands on `level` for kLevel and kBelowZeroInLinearUnit only.
//
// Worked examples, "." as separator (log: dBuV, dBm, ...; lin: uV, mW, ...):
//   ""            log, lin -> kEmpty
//   "-"           log, lin -> kLoneMinus
//   " " "+" "--1" "1-" "e5" "1,5" "abc" "inf" "\t12" "1 e5"  -> kNotANumber
//   "1e4933" "1e05000" "1e0500" "1e309" "-1e309" "1." + 4933 zeros  -> kOutOfRange
//   "0" "-0" "." "-." "0e5" "1e-4999"   lin -> kZeroInLinearUnit (level 0 or -0)
//   "0" "-0" "." "-." "1e-4999"         log -> kLevel 0 (or -0)
//   "-1" "-.5" "-1e-300"                lin -> kBelowZeroInLinearUnit (-1, -0.5, -1e-300)
//   "-30" " 12 " "1e" "1e-" "1e00000005" log -> kLevel -30, 12, 1, 1, 100000
//   "1.5" "1e308"                       lin -> kLevel 1.5, 1e308
// With "," as separator "1,5" is kLevel 1.5 and "1.5" kNotANumber. The reading stops at a byte
// 0, as number_reading.h does: "12\0x" is kLevel 12, "\0" and "-\0" are kNotANumber.
#ifndef RFLEVEL_FIELD_READING_H_
#define RFLEVEL_FIELD_READING_H_

#include <string_view>

#include "rflevel/unit.h"

namespace rflevel {

enum class FieldVerdict {
  kEmpty,
  kLoneMinus,
  kNotANumber,
  kOutOfRange,
  kZeroInLinearUnit,
  kBelowZeroInLinearUnit,
  kLevel,
};

// Whether a unit's level is a logarithm (dBuV, dBm, ...) or the voltage or power itself.
enum class UnitScale { kLogarithmic, kLinear };

constexpr UnitScale ScaleOf(Unit u) {
  return IsLinear(u) ? UnitScale::kLinear : UnitScale::kLogarithmic;
}

struct FieldReading {
  FieldVerdict verdict = FieldVerdict::kEmpty;
  // The level read, rounded to double: for kLevel, kBelowZeroInLinearUnit and
  // kZeroInLinearUnit (then 0 or -0); 0 for the other verdicts.
  double level = 0.0;
};

// The verdict on `text` in a unit of `scale`, read with `separator`. Never throws, never
// allocates; leaves the floating-point control settings as it found them and the flags clear.
FieldReading ReadFieldText(std::string_view text, UnitScale scale, char separator);

// The same with the current decimal separator.
FieldReading ReadFieldText(std::string_view text, UnitScale scale);

// Whether a field takes a text of this verdict: every verdict but kNotANumber and kOutOfRange.
constexpr bool FieldTakes(FieldVerdict v) {
  return v != FieldVerdict::kNotANumber && v != FieldVerdict::kOutOfRange;
}

// Whether a field hands the level of a text of this verdict on to the other fields.
constexpr bool HandsOnLevel(FieldVerdict v) {
  return v == FieldVerdict::kLevel || v == FieldVerdict::kBelowZeroInLinearUnit;
}

}  // namespace rflevel

#endif  // RFLEVEL_FIELD_READING_H_
