// Unit names on the command line and in the machine formats.
//
// A unit argument is one of the core's names (dBuV, dBμV, dBmV, dBm, dBW, uV, μV, mW, and the
// other units of RF work: V, mV, nV, dBV, W, uW, μW, nW, pW, dBuW, dBμW, dBpW), case as written,
// with the micro sign U+00B5 (what AltGr+m types) taken for the Greek mu U+03BC:
//   "dBm" -> dBm    "µV" (U+00B5) -> μV    "dbm" -> no unit; its message names dBm
#ifndef RFLEVEL_CLI_UNIT_ARGUMENT_H_
#define RFLEVEL_CLI_UNIT_ARGUMENT_H_

#include <optional>
#include <string>
#include <string_view>

#include "rflevel/rf_unit.h"

namespace rflevel::cli {

std::optional<RfUnit> ReadUnitArgument(std::string_view name);

// Why `name` is no unit, naming the units closest to it:
//   "dbm"  -> "unknown unit 'dbm' (did you mean dBm?)"
//   "dBX"  -> "unknown unit 'dBX' (did you mean dBm, dBW or dBV?)"
//   "volt" -> "unknown unit 'volt' (use dBuV, dBmV, dBm, dBW, uV, mW, V, mV, nV, dBV, W, uW, nW,
//             pW, dBuW or dBpW)"
std::string UnknownUnitMessage(std::string_view name);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_UNIT_ARGUMENT_H_
