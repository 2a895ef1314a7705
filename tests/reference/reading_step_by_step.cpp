/*
 * Parses the text first and computes a value only from a successful parse.
 */
#include "reading_step_by_step.h"

#include "number_grammar.h"

namespace rflevel {

std::optional<long double> ReadStepByStep(std::string_view text, char separator) {
  Parsed p;
  // A refused text leaves through ReadingResult too, as a value does.
  if (!Parse(text, separator, p)) return ReadingResult(std::nullopt);
  return ReadingResult(ValueStepByStep(p));
}

}  // namespace rflevel
