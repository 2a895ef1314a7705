#include "rflevel/unit.h"

#include "extended_format.h"
#include "extended_functions.h"
#include "power_of_ten.h"
#include "unit_relations.h"

namespace rflevel {

namespace {

// Rows must stand in the order of Index(Unit), because the lookups go by position alone.
struct UnitInfo {
  std::string_view name;
  std::string_view label;
  std::string_view ascii_name;
};

// The names use the Greek small letter mu (U+03BC), never the micro sign (U+00B5).
constexpr std::array<UnitInfo, kUnitCount> kUnitInfo = {{
    {"dB\u03BCV", "dB\u03BCV   ", "dBuV"},
    {"dBmV", "dBmV   ", "dBmV"},
    {"dBm", "dBm   ", "dBm"},
    {"dBW", "dBW   ", "dBW"},
    {"\u03BCV", "\u03BCV   ", "uV"},
    {"mW", "mW   ", "mW"},
}};

// log10 of a linear level, in extended precision from the level widened from double: the x87
// sequence, or the core's model of it where long double is another format.
// Zero and negative levels have no logarithm: they fault as the processor would.
Checked<long double> Log10(double level) {
  if (level == 0.0) return Checked<long double>::Failed(Fault::kDivisionByZero);
  if (!(level > 0.0)) return Checked<long double>::Failed(Fault::kInvalidOperation);
  return Checked<long double>::Of(AsExtended(Log10Extended(static_cast<long double>(level))));
}

}  // namespace

std::string_view UnitName(Unit u) { return kUnitInfo[Index(u)].name; }
std::string_view AsciiUnitName(Unit u) { return kUnitInfo[Index(u)].ascii_name; }
std::string_view LabelText(Unit u) { return kUnitInfo[Index(u)].label; }

std::optional<Unit> ParseUnitName(std::string_view name) {
  for (Unit u : kUnits) {
    if (name == kUnitInfo[Index(u)].name || name == kUnitInfo[Index(u)].ascii_name) return u;
  }
  return std::nullopt;
}

Checked<double> ToReference(Unit u, double level) {
  const long double x = level;
  switch (u) {
    case Unit::kDbMicrovolt:
      return Checked<double>::Of(level);
    case Unit::kDbMillivolt:
      return Checked<double>::Of(static_cast<double>(AsExtended(x + kDbmvOffset)));
    case Unit::kDbm:
      return Checked<double>::Of(static_cast<double>(AsExtended(x + kDbmOffset)));
    case Unit::kDbw:
      return Checked<double>::Of(static_cast<double>(AsExtended(x + kDbwOffset)));
    case Unit::kMicrovolt:
    case Unit::kMilliwatt: {
      const Checked<long double> lg = Log10(level);
      // Passes the logarithm's fault on before its value is used.
      if (!lg.ok()) return Checked<double>::Failed(*lg.fault);
      // 1000 uV gives 20 * 3 = 60; 1 mW gives 10 * 0 + 107 = 107.
      const long double b = u == Unit::kMicrovolt
                                ? AsExtended(20.0L * lg.value)
                                : AsExtended(AsExtended(10.0L * lg.value) + kDbmOffset);
      return Checked<double>::Of(static_cast<double>(b));
    }
  }
  return Checked<double>::Of(level);
}

Checked<long double> FromReference(Unit u, double b) {
  const long double ref = b;
  switch (u) {
    case Unit::kDbMicrovolt:
      return Checked<long double>::Of(ref);
    case Unit::kDbMillivolt:
      return Checked<long double>::Of(AsExtended(ref - kDbmvOffset));
    case Unit::kDbm:
      return Checked<long double>::Of(AsExtended(ref - kDbmOffset));
    case Unit::kDbw:
      return Checked<long double>::Of(AsExtended(ref - kDbwOffset));
    case Unit::kMicrovolt:
      // A whole quotient takes the repeated squaring: b = 60 gives 10^3, exactly 1000.
      return PowerOfTen(AsExtended(ref / 20.0L));
    case Unit::kMilliwatt:
      // The offset comes off before the division, so b = 107 gives 10^0, exactly 1.
      return PowerOfTen(AsExtended(AsExtended(ref - kDbmOffset) / 10.0L));
  }
  return Checked<long double>::Of(ref);
}

}  // namespace rflevel
