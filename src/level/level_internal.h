// The core's internal face, for its tests, its fuzzing and its benchmarks: everything of
// level.h, and the steps behind it.
#ifndef RFLEVEL_LEVEL_INTERNAL_H_
#define RFLEVEL_LEVEL_INTERNAL_H_

#include "admission_rules.h"
#include "checked.h"
#include "decimal_form.h"
#include "power_of_ten.h"
#include "propagation.h"
#include "read_number.h"
#include "rflevel/level.h"
#include "unit_relations.h"
#include "x87_registers.h"

#endif  // RFLEVEL_LEVEL_INTERNAL_H_
