// One level given as text in a unit, judged as the window judges that text pasted into an
// empty field of the unit, and the texts the six fields then show. Both the VALUE UNIT mode and
// every line of the batch mode are judged here.
//   "-30" dBm  -> converted: "77" "17" "-30" "-60" "7079.45784384138" "0.001"
//   "1,5" dBm  -> unreadable ("." as separator)   "" and "-" -> unreadable
//   "0" uV     -> no equivalent level              "-1" mW     -> fault: invalid operation
//   "49428" dBuV -> fault: overflow (in the mW field)
#ifndef RFLEVEL_CLI_LEVEL_CONVERSION_H_
#define RFLEVEL_CLI_LEVEL_CONVERSION_H_

#include <optional>
#include <string>
#include <string_view>

#include "rflevel/fault.h"
#include "rflevel/unit.h"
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

// Empties the six fields, then judges `text` in `unit`. The fields' contents are meaningful
// only for kConverted.
Judgement ConvertLevel(StringFields& fields, Unit unit, std::string_view text);

// What went wrong, for standard error: "cannot read 'TEXT' as a level", "a level of zero in
// μV has no equivalent in the other units", or the error box's text of the fault.
std::string ProblemMessage(const Judgement& judgement, Unit unit, std::string_view text);

// "a level of zero in UNIT has no equivalent in the other units", with the unit's name as given.
std::string NoEquivalentMessage(std::string_view unit_name);

// A text as a message quotes it: in single quotes; a long one by its first bytes and its
// length, so that the message stays one readable line.
std::string Quoted(std::string_view text);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_LEVEL_CONVERSION_H_
