// One level given as text in a unit, judged as the window judges that text pasted into an
// empty field of the unit, and the texts the six fields then show. Both the VALUE UNIT mode and
// every line of the batch mode are judged here.
//   "-30" dBm  -> converted: "77" "17" "-30" "-60" "7079.45784384138" "0.001"
//   "1,5" dBm  -> unreadable ("." as separator)   "" and "-" -> unreadable
//   "1e4000" dBm, "1e309" dBm -> out of range (a number, but beyond the levels a field takes)
//   "0" uV     -> not positive                    "-1" mW     -> fault: invalid operation
//   "49428" dBuV -> fault: overflow (in the mW field)
#ifndef RFLEVEL_CLI_LEVEL_CONVERSION_H_
#define RFLEVEL_CLI_LEVEL_CONVERSION_H_

#include <optional>
#include <string>
#include <string_view>

#include "quoting.h"
#include "rflevel/fault.h"
#include "rflevel/unit.h"
#include "string_fields.h"

namespace rflevel::cli {

enum class Verdict {
  kConverted,    // the six fields hold the level
  kUnreadable,   // the field would refuse the text, or it is empty or a lone "-"
  kOutOfRange,   // written as a number, but too large for a level (beyond the double range)
  kNotPositive,  // a zero in uV or mW: a level the other units cannot show
  kFault,        // an arithmetic fault stopped the conversion (a negative uV or mW among them)
};

// What the given unit's own field holds once converted.
enum class GivenText {
  kAsTyped,  // the text as given, as the window's field keeps it: " 1e1 " stays " 1e1 "
  kAsRead,   // the display's text of the level read: " 1e1 " -> "10", "." -> "0", "1e" -> "1"
};

struct Judgement {
  Verdict verdict = Verdict::kConverted;
  std::optional<Fault> fault;  // for kFault
};

// Empties the six fields, then judges `text` in `unit`. The fields' contents are meaningful
// only for kConverted.
Judgement ConvertLevel(StringFields& fields, Unit unit, std::string_view text, GivenText given);

// What went wrong, for standard error, with the text quoted (quoting.h):
//   kUnreadable   "cannot read 'TEXT' as a level"
//   kOutOfRange   "1e4000 is beyond the range of a level"
//   kNotPositive  "a voltage must be above zero" (uV), "a power must be above zero" (mW)
//   kFault        the error box's text of the fault; for a negative uV or mW after the rule:
//                 "a voltage must be above zero: Invalid floating point operation."
std::string ProblemMessage(const Judgement& judgement, Unit unit, std::string_view text);

// "a voltage must be above zero" or "a power must be above zero", for a linear unit.
std::string AboveZeroRule(Unit unit);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_LEVEL_CONVERSION_H_
