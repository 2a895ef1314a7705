#include "level_conversion.h"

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

}  // namespace

Judgement ConvertLevel(StringFields& fields, Unit unit, std::string_view text, GivenText given) {
  fields.Clear();
  const UpdateOutcome outcome = EditField(fields, unit, text);
  if (outcome.fault) return {Verdict::kFault, outcome.fault};
  // An empty text and a lone "-" are taken by a field, but they are no level.
  if (!outcome.apply || text.empty() || text == "-") {
    // A field refuses a number beyond the levels it takes as it refuses "abc"; a person is
    // told which of the two it was.
    const bool number = !text.empty() && HasNumberShape(text, DecimalSeparator());
    return {number ? Verdict::kOutOfRange : Verdict::kUnreadable, {}};
  }
  if (!outcome.propagated) return {Verdict::kNotPositive, {}};
  if (given == GivenText::kAsTyped || IsDisplayedForm(text, DecimalSeparator())) {
    fields.Apply(unit, text);
  } else {
    // The level the field handed on: the text read, rounded to double.
    const auto level = static_cast<double>(TryReadNumber(text).value_or(0.0L));
    char shown[kMaxDisplayLength];
    fields.Apply(unit, std::string_view(shown, WriteDisplayText(level, DecimalSeparator(), shown)));
  }
  return {};
}

std::string AboveZeroRule(Unit unit) {
  // A voltage unit's name ends in V, a power unit's in W.
  const std::string_view name = AsciiUnitName(unit);
  return std::string(!name.empty() && name.back() == 'V' ? "a voltage" : "a power") +
         " must be above zero";
}

std::string ProblemMessage(const Judgement& judgement, Unit unit, std::string_view text) {
  switch (judgement.verdict) {
    case Verdict::kConverted:
      break;
    case Verdict::kUnreadable:
      return "cannot read " + Quoted(text) + " as a level";
    case Verdict::kOutOfRange:
      return QuotedWhereNeeded(text) + " is beyond the range of a level";
    case Verdict::kNotPositive:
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
