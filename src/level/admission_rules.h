// The steps of keystroke admission that TypeKey and EditField (panel.h) take for a shell: the
// rules of admission.h as functions of their own, for the panel, its tests and its fuzzing.
#ifndef RFLEVEL_ADMISSION_RULES_H_
#define RFLEVEL_ADMISSION_RULES_H_

#include <optional>
#include <string_view>

#include "rflevel/admission.h"
#include "rflevel/unit.h"

namespace rflevel {

// A level to hand on to the other fields, or NoValue: nothing to propagate. NoValue is distinct
// from every level, 4294967295 included.
using Propagation = std::optional<double>;
inline constexpr std::nullopt_t NoValue = std::nullopt;

// Whether `key` may be typed into a field at all (with `separator` as decimal separator).
bool IsAdmittedKey(char key, char separator);

// The verdict on one edit.
struct Admission {
  bool apply = false;  // the field takes the candidate
  Propagation level;   // what the other fields must show, in the field's own unit
};

// Reads a candidate of a field of unit `u` by ReadFieldText (field_reading.h). `key` is an
// admitted key; it is set to kRefusedKey when the field does not take the candidate (not a
// number, or out of range). Returns the level to hand on (a level, or one below zero in uV or
// mW), or NoValue for every other verdict: an empty text, a lone "-", a zero in uV or mW, and
// every text the field refuses.
Propagation ReadCandidate(std::string_view candidate, Unit u, char& key);

// Judges an edit that turns `current` into `candidate` in a field of unit `u`.
Admission AdmitEdit(std::string_view current, std::string_view candidate, Unit u);

// Judges a typed key at `selection` in a field of unit `u` holding `current`, with the current
// decimal separator. On return `key` is unchanged when the field must apply it, kRefusedKey
// when it must not. Returns the level to hand on, or NoValue.
Propagation AdmitKey(std::string_view current, Unit u, char& key, TextSelection selection);

}  // namespace rflevel

#endif  // RFLEVEL_ADMISSION_RULES_H_
