// The conversion core of rflevel: everything the window and the command-line tool share.
// No toolkit dependency; link rflevel::level.
#ifndef RFLEVEL_LEVEL_H_
#define RFLEVEL_LEVEL_H_

#include "rflevel/admission.h"
#include "rflevel/checked.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/fault.h"
#include "rflevel/floating_point.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"
#include "rflevel/panel.h"
#include "rflevel/power_of_ten.h"
#include "rflevel/rf_unit.h"
#include "rflevel/unit.h"

#endif  // RFLEVEL_LEVEL_H_
