// Reading by the plain steps alone: the grammar of number_reading.h, then every digit taken
// into v = v * 10 + d and one ScaleByPowerOfTen, each step rounded in extended arithmetic
// (extended_arithmetic.h). TryReadNumber takes this road for every text outside its exact
// subset; for the texts inside, this is the reference its single rounding is tested against.
#ifndef RFLEVEL_READING_STEP_BY_STEP_H_
#define RFLEVEL_READING_STEP_BY_STEP_H_

#include <optional>
#include <string_view>

namespace rflevel {

// As TryReadNumber(text, separator), for every text by the steps above.
std::optional<long double> ReadStepByStep(std::string_view text, char separator);

}  // namespace rflevel

#endif  // RFLEVEL_READING_STEP_BY_STEP_H_
