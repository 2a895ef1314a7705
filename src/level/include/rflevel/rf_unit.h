// The units of RF work beyond the window's six, and the relations of any impedance.
//
// An RfUnit is one of the window's six units (same order, same names) or one of the other
// voltage and power units scripts meet: V, mV, nV, dBV; W, uW, nW, pW, dBuW, dBpW. A level in
// any of them is held as an RfLevel: its level in dB on the voltage side (dBuV) or on the power
// side (dBm), whichever its unit is on, in extended precision. The two sides meet through an
// Impedance: dBuV = dBm + offset, where the offset is the window's 107 unless an impedance
// in ohms is given, and then 90 + 10 log10(R) exactly (106.9897... for 50 ohms).
//
//   LevelOf(kVolt, 1)            -> voltage side, 120 dBuV
//   LevelIn(kDbm, that, Window)  -> 13            LevelIn(kMicrowatt, that, Window) -> 19952.6...
//   LevelOf(kWatt, 0.001)        -> power side, 0 dBm
//   LevelIn(kDbMicrovolt, that, ImpedanceOf(50)) -> 106.989700043360 (the window: 107)
//   LevelOf(kMillivolt, 0) -> fault kDivisionByZero; LevelOf(kWatt, -1) -> kInvalidOperation
//
// The window's texts do not come from here: it converts through its reference level `b`,
// which these relations equal for the six units at the window's offset.
#ifndef RFLEVEL_RF_UNIT_H_
#define RFLEVEL_RF_UNIT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rflevel/fault.h"
#include "rflevel/unit.h"

namespace rflevel {

// The window's six first, with the values of Unit, then the others.
enum class RfUnit : std::uint8_t {
  kDbMicrovolt,
  kDbMillivolt,
  kDbm,
  kDbw,
  kMicrovolt,
  kMilliwatt,
  kVolt,
  kMillivolt,
  kNanovolt,
  kDbVolt,
  kWatt,
  kMicrowatt,
  kNanowatt,
  kPicowatt,
  kDbMicrowatt,
  kDbPicowatt,
};

inline constexpr std::size_t kRfUnitCount = 16;
inline constexpr std::array<RfUnit, kRfUnitCount> kRfUnits = {
    RfUnit::kDbMicrovolt, RfUnit::kDbMillivolt, RfUnit::kDbm,         RfUnit::kDbw,
    RfUnit::kMicrovolt,   RfUnit::kMilliwatt,   RfUnit::kVolt,        RfUnit::kMillivolt,
    RfUnit::kNanovolt,    RfUnit::kDbVolt,      RfUnit::kWatt,        RfUnit::kMicrowatt,
    RfUnit::kNanowatt,    RfUnit::kPicowatt,    RfUnit::kDbMicrowatt, RfUnit::kDbPicowatt};

constexpr std::size_t Index(RfUnit u) { return static_cast<std::size_t>(u); }
constexpr RfUnit AsRfUnit(Unit u) { return static_cast<RfUnit>(u); }
// The window's unit, for the first six.
constexpr std::optional<Unit> WindowUnit(RfUnit u) {
  if (Index(u) < kUnitCount) return static_cast<Unit>(u);
  return std::nullopt;
}

// "V", "mV", "nV", "dBV", "W", "μW", "nW", "pW", "dBμW", "dBpW" (Greek mu U+03BC), and the
// window's names for its six.
std::string_view RfUnitName(RfUnit u);
// The same in ASCII, "u" for the mu: "uW", "dBuW", and "dBuV", "uV" for the window's.
std::string_view AsciiRfUnitName(RfUnit u);
// Either spelling, case as written.
std::optional<RfUnit> ParseRfUnitName(std::string_view name);
// V, mV, nV, uV, W, mW, uW, nW, pW: a zero or negative level has no logarithm.
bool IsLinear(RfUnit u);
// W, mW, uW, nW, pW, dBm, dBW, dBuW, dBpW: a power rather than a voltage.
bool IsPower(RfUnit u);

// dBuV = dBm + offset.
struct Impedance {
  long double offset;
};
// The window's relation, 107 dB.
inline constexpr Impedance kWindowImpedance{kDbmOffset};
// The exact relation of `ohms`: 90 + 10 log10(ohms). Only for a positive finite resistance.
Impedance ImpedanceOf(double ohms);

struct RfLevel {
  bool power = false;  // on the power side (dBm) rather than the voltage side (dBuV)
  long double db = 0;
};

// A level given in `u`, or the fault its logarithm raises instead: linear units fault as the
// window's do, 0 (either sign) with kDivisionByZero, below 0 with kInvalidOperation.
struct GivenLevel {
  RfLevel level;
  std::optional<Fault> fault;
};
GivenLevel LevelOf(RfUnit u, double level);

// The level in `u`, or the fault instead: only kOverflow, from the power of ten of a linear
// unit.
struct LevelInUnit {
  long double value = 0;
  std::optional<Fault> fault;
};
LevelInUnit LevelIn(RfUnit u, RfLevel level, Impedance impedance);

}  // namespace rflevel

#endif  // RFLEVEL_RF_UNIT_H_
