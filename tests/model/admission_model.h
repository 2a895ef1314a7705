// The rules of admission and of the cross-update restated on their own, for the checks that
// run the real program against them (the six-fields fuzz target and the window's monkey test):
// which keys and texts a field takes, which level a text hands on, and what the six fields hold
// afterwards. Written apart from the core's admission on purpose, from the core's reading and
// conversions alone, so that a fault in the admission or the update shows as a disagreement.
#ifndef RFLEVEL_TESTS_MODEL_ADMISSION_MODEL_H_
#define RFLEVEL_TESTS_MODEL_ADMISSION_MODEL_H_

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "level_internal.h"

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

// A typed key is one of the digits, "-", ".", the decimal separator or backspace; any other is
// refused before its text is looked at.
inline bool Admitted(char key, char separator) {
  return (key >= '0' && key <= '9') || key == '-' || key == '.' || key == kBackspace ||
         key == separator;
}

// The selection `s` cut to fit `text`.
inline TextSelection Clamp(std::string_view text, TextSelection s) {
  const std::size_t start = std::min(s.start, text.size());
  return {start, std::min(s.length, text.size() - start)};
}

// `text` with the (clamped) selection `s` replaced by `with`.
inline std::string Replace(std::string_view text, TextSelection s, std::string_view with) {
  s = Clamp(text, s);
  return std::string(text.substr(0, s.start)) + std::string(with) +
         std::string(text.substr(s.start + s.length));
}

// What the field would hold after `key` at `s`: the key over the selection, a backspace
// deleting the selection or else the byte before the caret; nothing for a backspace that
// deletes nothing.
inline std::optional<std::string> AfterKey(std::string_view text, char key, TextSelection s) {
  s = Clamp(text, s);
  if (key != kBackspace) return Replace(text, s, std::string(1, key));
  if (s.length > 0) return Replace(text, s, "");
  if (s.start == 0) return std::nullopt;
  return Replace(text, {s.start - 1, 1}, "");
}

// What an edit does to its field: applied or refused, the level it hands on, and the text the
// field would hold were it applied.
struct Verdict {
  bool apply = false;
  Propagation level;
  std::string candidate;
};

// An edit that stands hands on its own level, a refused one the level of the present text.
inline Verdict Judge(std::string_view present, std::string_view candidate, Unit u) {
  if (Takes(candidate)) return {true, LevelOf(candidate, u), std::string(candidate)};
  return {false, LevelOf(present, u), std::string(candidate)};
}

// A typed key: refused outright, and handing on nothing, when it is not admitted or is a
// backspace that deletes nothing; otherwise judged by the text it makes.
inline Verdict JudgeKey(std::string_view present, char key, TextSelection s, Unit u,
                        char separator) {
  if (!Admitted(key, separator)) return {false, NoValue, std::string(present)};
  const std::optional<std::string> candidate = AfterKey(present, key, s);
  if (!candidate) return {false, NoValue, std::string(present)};
  return Judge(present, *candidate, u);
}

using Texts = std::array<std::string, kUnitCount>;

// The six fields after an update from field `u` with `level`: when a level is handed on, the
// five others are rewritten in field order with the texts of that level in their units, up to
// the first fault, which is the one the conversions give; the fields from the faulting one on
// keep their texts. The edited field itself is left as it was.
struct UpdatedFields {
  Texts texts;
  std::optional<Fault> fault;
};

inline UpdatedFields UpdateFrom(const Texts& before, Unit u, Propagation level) {
  UpdatedFields after{before, std::nullopt};
  if (!level) return after;
  const Checked<double> b = ToReference(u, *level);
  after.fault = b.fault;
  for (const Unit target : kUnits) {
    if (after.fault) break;
    if (target == u) continue;
    const Checked<long double> value = FromReference(target, b.value);
    after.fault = value.fault;
    if (!after.fault) after.texts[Index(target)] = DisplayText(value.value);
  }
  return after;
}

}  // namespace rflevel::model

#endif  // RFLEVEL_TESTS_MODEL_ADMISSION_MODEL_H_
