// The command line of rflevel-cli, in GNU style. Arguments arrive as UTF-8.
//
//   rflevel-cli [OPTION]... VALUE UNIT           one level
//   rflevel-cli [OPTION]... --from UNIT [FILE]... one level a line ("-" or none: standard input)
//   rflevel-cli --keys                           a replay of typing, from standard input
//   rflevel-cli -h | --help | --version
// Options: --to UNIT (repeatable), --format FORMAT, --header, --no-header. An option's value
// follows it as the next argument or after "=" (--format json, --format=json). Options and
// operands may come in any order; "--" ends the options. An argument that starts with "-" and
// a digit, "." or the decimal separator is an operand, so a negative VALUE needs no "--".
#ifndef RFLEVEL_CLI_COMMAND_LINE_H_
#define RFLEVEL_CLI_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/unit.h"
#include "row_format.h"

namespace rflevel::cli {

enum class Mode { kConvert, kBatch, kKeys, kHelp, kVersion };

struct Options {
  Mode mode = Mode::kConvert;
  std::optional<Unit> from;       // kBatch: the unit of every line
  std::vector<Unit> to;           // the units to write, in this order; all six when none given
  Format format = Format::kText;  // kText for kConvert, kTsv for kBatch unless given
  bool header = true;
  std::vector<std::string> operands;  // kConvert: VALUE and UNIT; kBatch: the files
};

struct CommandLine {
  std::optional<Options> options;
  std::string error;  // when there are no options: why, for "rflevel-cli: ERROR"
};

// `args` without the program's name. `separator`: the decimal separator of the user's
// settings, which a negative VALUE may use.
CommandLine ParseCommandLine(const std::vector<std::string>& args, char separator);

// The text of --help: lines of at most 80 columns.
std::string_view HelpText();
// The text of --version.
std::string VersionText();

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_COMMAND_LINE_H_
