// The conversion core of rflevel: what the window and the command-line tool use. No toolkit
// dependency; link rflevel::level.
//   units and their names            unit.h
//   the other units of RF work and
//   the relations of an impedance    rf_unit.h
//   the six fields and their edits   panel.h (TypeKey, EditField) and admission.h
//   the display and the reading      number_display.h (DisplayText), number_reading.h
//   the verdict on a field's text    field_reading.h (ReadFieldText)
//   the faults and their texts       fault.h
//   the decimal separator            decimal_separator.h
//   the floating-point set-up        floating_point.h
// The steps behind them (admission's rules, the relations between the units, the power of ten,
// the decimal form, the processor's registers) are internal: level_internal.h, for the core's
// tests, its fuzzing and its benchmarks (rflevel::level_internals).
#ifndef RFLEVEL_LEVEL_H_
#define RFLEVEL_LEVEL_H_

#include "rflevel/admission.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/fault.h"
#include "rflevel/field_reading.h"
#include "rflevel/floating_point.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"
#include "rflevel/panel.h"
#include "rflevel/rf_unit.h"
#include "rflevel/unit.h"

#endif  // RFLEVEL_LEVEL_H_
