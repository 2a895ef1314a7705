#include "level_conversion.h"

#include <cmath>

#include "number_shape.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"
#include "rflevel/panel.h"

namespace rflevel::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr auto kMostDigits = static_cast<std::size_t>(kDisplayPrecision);

// Whether `text` is already the display's text of the level it reads as, so that the display
// need not run (it is most of a line's work): a number in fixed notation with at most 15
// significant digits, from 0.0001 to 999999999999999, as the display writes it: no blank, no
// plus sign, no leading zero but the one before a point, no trailing zero after the point,
// and no point with nothing after it. "0" is one too; "-0" is not ("0").
//   "-30" "0.001" "1234.5" "0.0001"            -> true
//   "1.50" "01" ".5" "1." "0.00001" "1e3" "-0" -> false
// Why the display gives the text back: such a number reads with a relative error below
// 2^-53 + 2^-64 (the whole digits exact, one division by an exact power of ten, one rounding
// to double), far inside the half unit of the 15th digit (at least 5 x 10^-16 relative) that
// the display's rounding to 15 places would have to cross.
bool IsDisplayedForm(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  const std::size_t whole_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::size_t whole = i - whole_start;
  if (whole == 0) return false;
  const bool zero_whole = text[whole_start] == '0';
  if (zero_whole && whole > 1) return false;                                    // a leading zero
  if (i == n) return !(zero_whole && whole_start > 0) && whole <= kMostDigits;  // not "-0"
  if (text[i] != separator) return false;
  ++i;
  const std::size_t fraction_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i != n || i == fraction_start || text[n - 1] == '0') return false;
  std::size_t significant = whole + (n - fraction_start);
  if (zero_whole) {
    std::size_t zeros = 0;
    while (text[fraction_start + zeros] == '0') ++zeros;
    if (zeros > 3) return false;  // below 0.0001: scientific notation
    significant = n - fraction_start - zeros;
  }
  return significant <= kMostDigits;
}

// The verdict on a text that no level came from: a number too large, or no number at all.
// (A field refuses the first as it refuses "abc"; a person is told which of the two it was.)
Verdict NoLevelVerdict(std::string_view text) {
  return !text.empty() && HasNumberShape(text, DecimalSeparator()) ? Verdict::kOutOfRange
                                                                   : Verdict::kUnreadable;
}

std::optional<double> ReadLevel(std::string_view text);

// The given unit's own text, once its level has been taken: as typed, or the display's text
// of the level the text reads as.
void SetGivenText(StringFields& fields, RfUnit unit, std::string_view text, GivenText given) {
  if (given == GivenText::kAsTyped || IsDisplayedForm(text, DecimalSeparator())) {
    fields.SetText(unit, text);
    return;
  }
  const double level = *ReadLevel(text);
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
                               const Relations& relations, GivenText given_text) {
  fields.Clear();
  const std::optional<double> level = ReadLevel(text);
  if (!level) return {NoLevelVerdict(text), {}};
  if (IsLinear(unit) && *level == 0.0) return {Verdict::kNoEquivalent, {}};
  const GivenLevel given = LevelOf(unit, *level);
  if (given.fault) return {Verdict::kFault, given.fault};
  const Impedance impedance = relations.impedance.value_or(kWindowImpedance);
  Judgement judgement;
  for (RfUnit u : kRfUnits) {
    if (u == unit || (!WindowUnit(u) && !relations.wanted[Index(u)])) continue;
    if (!WriteLevel(fields, u, given.level, impedance, judgement)) return judgement;
  }
  SetGivenText(fields, unit, text, given_text);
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
  const std::optional<Unit> window_unit = WindowUnit(unit);
  if (!window_unit || relations.impedance) {
    return ConvertWithRelations(fields, unit, text, relations, given_text);
  }
  fields.Clear();
  const UpdateOutcome outcome = EditField(fields, *window_unit, text);
  if (outcome.fault) return {Verdict::kFault, outcome.fault};
  // An empty text and a lone "-" are taken by a field, but they are no level.
  if (!outcome.apply || text.empty() || text == "-") return {NoLevelVerdict(text), {}};
  if (!outcome.propagated) return {Verdict::kNoEquivalent, {}};
  SetGivenText(fields, unit, text, given_text);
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
