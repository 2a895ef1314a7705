// One level given as text in a unit, judged as the window judges that text pasted into an
// empty field of the unit, and the texts the six fields then show. Both the VALUE UNIT mode and
// every line of the batch mode are judged here.
//   "-30" dBm  -> converted: "77" "17" "-30" "-60" "7079.45784384138" "0.001"
//   "1,5" dBm  -> unreadable ("." as separator)   "" and "-" -> unreadable
//   "1e4000" dBm, "1e309" dBm -> out of range (a number, but beyond the levels a field takes)
//   "0" uV     -> no equivalent level              "-1" mW     -> fault: invalid operation
//   "49428" dBuV -> fault: overflow (in the mW field)
// The other units of RF work and a given impedance are judged by the same rules of reading, and
// converted with the relations of rflevel/rf_unit.h:
//   "1" V                -> converted: "120" dBuV, "13" dBm, "1" V, "19.9526231496888" mW
//   "0" dBm at 50 ohms   -> "106.98970004336" dBuV (the window's 107 holds only without one)
//   "0" nW -> no equivalent level                  "-1" W -> fault: invalid operation
#ifndef RFLEVEL_CLI_LEVEL_CONVERSION_H_
#define RFLEVEL_CLI_LEVEL_CONVERSION_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quoting.h"
#include "rflevel/fault.h"
#include "rflevel/rf_unit.h"
#include "string_fields.h"

namespace rflevel::cli {

enum class Verdict {
  kConverted,     // the six fields hold the level
  kUnreadable,    // the field would refuse the text, or it is empty or a lone "-"
  kOutOfRange,    // written as a number, but beyond what a field reads (too large, or its
                  // exponent too long)
  kNoEquivalent,  // a zero in a linear unit: a level the other units cannot show
  kFault,         // an arithmetic fault stopped the conversion (a negative linear level too)
};

// What the given unit's own text holds once converted.
enum class GivenText {
  kAsTyped,  // the text as given, as the window's field keeps it: " 1e1 " stays " 1e1 "
  kAsRead,   // the display's text of the level read: " 1e1 " -> "10", "." -> "0", "1e" -> "1"
};

struct Judgement {
  Verdict verdict = Verdict::kConverted;
  std::optional<Fault> fault;  // for kFault
};

// How the units relate, and which of them a conversion must write.
struct Relations {
  // None: the window's relations, and its texts for its six units; else the exact ones of an
  // impedance.
  std::optional<Impedance> impedance;
  // The units beyond the window's six that are written (the six always are).
  std::array<bool, kRfUnitCount> wanted{};
  bool any_other_unit = false;

  void Want(RfUnit u);
};

// The relations of `ohms` (none: the window's) for writing the units `to`.
Relations RelationsFor(std::optional<double> ohms, const std::vector<RfUnit>& to);

// Empties the texts, then judges `text` in `unit`: a unit of the window without an impedance
// goes through the window's fields; every other level through the relations of `relations`.
// `given` says how the given unit's own text is written. The texts are meaningful only for
// kConverted.
Judgement ConvertLevel(StringFields& fields, RfUnit unit, std::string_view text,
                       const Relations& relations = {}, GivenText given = GivenText::kAsTyped);

// What went wrong, for standard error, with the text quoted (quoting.h):
//   kUnreadable    "cannot read 'TEXT' as a level"
//   kOutOfRange    "1e4000 is beyond the range of a level"
//   kNoEquivalent  "a voltage must be above zero" (uV, V, ...), "a power must be above zero"
//   kFault         the error box's text of the fault; for a negative linear level after the
//                  rule: "a voltage must be above zero: Invalid floating point operation."
std::string ProblemMessage(const Judgement& judgement, RfUnit unit, std::string_view text);

// "a voltage must be above zero" or "a power must be above zero", for a linear unit.
std::string AboveZeroRule(RfUnit unit);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_LEVEL_CONVERSION_H_
