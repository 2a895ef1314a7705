/*
 * Turns an edit, or a level already read, into new texts for the other fields. The entry points
 * meet in Update, which runs Propagate only when there is a level to hand on. Admission comes
 * first and judges the edit against the field's earlier text, so that text must still be what
 * FieldText returns.
 */
#include "rflevel/panel.h"

#include <cstddef>

#include "admission_rules.h"
#include "propagation.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "unit_relations.h"

namespace rflevel {

namespace {

UpdateOutcome Update(FieldAccess& fields, Unit u, bool apply, Propagation level) {
  UpdateOutcome outcome;
  outcome.apply = apply;
  // Without a level the other fields keep their texts, yet the edit itself may still be applied.
  if (level == NoValue) return outcome;
  outcome.propagated = true;
  outcome.fault = Propagate(fields, u, *level);
  if (outcome.fault) outcome.apply = false;  // a fault drops the edit that caused it
  return outcome;
}

// `fields` as they stood before an edit of `edited` that the control already shows.
class BeforeEdit final : public FieldAccess {
 public:
  BeforeEdit(FieldAccess& fields, Unit edited, std::string_view present)
      : fields_(fields), edited_(edited), present_(present) {}
  std::string FieldText(Unit u) const override {
    return u == edited_ ? std::string(present_) : fields_.FieldText(u);
  }
  void SetFieldText(Unit u, std::string_view text) override { fields_.SetFieldText(u, text); }

 private:
  FieldAccess& fields_;
  Unit edited_;
  // A view, not a copy: the caller's text must outlive this object.
  std::string_view present_;
};

}  // namespace

// Converts through the dBuV level b: -103 dBm gives b = 4, and dBmV then gets 4 - 60 = -56.
// Targets are converted and written one at a time, so a later fault does not undo earlier writes.
std::optional<Fault> Propagate(FieldAccess& fields, Unit source, double level) {
  const Checked<double> b = ToReference(source, level);
  if (!b.ok()) return b.fault;
  for (Unit target : kUnits) {
    if (target == source) continue;
    const Checked<long double> value = FromReference(target, b.value);
    if (!value.ok()) return value.fault;
    // No room for a terminator, so the text is passed on with its length.
    char text[kMaxDisplayLength];
    const std::size_t length = WriteDisplayText(value.value, DecimalSeparator(), text);
    fields.SetFieldText(target, std::string_view(text, length));
  }
  return std::nullopt;
}

UpdateOutcome TypeKey(FieldAccess& fields, Unit u, char key, TextSelection selection) {
  const Propagation level = AdmitKey(fields.FieldText(u), u, key, selection);
  return Update(fields, u, key != kRefusedKey, level);
}

UpdateOutcome EditField(FieldAccess& fields, Unit u, std::string_view candidate) {
  const Admission admission = AdmitEdit(fields.FieldText(u), candidate, u);
  return Update(fields, u, admission.apply, admission.level);
}

UpdateOutcome HandOn(FieldAccess& fields, Unit u, double level) {
  return Update(fields, u, true, level);
}

UpdateOutcome EditField(FieldAccess& fields, Unit u, std::string_view present,
                        std::string_view candidate) {
  BeforeEdit before(fields, u, present);
  return EditField(before, u, candidate);
}

}  // namespace rflevel
