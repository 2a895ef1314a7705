// One level given as text in a unit, judged as the window judges that text pasted into an
// empty field of the unit, and the texts the six fields then show. Both the VALUE UNIT mode and
// every line of the batch mode are judged here.
//   "-30" dBm  -> converted: "77" "17" "-30" "-60" "7079.45784384138" "0.001"
//   "1,5" dBm  -> unreadable ("." as separator)   "" and "-" -> unreadable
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

#include "rflevel/fault.h"
#include "rflevel/rf_unit.h"
#include "string_fields.h"

namespace rflevel::cli {

enum class Verdict {
  kConverted,     // the six fields hold the level; the given unit's field the text as given
  kUnreadable,    // the field would refuse the text, or it is empty or a lone "-"
  kNoEquivalent,  // a zero in uV or mW: a level the other units cannot show
  kFault,         // an arithmetic fault stopped the conversion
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
// The texts are meaningful only for kConverted.
Judgement ConvertLevel(StringFields& fields, RfUnit unit, std::string_view text,
                       const Relations& relations = {});

// What went wrong, for standard error: "cannot read 'TEXT' as a level", "a level of zero in
// μV has no equivalent in the other units", or the error box's text of the fault.
std::string ProblemMessage(const Judgement& judgement, RfUnit unit, std::string_view text);

// "a level of zero in UNIT has no equivalent in the other units", with the unit's name as given.
std::string NoEquivalentMessage(std::string_view unit_name);

// A text as a message quotes it: in single quotes; a long one by its first bytes and its
// length, so that the message stays one readable line.
std::string Quoted(std::string_view text);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_LEVEL_CONVERSION_H_
