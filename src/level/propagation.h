// The cross-update itself, without admission: what TypeKey and EditField (panel.h) do once an
// edit has handed on a level.
#ifndef RFLEVEL_PROPAGATION_H_
#define RFLEVEL_PROPAGATION_H_

#include <optional>

#include "rflevel/fault.h"
#include "rflevel/panel.h"
#include "rflevel/unit.h"

namespace rflevel {

// Writes the five fields other than `source` from `level` given in `source`'s unit, in field
// order, stopping at the first fault.
std::optional<Fault> Propagate(FieldAccess& fields, Unit source, double level);

}  // namespace rflevel

#endif  // RFLEVEL_PROPAGATION_H_
