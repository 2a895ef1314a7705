// The rules of admission restated on their own, for the checks that run the real program
// against them (the six-fields fuzz target and the window's monkey test): which texts a field
// takes, and which level a text hands on. Written apart from the core's admission on purpose,
// from the core's reading alone, so that a fault in the admission shows as a disagreement.
#ifndef RFLEVEL_TESTS_MODEL_ADMISSION_MODEL_H_
#define RFLEVEL_TESTS_MODEL_ADMISSION_MODEL_H_

#include <cmath>
#include <optional>
#include <string_view>

#include "rflevel/admission.h"
#include "rflevel/number_reading.h"
#include "rflevel/unit.h"

namespace rflevel::model {

// The level a text reads as, within the double range; nothing for an unreadable text.
inline std::optional<double> ReadableLevel(std::string_view text) {
  const std::optional<long double> value = TryReadNumber(text);
  if (!value) return std::nullopt;
  const auto level = static_cast<double>(*value);
  if (std::isinf(level)) return std::nullopt;
  return level;
}

// An edit stands when its text is empty, a lone "-", or reads within the double range.
inline bool Takes(std::string_view candidate) {
  return candidate.empty() || candidate == "-" || ReadableLevel(candidate).has_value();
}

// The level a field's text hands on: none for an empty text, a lone "-", an unreadable text
// and a zero in the uV and mW fields.
inline Propagation LevelOf(std::string_view text, Unit u) {
  if (text.empty() || text == "-") return NoValue;
  const std::optional<double> level = ReadableLevel(text);
  if (!level || (IsLinear(u) && *level == 0.0)) return NoValue;
  return *level;
}

}  // namespace rflevel::model

#endif  // RFLEVEL_TESTS_MODEL_ADMISSION_MODEL_H_
