// The six units of a signal level on 50-ohm equipment, in field order, and the relations
// between them. dBuV is the reference unit: every field is computed from the level `b` in dBuV.
#ifndef RFLEVEL_UNIT_H_
#define RFLEVEL_UNIT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rflevel {

// Field order, top to bottom. The underlying value is the field's index (0 to 5).
enum class Unit : std::uint8_t {
  kDbMicrovolt,  // dBuV, field 1, the reference unit
  kDbMillivolt,  // dBmV, field 2
  kDbm,          // dBm,  field 3
  kDbw,          // dBW,  field 4
  kMicrovolt,    // uV,   field 5, linear (voltage)
  kMilliwatt,    // mW,   field 6, linear (power)
};

inline constexpr std::size_t kUnitCount = 6;
inline constexpr std::array<Unit, kUnitCount> kUnits = {Unit::kDbMicrovolt, Unit::kDbMillivolt,
                                                        Unit::kDbm,         Unit::kDbw,
                                                        Unit::kMicrovolt,   Unit::kMilliwatt};

// Offsets of the logarithmic units from dBuV. 107 is the program's offset for dBm on 50 ohms
// (the exact figure is 106.9897...); 137 is 107 + 30.
inline constexpr int kDbmvOffset = 60;
inline constexpr int kDbmOffset = 107;
inline constexpr int kDbwOffset = 137;

constexpr std::size_t Index(Unit u) { return static_cast<std::size_t>(u); }
// 1 to 6.
constexpr int FieldNumber(Unit u) { return static_cast<int>(u) + 1; }
constexpr bool IsLinear(Unit u) { return u == Unit::kMicrovolt || u == Unit::kMilliwatt; }

// The unit's name as UTF-8 with the Greek mu U+03BC: "dBμV", "dBmV", "dBm", "dBW", "μV", "mW".
std::string_view UnitName(Unit u);
// The unit's name in ASCII, with "u" for the mu: "dBuV", "dBmV", "dBm", "dBW", "uV", "mW".
std::string_view AsciiUnitName(Unit u);
// The caption of the unit's label in the window: the name followed by three blanks.
std::string_view LabelText(Unit u);
// Accepts the names above and the ASCII spellings "dBuV" and "uV", case as written.
std::optional<Unit> ParseUnitName(std::string_view name);

}  // namespace rflevel

#endif  // RFLEVEL_UNIT_H_
