// The command line of rflevel-cli, in GNU style. Arguments arrive as UTF-8.
//
//   rflevel-cli [OPTION]... VALUE UNIT           one level
//   rflevel-cli [OPTION]... --from UNIT [FILE]... one level a line ("-" or none: standard input)
//   rflevel-cli --keys                           a replay of typing, from standard input
//   rflevel-cli -h | --help | --version
// Options: --to UNIT (repeatable), --format FORMAT, --header, --no-header, --impedance OHMS,
// --round-to N[s], --decimal-comma; with --from also --field LIST, -d/--delimiter X,
// --header-lines N (or --header=N), --replace, --invalid=MODE. "--from auto": each line (or
// field) writes its unit after its value. An option's value follows it as the next argument
// or after "=" (--format json, --format=json; --header=N only after "="). Options and
// operands may come in any order; "--" ends the options. An argument that starts with "-" and
// a digit, "." or the decimal separator is an operand, so a negative VALUE needs no "--".
#ifndef RFLEVEL_CLI_COMMAND_LINE_H_
#define RFLEVEL_CLI_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_list.h"
#include "rflevel/rf_unit.h"
#include "rounding.h"
#include "row_format.h"

namespace rflevel::cli {

enum class Mode { kConvert, kBatch, kKeys, kHelp, kVersion };

// What a line that cannot be converted does, as numfmt's --invalid has it. In every mode the
// line gives its row (with its error), or in place keeps its field as it was.
enum class Invalid {
  kAbort,   // its message, then the run stops; status 1
  kFail,    // its message, the run goes on; status 1 (the default)
  kWarn,    // its message, the run goes on; status 0
  kIgnore,  // no message; status 0
};

struct Options {
  Mode mode = Mode::kConvert;
  std::optional<RfUnit> from;     // kBatch: the unit of every line
  bool unit_on_line = false;      // kBatch, "--from auto": each line says its unit
  std::vector<RfUnit> to;         // the units to write, in this order; the six when none given
  Format format = Format::kText;  // kText for kConvert, kTsv for kBatch unless given
  bool header = true;
  std::optional<double> impedance;  // ohms; none: the window's relations (107 dB)
  // kBatch: the fields of each line that hold levels; none: the whole line. Set by --field,
  // or field 1 when only --delimiter is given. Several only with `replace`.
  std::optional<FieldList> fields;
  std::optional<char> delimiter;  // none: blanks
  std::size_t header_lines = 0;   // the lines at the start of each file that are passed through
  // kBatch, --replace: each field is replaced by its value in the one unit of `to`, and the
  // line is written back as it was otherwise.
  bool replace = false;
  // "," is the decimal separator read and written (--decimal-comma).
  bool decimal_comma = false;
  Invalid invalid = Invalid::kFail;
  std::optional<Rounding> rounding;   // --round-to; none: the window's texts
  std::vector<std::string> operands;  // kConvert: VALUE and UNIT; kBatch: the files
};

struct CommandLine {
  std::optional<Options> options;
  std::string error;  // when there are no options: why, for "rflevel-cli: ERROR"
};

// `args` without the program's name. `separator`: the decimal separator of the user's
// settings, which a negative VALUE may use.
CommandLine ParseCommandLine(const std::vector<std::string>& args, char separator);

// The decimal separator a run with `options` reads and writes: "," with --decimal-comma, else
// "." in the machine formats whatever the user's settings, else `user` (the user's separator).
char RunSeparator(const Options& options, char user);

// The text of --help: lines of at most 80 columns.
std::string_view HelpText();
// The text of --version.
std::string VersionText();

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_COMMAND_LINE_H_
