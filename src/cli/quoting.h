// Texts from outside the program (a line of input, an argument, a file name) as messages show
// them: safe on a terminal and readable, whatever their bytes.
//
// A byte sequence that is not printable UTF-8 is written the way GNU tools quote file names,
// as a shell would read it back: the text stands in single quotes, and a run of such bytes
// leaves them for a $'...' part with C escapes (\t \n \r \a \b \f \v, three octal digits for
// any other). A single quote is written '\''. Not printable here: the C0 controls, DEL, the C1
// controls U+0080 to U+009F, and every byte that is no part of a valid UTF-8 sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, beyond U+10FFFF).
// Every other character, "μ" among them, is printable and written as it is.
//   Quoted("abc")          -> 'abc'
//   Quoted("\x1b[2J")      -> ''$'\033''[2J'
//   Quoted("1\t2")         -> '1'$'\t''2'
//   Quoted("it's")         -> 'it'\''s'
//   Quoted("d\xCE\xBCV")   -> 'dμV'
//   Quoted("\xFF")         -> ''$'\377'
// A text longer than 80 bytes is shown by its first 40 bytes (cut at a character's start) and
// its length, so that the message stays one readable line:
//   'xxxx...xxx...' (1048576 bytes)
#ifndef RFLEVEL_CLI_QUOTING_H_
#define RFLEVEL_CLI_QUOTING_H_

#include <string>
#include <string_view>

namespace rflevel::cli {

// The text in quotes, as above.
std::string Quoted(std::string_view text);

// The text as it is when it is printable UTF-8 without a blank or a quote, and not longer than
// 80 bytes; else Quoted:
//   "1e4000" -> 1e4000      " 1e4000" -> ' 1e4000'      "1e4000\a" -> '1e4000'$'\a'
std::string QuotedWhereNeeded(std::string_view text);

// A file name: as it is when it is printable UTF-8 without a blank or a quote, else quoted
// as above, and always whole, however long:
//   "levels.txt" -> levels.txt      "my levels" -> 'my levels'      "a\nb" -> 'a'$'\n''b'
std::string QuotedName(std::string_view name);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_QUOTING_H_
