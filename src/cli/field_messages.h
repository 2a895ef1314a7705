// Why a field's text is no level, when it holds no number, for the messages of the batch mode
// and of VALUE UNIT:
//   "abc"      -> "cannot read 'abc' as a level: not a number"
//   "-inf"     -> "cannot read '-inf' as a level: an infinity is no level"
//   "nan"      -> "cannot read 'nan' as a level: NaN (not a number) is no level"
//   "n/a" "NA" "--" -> "cannot read 'n/a' as a level: no value"
//   "-85,00"   -> "cannot read '-85,00' as a level: a decimal comma (read it with
//                 --decimal-comma)", where it would read with "," as separator
//   "-85.00" with --decimal-comma -> "...: a decimal point, and --decimal-comma reads ','"
#ifndef RFLEVEL_CLI_FIELD_MESSAGES_H_
#define RFLEVEL_CLI_FIELD_MESSAGES_H_

#include <string>
#include <string_view>

namespace rflevel::cli {

// The reason for the words that logs write in place of a number (an infinity, NaN, "n/a"),
// or empty for any other text. Case does not matter; blanks around the word do not count.
std::string_view NamedNonNumber(std::string_view text);

// The message for a text that does not read as a number.
std::string NotANumberMessage(std::string_view text, bool decimal_comma);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_FIELD_MESSAGES_H_
