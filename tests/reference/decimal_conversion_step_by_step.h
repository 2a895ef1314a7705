// The decimal conversion as its steps read, in extended arithmetic: the reference that the
// integer path of DisplayText (DecimalFormOf, decimal_conversion.h) is tested against. Both give
// the same form for every encoding.
#ifndef RFLEVEL_DECIMAL_CONVERSION_STEP_BY_STEP_H_
#define RFLEVEL_DECIMAL_CONVERSION_STEP_BY_STEP_H_

#include "decimal_form.h"
#include "extended_format.h"

namespace rflevel {

DecimalForm DecimalFormStepByStep(const ExtendedFields& f);

}  // namespace rflevel

#endif  // RFLEVEL_DECIMAL_CONVERSION_STEP_BY_STEP_H_
