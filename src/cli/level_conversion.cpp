#include "level_conversion.h"

#include "rflevel/panel.h"

namespace rflevel::cli {

Judgement ConvertLevel(StringFields& fields, Unit unit, std::string_view text) {
  fields.Clear();
  const UpdateOutcome outcome = EditField(fields, unit, text);
  if (outcome.fault) return {Verdict::kFault, outcome.fault};
  // An empty text and a lone "-" are taken by a field, but they are no level.
  if (!outcome.apply || text.empty() || text == "-") return {Verdict::kUnreadable, {}};
  if (!outcome.propagated) return {Verdict::kNoEquivalent, {}};
  fields.Apply(unit, text);
  return {};
}

std::string ProblemMessage(const Judgement& judgement, Unit unit, std::string_view text) {
  switch (judgement.verdict) {
    case Verdict::kConverted:
      break;
    case Verdict::kUnreadable:
      return "cannot read " + Quoted(text) + " as a level";
    case Verdict::kNoEquivalent:
      return NoEquivalentMessage(UnitName(unit));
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
