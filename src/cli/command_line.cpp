/*
 * Turns the program's arguments into either a filled Options or one error message, and chooses the
 * mode the run takes. ParseCommandLine goes once over the arguments, looks each option up in
 * kOptions and stores its value; the small Read functions return nothing for text they refuse,
 * which becomes the error. Rules that join several options wait until that pass is over, so the
 * options may come in any order. Defaults that depend on the mode are filled in last, and
 * LogConverter leans on some of the rules kept here, such as one unit for --replace. RunSeparator
 * reads the format settled by parsing, so it needs the finished Options.
 */
#include "command_line.h"

#include <algorithm>
#include <cmath>

#include "level_conversion.h"
#include "rflevel/number_reading.h"
#include "unit_argument.h"

namespace rflevel::cli {

namespace {

constexpr std::string_view kHelpText =
    "Usage: rflevel-cli [OPTION]... VALUE UNIT\n"
    "  or:  rflevel-cli [OPTION]... --from UNIT [FILE]...\n"
    "  or:  rflevel-cli --keys < COMMANDS\n"
    "Converts signal levels on 50-ohm equipment between dB\u03BCV, dBmV, dBm, dBW, \u03BCV\n"
    "and mW, exactly as the rflevel window does, and the other units of RF work,\n"
    "at any impedance.\n"
    "\n"
    "VALUE UNIT       converts one level. In the text format: six lines, one per\n"
    "                 unit, each the level as the window shows it, a TAB and the\n"
    "                 unit; the given unit's line shows VALUE as given. In tsv, csv\n"
    "                 and json: one row, the given unit's value the number read. A\n"
    "                 negative VALUE needs no \"--\":\n"
    "                 rflevel-cli -30 dBm\n"
    "--from UNIT      converts every line of the FILEs, or of standard input when\n"
    "                 there are none (\"-\" is standard input too): one level in UNIT\n"
    "                 a line, one row per line, in order. An empty line gives an\n"
    "                 empty row, a line that cannot be converted a row with only its\n"
    "                 error and a message with the file name and line number. A\n"
    "                 UTF-8 byte-order mark at the start of a file is skipped, CR LF\n"
    "                 line ends work, a line may be up to 1 MiB long. The rows are\n"
    "                 written out whenever the next read of input would wait, so a\n"
    "                 co-process gets each row as soon as its line is in.\n"
    "--from auto      each line, or its --field, writes its unit after the value:\n"
    "                 \"-30 dBm\", \"-30dBm\", \"1.5 mW\"; units may differ from line\n"
    "                 to line. A missing or unknown unit is an error row.\n"
    "--field LIST     the levels are these fields of each line, as numfmt lists\n"
    "                 them: N, N,M, N-M, N- (N and every later one), -M, - (all),\n"
    "                 1 being the first. Without --replace, one field: the row is\n"
    "                 the line's fields, unchanged, then the values. Fields are\n"
    "                 parted by blanks, or by --delimiter. A message about a field\n"
    "                 names it and its line.\n"
    "--replace        writes each line back with each listed field (or the whole\n"
    "                 line) replaced by its value in the one --to unit, and every\n"
    "                 other byte as it was: delimiters, quotes, blanks around the\n"
    "                 value, header lines, CR LF. With --from auto the unit follows,\n"
    "                 spaced as on the line. A field that does not convert stays.\n"
    "-d, --delimiter X  the byte X parts the fields (implies --field 1); a field\n"
    "                 that starts with a double quote is quoted as RFC 4180 has it\n"
    "                 for CSV. --delimiter=$'\\t' reads TSV.\n"
    "--header-lines N, --header=N\n"
    "                 the first N lines of each file are passed through, not\n"
    "                 converted. With --header (the default) the last of the first\n"
    "                 file's, with as many fields as the first data row and then\n"
    "                 the unit names, is the row of names, and the later files'\n"
    "                 are skipped; with --field and no header lines there is no\n"
    "                 row of names.\n"
    "--decimal-comma  reads and writes \",\" as the decimal separator, in every\n"
    "                 format and whatever the locale: \"-85,00\" (quoted where the\n"
    "                 delimiter is a comma).\n"
    "--invalid=MODE   what a line that does not convert does: fail (the default):\n"
    "                 its message, status 1; abort: its message, then the run\n"
    "                 stops, status 1; warn: its message, status 0; ignore: no\n"
    "                 message, status 0. Its row or its field is written as ever.\n"
    "--round-to N, --round-to Ns\n"
    "                 writes levels rounded half to even to N decimals (fixed\n"
    "                 notation, N from 0 to 20), or to N significant digits (as\n"
    "                 C's %g, N from 1 to 21), rather than the window's texts.\n"
    "--impedance OHMS the exact relations of this resistance: dB\u03BCV = dBm + 90\n"
    "                 + 10 log10(OHMS). Without it, the window's: dB\u03BCV = dBm + 107,\n"
    "                 107 being the exact 106.9897... for 50 ohms rounded; so\n"
    "                 --impedance 50 gives 0 dBm as 106.98970004336 dB\u03BCV.\n"
    "--to UNIT        writes this unit; repeat it for more, in the order wanted.\n"
    "                 Without it: all six, in the order above.\n"
    "--format FORMAT  text: for people (the default with VALUE UNIT); the rows of\n"
    "                   --from as in tsv, with the names dB\u03BCV, \u03BCV, dB\u03BCW and\n"
    "                   \u03BCW and the decimal separator of the locale.\n"
    "                 tsv: a TAB between the values (the default with --from);\n"
    "                   a field of the line that holds a TAB, CR or LF makes its\n"
    "                   row an error row, since tsv cannot carry it.\n"
    "                 csv: a comma between them, RFC 4180 quoting.\n"
    "                 json: one object a line (JSON Lines), each value a string\n"
    "                   holding the exact text.\n"
    "                 tsv, csv and json write the given unit's value as the number\n"
    "                 read, as the window shows it (\".\" as 0, \"1e\" as 1); text\n"
    "                 writes it as typed.\n"
    "                 tsv, csv and json: the ASCII names (dBuV, uV, dBuW, uW),\n"
    "                 and \".\" as the decimal separator, read and written, whatever\n"
    "                 the locale. A row ends with an error column, empty when the\n"
    "                 level was converted; in json an \"error\" member instead of\n"
    "                 the values.\n"
    "--header         starts tsv, csv and text rows with a row of names (default),\n"
    "                 or puts it in place of the last --header-lines line.\n"
    "--no-header      writes no such row; header lines are still passed through.\n"
    "--keys           replays typing, one command a line, from standard input:\n"
    "                   type N TEXT   types each byte of TEXT at the end of field N\n"
    "                   back N [K]    K backspaces (default 1) at the end of field N\n"
    "                   set N TEXT    replaces field N's text with TEXT, as a paste\n"
    "                   sep C         makes the byte C the decimal separator\n"
    "                 After each command: a line \"! MESSAGE\" per error box, then\n"
    "                 the six fields joined by TAB, written out at once. Empty\n"
    "                 lines and lines starting with # are skipped. Fields are\n"
    "                 numbered 1 to 6 in the order above.\n"
    "-h, --help       shows this text.\n"
    "--version        shows the version.\n"
    "\n"
    "UNIT is one of dBuV dBmV dBm dBW uV mW, the window's six, or V mV nV dBV W uW\n"
    "nW pW dBuW dBpW; dB\u03BCV \u03BCV \u03BCW dB\u03BCW with the Greek mu or the micro sign.\n"
    "Case matters: mW is not MW.\n"
    "\n"
    "Messages show the bytes that are not printable UTF-8 escaped, as GNU tools\n"
    "quote file names: the line ESC [2J as ''$'\\033''[2J'.\n"
    "\n"
    "Exit status: 0 done; 1 a level of zero or below in a linear unit (\u03BCV, mW,\n"
    "V, W, ...), an arithmetic fault, a line that could not be converted, a file\n"
    "that could not be read, or output that failed (with SIGPIPE ignored, a reader\n"
    "that went away too); 2 bad arguments or a malformed command.\n";

// A new option needs an entry here, a row in kOptions and a case in the switch of
// ParseCommandLine.
enum class Option {
  kHelp,
  kVersion,
  kKeys,
  kFrom,
  kTo,
  kFormat,
  kHeader,
  kNoHeader,
  kImpedance,
  kField,
  kDelimiter,
  kHeaderLines,
  kReplace,
  kDecimalComma,
  kInvalid,
  kRoundTo,
};

// The `value` words do two jobs: they complete the message "option '--to' needs a unit", and their
// being empty is what makes the parser refuse "=..." and leave the next argument alone.
struct OptionName {
  std::string_view name;
  Option option;
  std::string_view value;  // what the value is called, or empty for an option without one
};

// Names are matched whole, so a shortened "--head" is unknown. The short forms -h and -d are dealt
// with before the lookup and have no row. --header is listed without a value although --header=N
// exists, because that form is also taken before the rule about values applies.
constexpr OptionName kOptions[] = {
    {"--help", Option::kHelp, {}},
    {"--version", Option::kVersion, {}},
    {"--keys", Option::kKeys, {}},
    {"--from", Option::kFrom, "a unit"},
    {"--to", Option::kTo, "a unit"},
    {"--format", Option::kFormat, "a format"},
    {"--header", Option::kHeader, {}},
    {"--no-header", Option::kNoHeader, {}},
    {"--impedance", Option::kImpedance, "a resistance in ohms"},
    {"--field", Option::kField, "a field number"},
    {"--delimiter", Option::kDelimiter, "a delimiter"},
    {"--header-lines", Option::kHeaderLines, "a number of lines"},
    {"--replace", Option::kReplace, {}},
    {"--decimal-comma", Option::kDecimalComma, {}},
    {"--invalid", Option::kInvalid, "a mode"},
    {"--round-to", Option::kRoundTo, "a rounding"},
};

std::optional<Invalid> ReadInvalid(std::string_view name) {
  if (name == "abort") return Invalid::kAbort;
  if (name == "fail") return Invalid::kFail;
  if (name == "warn") return Invalid::kWarn;
  if (name == "ignore") return Invalid::kIgnore;
  return std::nullopt;
}

// The --from choice of a unit written on each line.
constexpr std::string_view kUnitOnLine = "auto";

// A string_view cannot be added to a std::string with + before C++26, hence the
// std::string(kSeeHelp) at each use.
constexpr std::string_view kSeeHelp = " (see rflevel-cli --help)";

std::optional<Format> ReadFormat(std::string_view name) {
  if (name == "text") return Format::kText;
  if (name == "tsv") return Format::kTsv;
  if (name == "csv") return Format::kCsv;
  if (name == "json") return Format::kJson;
  return std::nullopt;
}

// A count of decimal digits only, at most `largest`.
std::optional<std::size_t> ReadCount(std::string_view text, std::size_t largest) {
  // Without this test "--header=" would count as 0 lines instead of being refused.
  if (text.empty()) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    // Signs, blanks and decimal points are refused as well; leading zeros pass, so "007" is 7.
    if (!IsDigit(c)) return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
    // Testing after each digit bounds the next step: with `largest` at 1000000000, n * 10 plus a
    // digit is at most 10000000009, which a 64-bit size_t holds, however long the text is.
    if (n > largest) return std::nullopt;
  }
  return n;
}

// Far beyond any log's count of fields or header lines.
constexpr std::size_t kLargestCount = 1000000000;

// A resistance as a level is read (with "." or the user's separator), above zero and finite.
std::optional<double> ReadOhms(std::string_view text, char separator) {
  // The user's separator is tried first and "." second, so where the separator is a comma, text
  // that fails with it gets another try as "50.5" would need.
  std::optional<long double> value = TryReadNumber(text, separator);
  if (!value) value = TryReadNumber(text, '.');
  if (!value) return std::nullopt;
  // The tests below look at the double, since that is what is returned: a long double such as
  // 1e-400 can be above zero and still become 0 here.
  const auto ohms = static_cast<double>(*value);
  // Written as !(ohms > 0.0) rather than ohms <= 0.0 so that a NaN is refused too.
  if (!(ohms > 0.0) || std::isinf(ohms)) return std::nullopt;
  return ohms;
}

// A result holds either options or a message: here the options stay empty, while the successful
// returns leave the message empty.
CommandLine Error(std::string message) { return {std::nullopt, std::move(message)}; }

// Starts from fresh Options, so nothing read before --help or --version is carried along.
CommandLine Only(Mode mode) {
  Options options;
  options.mode = mode;
  return {std::move(options), {}};
}

}  // namespace

// `args` begins with the first argument after the program's name, because index 0 is parsed like
// the others. `separator` is the user's decimal separator; it decides whether "-,5" is a number
// and how --impedance is read.
CommandLine ParseCommandLine(const std::vector<std::string>& args, char separator) {
  Options options;
  // Kept apart from options.format because the default is not known until the mode is: tsv for
  // --from, text for VALUE UNIT.
  std::optional<Format> format;
  bool keys = false;
  bool other_options = false;  // anything but --keys
  bool options_ended = false;
  bool batch_only = false;  // --field, --delimiter, --header-lines and the other options of --from
  bool format_given = false;
  std::optional<std::size_t> header_count;  // --header=N
  std::optional<std::size_t> header_lines;  // --header-lines N
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A copy, since -d rewrites it below; `name` is a view into it, so it must live unchanged for
    // the rest of the pass.
    std::string arg = args[i];
    // What looks like a negative number is an operand, so "-30", "-.5" and, with a comma as
    // separator, "-,5" need no "--" before them. A lone "-" is too short to be an option and stays
    // an operand too, the one that means standard input. It follows that no option may start with
    // a dash and a digit.
    if (options_ended || arg.size() < 2 || arg[0] != '-' || IsDigit(arg[1]) || arg[1] == '.' ||
        arg[1] == separator) {
      options.operands.push_back(arg);
      continue;
    }
    // The first "--" is dropped; after it the test above takes everything as an operand, a second
    // "--" included.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Help wins over anything after it, mistakes included, but a mistake before it has already
    // ended the parse.
    if (arg == "-h") return Only(Mode::kHelp);
    // numfmt's -d X and -dX.
    if (arg.compare(0, 2, "-d") == 0) {
      // Both short forms become "--delimiter=X", so the checks on a delimiter stand in one place.
      // "-d=" becomes "--delimiter==", which still gives "=", since the split below is at the
      // first equals sign. An empty X is refused later by the size check.
      if (arg.size() > 2) {
        arg = "--delimiter=" + arg.substr(2);
      } else if (i + 1 < args.size()) {
        arg = "--delimiter=" + args[++i];
      } else {
        return Error("option '-d' needs a delimiter");
      }
    }
    // Without an equals sign `equals` is npos and substr takes the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                                    [&](const OptionName& o) { return o.name == name; });
    if (arg.compare(0, 2, "--") != 0 || known == std::end(kOptions)) {
      return Error("unknown option " + Quoted(name) + std::string(kSeeHelp));
    }
    std::string value;
    // This has to come before the check for options without a value, which would refuse
    // "--header=2". It turns the row of names on again after an earlier --no-header, as a bare
    // --header does.
    if (known->option == Option::kHeader && equals != std::string::npos) {
      // numfmt's --header=N: N header lines (bare --header stays the row of names).
      const std::optional<std::size_t> lines = ReadCount(arg.substr(equals + 1), kLargestCount);
      if (!lines) {
        return Error("cannot read " + Quoted(arg.substr(equals + 1)) +
                     " as a number of header lines");
      }
      // The same count given again is accepted; two different ones are an error.
      if (header_count && *header_count != *lines) return Error("option '--header=N' given twice");
      header_count = lines;
      options.header = true;
      batch_only = true;
      other_options = true;
      continue;
    }
    if (known->value.empty()) {
      if (equals != std::string::npos) {
        return Error("option '" + std::string(name) + "' takes no value");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so "--field -3" and "--field -" work,
      // and "--to --replace" ends as an unknown unit rather than as a missing one.
      value = args[++i];
    } else {
      return Error("option '" + std::string(name) + "' needs " + std::string(known->value));
    }
    // Bare --header=N has left the loop body by now and set the flag itself.
    if (known->option != Option::kKeys) other_options = true;
    switch (known->option) {
      case Option::kHelp:
        return Only(Mode::kHelp);
      case Option::kVersion:
        return Only(Mode::kVersion);
      case Option::kKeys:
        keys = true;
        break;
      case Option::kFrom:
        if (value == kUnitOnLine) {
          // Together with the check below this keeps options.from and options.unit_on_line from
          // both being set, in whichever order the two forms come; "--from auto" twice is
          // accepted.
          if (options.from) return Error("option '--from' given twice, with different units");
          options.unit_on_line = true;
          break;
        }
        if (options.unit_on_line) {
          return Error("option '--from' given twice, with different units");
        }
        // A named unit is read the same way for --from and --to; the case below tells them apart
        // again by known->option.
        [[fallthrough]];
      case Option::kTo: {
        const std::optional<RfUnit> unit = ReadUnitArgument(value);
        if (!unit) return Error(UnknownUnitMessage(value));
        if (known->option == Option::kFrom) {
          if (options.from && *options.from != *unit) {
            return Error("option '--from' given twice, with different units");
          }
          options.from = unit;
        } else {
          // Unlike --from, which may repeat the same unit, --to adds a value to the row each time,
          // so a repeat would write the same unit twice.
          if (std::find(options.to.begin(), options.to.end(), *unit) != options.to.end()) {
            return Error("unit " + std::string(AsciiRfUnitName(*unit)) + " given twice to '--to'");
          }
          options.to.push_back(*unit);
        }
        break;
      }
      case Option::kFormat:
        // A later --format replaces an earlier one without complaint, as --impedance and
        // --round-to do.
        format = ReadFormat(value);
        format_given = true;
        if (!format) {
          return Error("unknown format " + Quoted(value) + " (use text, tsv, csv or json)");
        }
        break;
      case Option::kHeader:
        options.header = true;
        break;
      case Option::kNoHeader:
        options.header = false;
        break;
      case Option::kImpedance:
        options.impedance = ReadOhms(value, separator);
        if (!options.impedance) {
          return Error("cannot read " + Quoted(value) +
                       " as an impedance (give a positive finite resistance in ohms)");
        }
        break;
      case Option::kField: {
        if (options.fields) return Error("option '--field' given twice (list the fields: 4,7-)");
        // Parse gives nothing for a list it cannot read, and ParseError is then asked for the
        // reason. A second --field is refused even when it is equal, because lists are not merged.
        options.fields = FieldList::Parse(value);
        if (!options.fields) return Error(FieldList::ParseError(value));
        batch_only = true;
        break;
      }
      case Option::kDelimiter:
        // The size test comes first, so value[0] is not read from an empty value. A character that
        // takes several bytes in UTF-8 is refused here as well, since fields are parted by a
        // single byte.
        if (value.size() != 1 || value[0] == '\n') {
          return Error("the delimiter must be one byte, not " + Quoted(value));
        }
        if (value[0] == '"' || value[0] == '\r') {
          return Error("the delimiter cannot be " + Quoted(value) +
                       " (it quotes fields or ends lines)");
        }
        options.delimiter = value[0];
        batch_only = true;
        break;
      case Option::kHeaderLines: {
        const std::optional<std::size_t> lines = ReadCount(value, kLargestCount);
        if (!lines) return Error("cannot read " + Quoted(value) + " as a number of lines");
        if (header_lines && *header_lines != *lines) {
          return Error("option '--header-lines' given twice, with different counts");
        }
        header_lines = lines;
        batch_only = true;
        break;
      }
      case Option::kReplace:
        options.replace = true;
        batch_only = true;
        break;
      case Option::kDecimalComma:
        options.decimal_comma = true;
        break;
      case Option::kInvalid: {
        const std::optional<Invalid> invalid = ReadInvalid(value);
        if (!invalid) {
          return Error("unknown mode " + Quoted(value) +
                       " for '--invalid' (use abort, fail, warn or ignore)");
        }
        options.invalid = *invalid;
        batch_only = true;
        break;
      }
      // batch_only stays as it was: rounding, like --impedance and --decimal-comma, is also open
      // to VALUE UNIT.
      case Option::kRoundTo:
        options.rounding = ParseRounding(value);
        if (!options.rounding) {
          return Error("cannot read " + Quoted(value) + " as a rounding (give N decimals, 0 to " +
                       std::to_string(kMostDecimals) + ", or Ns significant digits, 1 to " +
                       std::to_string(kMostSignificantDigits) + ": 2 or 4s)");
        }
        break;
    }
  }
  // The two spellings of the count are compared after the loop, so their order does not matter: 2
  // and 2 agree, 2 and 3 are an error.
  if (header_count && header_lines && *header_count != *header_lines) {
    return Error("'--header=" + std::to_string(*header_count) + "' and '--header-lines " +
                 std::to_string(*header_lines) + "' give different counts");
  }
  options.header_lines = header_count.value_or(header_lines.value_or(0));
  // Also decided after the loop, so "--keys --to mW" and "--to mW --keys" are refused alike;
  // --keys given twice is not.
  if (keys) {
    if (other_options || !options.operands.empty()) {
      return Error("'--keys' takes no other option and no operand" + std::string(kSeeHelp));
    }
    options.mode = Mode::kKeys;
    return {std::move(options), {}};
  }
  // Has to be read before the default units go in, since options.to is no longer empty after that.
  const bool to_given = !options.to.empty();
  if (options.to.empty()) {
    // The order of kUnits becomes the order of the values in a row.
    for (Unit u : kUnits) options.to.push_back(AsRfUnit(u));
  }
  if (options.from || options.unit_on_line) {
    options.mode = Mode::kBatch;
    // Waits until here because a --field may come after the delimiter; with "-d, --field 3" the
    // list stays 3, with "-d," alone it becomes 1.
    if (options.delimiter && !options.fields) options.fields = FieldList::Parse("1");
    if (options.replace) {
      // LogConverter writes options.to[0] alone when it replaces, so further units would be
      // dropped without a word.
      if (!to_given || options.to.size() != 1) {
        return Error("'--replace' writes one unit in place of each field: give one '--to'" +
                     std::string(kSeeHelp));
      }
      // Asks whether --format was given, not which: even "--format tsv" is refused.
      if (format_given) {
        return Error("'--replace' writes the lines as they are, in no '--format'" +
                     std::string(kSeeHelp));
      }
    } else if (options.fields && !options.fields->Single()) {
      // LogConverter::AppendLine dereferences Single() without a test, so a list such as "4,7-"
      // must not get past this point without --replace.
      return Error(
          "'--field' lists several fields: they are converted in place, with '--replace'"
          " and one '--to'" +
          std::string(kSeeHelp));
    }
    // With --replace this is tsv as well, which matters to RunSeparator: numbers are then read and
    // written with "." unless --decimal-comma is given.
    options.format = format.value_or(Format::kTsv);
    // RunBatch loops over the operands, so an empty list would convert nothing; "-" makes it read
    // standard input.
    if (options.operands.empty()) options.operands.push_back("-");
    return {std::move(options), {}};
  }
  // Comes before the count of operands, so that "--field 2 log.txt" is told about the missing
  // --from rather than about VALUE UNIT.
  if (batch_only) {
    return Error(
        "'--field', '--delimiter', '--header-lines', '--header=N', '--replace' and "
        "'--invalid' need '--from'" +
        std::string(kSeeHelp));
  }
  // Value and unit must be two arguments: "-30dBm" as one is refused here, though lines under
  // --from auto may be written so. Neither operand is read yet; they are passed on as typed.
  if (options.operands.size() != 2) {
    return Error("expected VALUE UNIT, --from UNIT [FILE]... or --keys" + std::string(kSeeHelp));
  }
  options.mode = Mode::kConvert;
  options.format = format.value_or(Format::kText);
  return {std::move(options), {}};
}

// The comma is tested first, so it holds for every format. Otherwise a user with a comma locale
// gets "," in text and "." in tsv, csv and json.
char RunSeparator(const Options& options, char user) {
  if (options.decimal_comma) return ',';
  return options.format == Format::kText ? user : '.';
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view HelpText() { return kHelpText; }

std::string VersionText() {
  // RFLEVEL_VERSION must expand to a string literal, since it is joined to its neighbours by being
  // written next to them.
  return "rflevel-cli (rflevel) " RFLEVEL_VERSION
         "\n"
         "License: MIT\n";
}

}  // namespace rflevel::cli
