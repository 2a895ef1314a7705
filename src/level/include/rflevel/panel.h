// The cross-update of the six fields: an edit admitted in one field rewrites the other five, in
// field order, each with DisplayText of the level in its unit. The edited field is never
// written by the update itself: the shell applies the edit when the outcome says so, so the
// text the user typed stays exactly as typed.
//
// A fault stops the update at the step that faults: the fields written before it keep their
// new texts, the others keep theirs, and the edit is not applied.
//   dBuV "" + "4"       -> dBmV "-56", dBm "-103", dBW "-133", uV "1.58489319246111",
//                          mW "5.01187233627272E-11"
//   dBuV "4942" + "8"   -> dBmV, dBm, dBW, uV rewritten; mW kept; kOverflow; "4942" kept
//   uV "-" + "5"        -> nothing written; kInvalidOperation; "-" kept
#ifndef RFLEVEL_PANEL_H_
#define RFLEVEL_PANEL_H_

#include <optional>
#include <string>
#include <string_view>

#include "rflevel/admission.h"
#include "rflevel/fault.h"
#include "rflevel/unit.h"

namespace rflevel {

// How the core reads and writes the six fields of a shell.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual std::string FieldText(Unit u) const = 0;
  // The text is only valid during the call: a shell copies what it keeps.
  virtual void SetFieldText(Unit u, std::string_view text) = 0;
};

struct UpdateOutcome {
  bool apply = false;          // the edited field must now take the edit
  bool propagated = false;     // a level was handed on to the other five fields (a fault may
                               // have stopped their rewriting, even before the first write)
  std::optional<Fault> fault;  // the fault that stopped the update; then apply is false
};

// A key typed into field `u` at `selection`, with the current decimal separator.
UpdateOutcome TypeKey(FieldAccess& fields, Unit u, char key, TextSelection selection);

// Any other edit of field `u` that would leave `candidate` as its text.
UpdateOutcome EditField(FieldAccess& fields, Unit u, std::string_view candidate);

// The update of the other five fields from a level that field `u` hands on, its text already
// read (the verdict of rflevel/field_reading.h hands it on): what EditField does once it has
// read its candidate and taken it. `u` is never written.
//   dBuV level 4      -> as EditField with dBuV "" + "4"
//   uV level -5       -> nothing written; kInvalidOperation; apply false
UpdateOutcome HandOn(FieldAccess& fields, Unit u, double level);

// The same edit judged where field `u` already shows `candidate` (a shell whose control takes a
// paste, a cut or an undo before it asks): `present` is the text the field had before, and the
// core reads it for `u` instead of what `fields` reports there. The other five are read and
// written through `fields` as above; `u` is never written.
//   dBuV shows "12", present "5"  -> as EditField with dBuV "5" + "12": apply, dBmV "-48"
//   dBuV shows "5abc", present "5" -> apply false, dBmV "-55" (the present level handed on)
UpdateOutcome EditField(FieldAccess& fields, Unit u, std::string_view present,
                        std::string_view candidate);

}  // namespace rflevel

#endif  // RFLEVEL_PANEL_H_
