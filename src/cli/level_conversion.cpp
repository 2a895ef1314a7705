#include "level_conversion.h"

#include "rflevel/decimal_separator.h"
#include "rflevel/field_reading.h"
#include "rflevel/number_display.h"
#include "rflevel/panel.h"

namespace rflevel::cli {

namespace {

// The given unit's own text, once its level has been taken: as typed, or the display's text
// of the level the text reads as.
void SetGivenText(StringFields& fields, RfUnit unit, std::string_view text, double level,
                  GivenText given) {
  if (given == GivenText::kAsTyped || IsDisplayedForm(text, DecimalSeparator())) {
    fields.SetText(unit, text);
    return;
  }
  char shown[kMaxDisplayLength];
  fields.SetText(unit, std::string_view(shown, WriteDisplayText(level, DecimalSeparator(), shown)));
}

// Writes the text of `level` in `u`; false after a fault, which `judgement` then holds.
bool WriteLevel(StringFields& fields, RfUnit u, RfLevel level, Impedance impedance,
                Judgement& judgement) {
  const LevelInUnit value = LevelIn(u, level, impedance);
  if (value.fault) {
    judgement = {Verdict::kFault, value.fault};
    return false;
  }
  char text[kMaxDisplayLength];
  fields.SetText(u,
                 std::string_view(text, WriteDisplayText(value.value, DecimalSeparator(), text)));
  return true;
}

// The verdict of the text's reading that no level comes of; nothing for a level (one below
// zero in a linear unit included, which faults on its way).
std::optional<Verdict> NoLevel(FieldVerdict verdict) {
  switch (verdict) {
    case FieldVerdict::kEmpty:
    case FieldVerdict::kLoneMinus:
    case FieldVerdict::kNotANumber:
      return Verdict::kUnreadable;
    case FieldVerdict::kOutOfRange:
      return Verdict::kOutOfRange;
    case FieldVerdict::kZeroInLinearUnit:
      return Verdict::kNoEquivalent;
    case FieldVerdict::kBelowZeroInLinearUnit:
    case FieldVerdict::kLevel:
      break;
  }
  return std::nullopt;
}

Judgement ConvertWithRelations(StringFields& fields, RfUnit unit, std::string_view text,
                               double level, const Relations& relations, GivenText given_text) {
  const GivenLevel given = LevelOf(unit, level);
  if (given.fault) return {Verdict::kFault, given.fault};
  const Impedance impedance = relations.impedance.value_or(kWindowImpedance);
  Judgement judgement;
  for (RfUnit u : kRfUnits) {
    if (u == unit || (!WindowUnit(u) && !relations.wanted[Index(u)])) continue;
    if (!WriteLevel(fields, u, given.level, impedance, judgement)) return judgement;
  }
  SetGivenText(fields, unit, text, level, given_text);
  return judgement;
}

}  // namespace

void Relations::Want(RfUnit u) {
  if (WindowUnit(u)) return;
  wanted[Index(u)] = true;
  any_other_unit = true;
}

Relations RelationsFor(std::optional<double> ohms, const std::vector<RfUnit>& to) {
  Relations relations;
  if (ohms) relations.impedance = ImpedanceOf(*ohms);
  for (RfUnit u : to) relations.Want(u);
  return relations;
}

Judgement ConvertLevel(StringFields& fields, RfUnit unit, std::string_view text,
                       const Relations& relations, GivenText given_text) {
  fields.Clear();
  const FieldReading reading =
      ReadFieldText(text, IsLinear(unit) ? UnitScale::kLinear : UnitScale::kLogarithmic);
  if (const std::optional<Verdict> verdict = NoLevel(reading.verdict)) return {*verdict, {}};
  const std::optional<Unit> window_unit = WindowUnit(unit);
  if (!window_unit || relations.impedance) {
    return ConvertWithRelations(fields, unit, text, reading.level, relations, given_text);
  }
  // The window's own road: the text pasted into the unit's empty field, which takes it and
  // hands its level on.
  const UpdateOutcome outcome = HandOn(fields, *window_unit, reading.level);
  if (outcome.fault) return {Verdict::kFault, outcome.fault};
  SetGivenText(fields, unit, text, reading.level, given_text);
  if (relations.any_other_unit) {
    // The window took the level, so a linear one is above zero.
    const GivenLevel given = LevelOf(unit, reading.level);
    Judgement judgement;
    for (RfUnit u : kRfUnits) {
      if (!relations.wanted[Index(u)]) continue;
      if (!WriteLevel(fields, u, given.level, kWindowImpedance, judgement)) return judgement;
    }
  }
  return {};
}

std::string AboveZeroRule(RfUnit unit) {
  return std::string(IsPower(unit) ? "a power" : "a voltage") + " must be above zero";
}

std::string ProblemMessage(const Judgement& judgement, RfUnit unit, std::string_view text) {
  switch (judgement.verdict) {
    case Verdict::kConverted:
      break;
    case Verdict::kUnreadable:
      return "cannot read " + Quoted(text) + " as a level";
    case Verdict::kOutOfRange:
      return QuotedWhereNeeded(text) + " is beyond the range of a level";
    case Verdict::kNoEquivalent:
      return AboveZeroRule(unit);
    case Verdict::kFault: {
      const std::string box = ErrorBoxText(FaultMessage(*judgement.fault));
      // In the linear units only the logarithm faults, and only below zero.
      return IsLinear(unit) ? AboveZeroRule(unit) + ": " + box : box;
    }
  }
  return {};
}

}  // namespace rflevel::cli
