#include "rflevel/rf_unit.h"

#include "extended_format.h"
#include "extended_functions.h"
#include "power_of_ten.h"

namespace rflevel {

namespace {

// A unit is `db_offset` dB above its side's reference (dBuV or dBm): a logarithmic unit's level
// is the side's level less the offset; a linear unit's level is 10^((side - offset) / k), with
// k = 20 for a voltage and 10 for a power, and the offset a whole number of decades (k dB each).
struct RfUnitInfo {
  std::string_view name;
  std::string_view ascii_name;
  bool power;
  bool linear;
  int db_offset;
};

// clang-format off
constexpr std::array<RfUnitInfo, kRfUnitCount> kRfUnitInfo = {{
    {"dB\u03BCV", "dBuV", false, false, 0},
    {"dBmV",      "dBmV", false, false, 60},
    {"dBm",       "dBm",  true,  false, 0},
    {"dBW",       "dBW",  true,  false, 30},
    {"\u03BCV",   "uV",   false, true,  0},
    {"mW",        "mW",   true,  true,  0},
    {"V",         "V",    false, true,  120},
    {"mV",        "mV",   false, true,  60},
    {"nV",        "nV",   false, true,  -60},
    {"dBV",       "dBV",  false, false, 120},
    {"W",         "W",    true,  true,  30},
    {"\u03BCW",   "uW",   true,  true,  -30},
    {"nW",        "nW",   true,  true,  -60},
    {"pW",        "pW",   true,  true,  -90},
    {"dB\u03BCW", "dBuW", true,  false, -30},
    {"dBpW",      "dBpW", true,  false, -90},
}};
// clang-format on

const RfUnitInfo& Info(RfUnit u) { return kRfUnitInfo[Index(u)]; }

long double DbPerDecade(const RfUnitInfo& info) { return info.power ? 10.0L : 20.0L; }

}  // namespace

std::string_view RfUnitName(RfUnit u) { return Info(u).name; }
std::string_view AsciiRfUnitName(RfUnit u) { return Info(u).ascii_name; }
bool IsLinear(RfUnit u) { return Info(u).linear; }
bool IsPower(RfUnit u) { return Info(u).power; }

std::optional<RfUnit> ParseRfUnitName(std::string_view name) {
  for (RfUnit u : kRfUnits) {
    if (name == Info(u).name || name == Info(u).ascii_name) return u;
  }
  return std::nullopt;
}

Impedance ImpedanceOf(double ohms) {
  const long double lg = AsExtended(Log10Extended(static_cast<long double>(ohms)));
  return {AsExtended(90.0L + AsExtended(10.0L * lg))};
}

GivenLevel LevelOf(RfUnit u, double level) {
  const RfUnitInfo& info = Info(u);
  const long double x = level;
  if (!info.linear) return {{info.power, AsExtended(x + info.db_offset)}, std::nullopt};
  if (level == 0.0) return {{}, Fault::kDivisionByZero};
  if (!(level > 0.0)) return {{}, Fault::kInvalidOperation};
  // The logarithm's term is rounded to double, as the window rounds its reference level: the
  // last bits of log10 are then no level of their own once the unit's offset is taken off
  // (1000 nV is 0 dBuV, not 7E-18).
  const long double lg = AsExtended(Log10Extended(x));
  const auto db = static_cast<double>(AsExtended(DbPerDecade(info) * lg));
  return {{info.power, AsExtended(db + info.db_offset)}, std::nullopt};
}

LevelInUnit LevelIn(RfUnit u, RfLevel level, Impedance impedance) {
  const RfUnitInfo& info = Info(u);
  long double side = level.db;
  if (level.power && !info.power) side = AsExtended(side + impedance.offset);
  if (!level.power && info.power) side = AsExtended(side - impedance.offset);
  if (!info.linear) return {AsExtended(side - info.db_offset), std::nullopt};
  // Whole decades are taken off the exponent, so that whole levels still give exact powers of
  // ten (1 V at 120 dBuV is 10^0).
  const long double k = DbPerDecade(info);
  const long double decades = static_cast<long double>(info.db_offset) / k;
  const Checked<long double> power = PowerOfTen(AsExtended(AsExtended(side / k) - decades));
  return {power.value, power.fault};
}

}  // namespace rflevel
