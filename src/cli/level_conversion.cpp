#include "level_conversion.h"

#include <cmath>

#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"
#include "rflevel/panel.h"

namespace rflevel::cli {

namespace {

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

// The level a text gives in a unit, read as a field reads it: nothing for a text the field
// would refuse or that is no level.
std::optional<double> ReadLevel(std::string_view text) {
  if (text.empty() || text == "-") return std::nullopt;
  const std::optional<long double> value = TryReadNumber(text);
  if (!value) return std::nullopt;
  const auto level = static_cast<double>(*value);
  if (std::isinf(level)) return std::nullopt;
  return level;
}

Judgement ConvertWithRelations(StringFields& fields, RfUnit unit, std::string_view text,
                               const Relations& relations) {
  fields.Clear();
  const std::optional<double> level = ReadLevel(text);
  if (!level) return {Verdict::kUnreadable, {}};
  if (IsLinear(unit) && *level == 0.0) return {Verdict::kNoEquivalent, {}};
  const GivenLevel given = LevelOf(unit, *level);
  if (given.fault) return {Verdict::kFault, given.fault};
  const Impedance impedance = relations.impedance.value_or(kWindowImpedance);
  Judgement judgement;
  for (RfUnit u : kRfUnits) {
    if (u == unit || (!WindowUnit(u) && !relations.wanted[Index(u)])) continue;
    if (!WriteLevel(fields, u, given.level, impedance, judgement)) return judgement;
  }
  fields.SetText(unit, text);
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
                       const Relations& relations) {
  const std::optional<Unit> window_unit = WindowUnit(unit);
  if (!window_unit || relations.impedance) {
    return ConvertWithRelations(fields, unit, text, relations);
  }
  fields.Clear();
  const UpdateOutcome outcome = EditField(fields, *window_unit, text);
  if (outcome.fault) return {Verdict::kFault, outcome.fault};
  // An empty text and a lone "-" are taken by a field, but they are no level.
  if (!outcome.apply || text.empty() || text == "-") return {Verdict::kUnreadable, {}};
  if (!outcome.propagated) return {Verdict::kNoEquivalent, {}};
  fields.Apply(*window_unit, text);
  if (relations.any_other_unit) {
    // The window took the level, so it reads, and a linear one is above zero.
    const GivenLevel given = LevelOf(unit, *ReadLevel(text));
    Judgement judgement;
    for (RfUnit u : kRfUnits) {
      if (!relations.wanted[Index(u)]) continue;
      if (!WriteLevel(fields, u, given.level, kWindowImpedance, judgement)) return judgement;
    }
  }
  return {};
}

std::string ProblemMessage(const Judgement& judgement, RfUnit unit, std::string_view text) {
  switch (judgement.verdict) {
    case Verdict::kConverted:
      break;
    case Verdict::kUnreadable:
      return "cannot read " + Quoted(text) + " as a level";
    case Verdict::kNoEquivalent:
      return NoEquivalentMessage(RfUnitName(unit));
    case Verdict::kFault:
      return ErrorBoxText(FaultMessage(*judgement.fault));
  }
  return {};
}

std::string NoEquivalentMessage(std::string_view unit_name) {
  return "a level of zero in " + std::string(unit_name) + " has no equivalent in the other units";
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string quoted = "'";
  if (text.size() <= 2 * kShown) return quoted.append(text).append("'");
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
  return quoted.append(text.substr(0, cut))
      .append("...' (")
      .append(std::to_string(text.size()))
      .append(" bytes)");
}

}  // namespace rflevel::cli
