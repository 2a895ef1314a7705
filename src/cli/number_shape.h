// Whether a text is written as a number is, whatever its size: the grammar the fields read,
// without the limits of the range. It tells a number beyond the range of a level (too large, or
// with an exponent too long to read) from a text that is no number at all. With "." as separator:
//   "1e4000" "1e05000" "-1e309" " 1.5 " "." "1e" -> a number's shape
//   "1,5" "e5" "-" "" "1 e5" "0x10"              -> not
#ifndef RFLEVEL_CLI_NUMBER_SHAPE_H_
#define RFLEVEL_CLI_NUMBER_SHAPE_H_

#include <string_view>

namespace rflevel::cli {

// blanks*  [+|-]  digits*  [SEP digits*]  [(E|e) [+|-] digits*]  blanks*, with a digit or
// SEP before the exponent; the blank is the space alone.
bool HasNumberShape(std::string_view text, char separator);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_NUMBER_SHAPE_H_
