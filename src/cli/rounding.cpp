#include "rounding.h"

#include <cstdio>

#include "rflevel/decimal_separator.h"
#include "rflevel/field_reading.h"

namespace rflevel::cli {

std::optional<Rounding> ParseRounding(std::string_view text) {
  Rounding rounding;
  if (!text.empty() && text.back() == 's') {
    rounding.significant = true;
    text.remove_suffix(1);
  }
  if (text.empty() || text.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (rounding.significant ? n < 1 || n > kMostSignificantDigits : n > kMostDecimals) {
    return std::nullopt;
  }
  rounding.digits = n;
  return rounding;
}

std::string RoundedText(long double value, const Rounding& rounding, char separator) {
  // printf rounds the exact binary value, ties to even in the default rounding mode.
  const char* format = rounding.significant ? "%.*Lg" : "%.*Lf";
  char small[64];
  int length = std::snprintf(small, sizeof small, format, rounding.digits, value);
  std::string text;
  if (length < 0) return text;
  if (static_cast<std::size_t>(length) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(length));
  } else {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, rounding.digits, value);
    text.resize(static_cast<std::size_t>(length));
  }
  bool zero = true;
  for (char& c : text) {
    // The C library writes the separator of its locale, which the program does not set.
    if (c == '.' || c == ',') c = separator;
    if (c >= '1' && c <= '9') zero = false;
    if (c == 'e') break;
  }
  if (zero && !text.empty() && text[0] == '-') text.erase(0, 1);
  return text;
}

void RoundTexts(StringFields& fields, RfUnit unit, std::string_view number,
                const Relations& relations, const std::vector<RfUnit>& to,
                const Rounding& rounding) {
  // The text was converted without a fault, so it reads, and its level is taken.
  const double level =
      ReadFieldText(number, IsLinear(unit) ? UnitScale::kLinear : UnitScale::kLogarithmic).level;
  const GivenLevel given = LevelOf(unit, level);
  const Impedance impedance = relations.impedance.value_or(kWindowImpedance);
  for (RfUnit u : to) {
    const long double value = u == unit ? level : LevelIn(u, given.level, impedance).value;
    fields.SetText(u, RoundedText(value, rounding, DecimalSeparator()));
  }
}

}  // namespace rflevel::cli
