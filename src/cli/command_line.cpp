#include "command_line.h"

#include <algorithm>

#include "level_conversion.h"
#include "unit_argument.h"

namespace rflevel::cli {

namespace {

constexpr std::string_view kHelpText =
    "Usage: rflevel-cli [OPTION]... VALUE UNIT\n"
    "  or:  rflevel-cli [OPTION]... --from UNIT [FILE]...\n"
    "  or:  rflevel-cli --keys < COMMANDS\n"
    "Converts signal levels on 50-ohm equipment between dB\u03BCV, dBmV, dBm, dBW, \u03BCV\n"
    "and mW, exactly as the rflevel window does.\n"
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
    "--to UNIT        writes this unit; repeat it for more, in the order wanted.\n"
    "                 Without it: all six, in the order above.\n"
    "--format FORMAT  text: for people (the default with VALUE UNIT); the rows of\n"
    "                   --from as in tsv, with the names dB\u03BCV and \u03BCV and the\n"
    "                   decimal separator of the locale.\n"
    "                 tsv: a TAB between the values (the default with --from).\n"
    "                 csv: a comma between them, RFC 4180 quoting.\n"
    "                 json: one object a line (JSON Lines), each value a string\n"
    "                   holding the exact text.\n"
    "                 tsv, csv and json write the given unit's value as the number\n"
    "                 read, as the window shows it (\".\" as 0, \"1e\" as 1); text\n"
    "                 writes it as typed.\n"
    "                 tsv, csv and json: the ASCII names dBuV dBmV dBm dBW uV mW,\n"
    "                 and \".\" as the decimal separator, read and written, whatever\n"
    "                 the locale. A row ends with an error column, empty when the\n"
    "                 level was converted; in json an \"error\" member instead of\n"
    "                 the values.\n"
    "--header         starts tsv, csv and text rows with a row of names (default).\n"
    "--no-header      writes no such row.\n"
    "--keys           replays typing, one command a line, from standard input:\n"
    "                   type N TEXT   types each byte of TEXT at the end of field N\n"
    "                   back N [K]    K backspaces (default 1) at the end of field N\n"
    "                   set N TEXT    replaces field N's text with TEXT, as a paste\n"
    "                   sep C         makes the byte C the decimal separator\n"
    "                 After each command: a line \"! MESSAGE\" per error box, then\n"
    "                 the six fields joined by TAB. Empty lines and lines starting\n"
    "                 with # are skipped. Fields are numbered 1 to 6 in the order\n"
    "                 above.\n"
    "-h, --help       shows this text.\n"
    "--version        shows the version.\n"
    "\n"
    "UNIT is one of dBuV dBmV dBm dBW uV mW, or dB\u03BCV \u03BCV with the Greek mu or the\n"
    "micro sign. Case matters: mW is not MW.\n"
    "\n"
    "Messages show the bytes that are not printable UTF-8 escaped, as GNU tools\n"
    "quote file names: the line ESC [2J as ''$'\\033''[2J'.\n"
    "\n"
    "Exit status: 0 done; 1 a level of zero or below in \u03BCV or mW, an arithmetic\n"
    "fault, a line that could not be converted, a file that could not be read, or\n"
    "output that failed (with SIGPIPE ignored, a reader that went away too); 2 bad\n"
    "arguments or a malformed command.\n";

enum class Option { kHelp, kVersion, kKeys, kFrom, kTo, kFormat, kHeader, kNoHeader };

struct OptionName {
  std::string_view name;
  Option option;
  std::string_view value;  // what the value is called, or empty for an option without one
};

constexpr OptionName kOptions[] = {
    {"--help", Option::kHelp, {}},     {"--version", Option::kVersion, {}},
    {"--keys", Option::kKeys, {}},     {"--from", Option::kFrom, "a unit"},
    {"--to", Option::kTo, "a unit"},   {"--format", Option::kFormat, "a format"},
    {"--header", Option::kHeader, {}}, {"--no-header", Option::kNoHeader, {}},
};

constexpr std::string_view kSeeHelp = " (see rflevel-cli --help)";

std::optional<Format> ReadFormat(std::string_view name) {
  if (name == "text") return Format::kText;
  if (name == "tsv") return Format::kTsv;
  if (name == "csv") return Format::kCsv;
  if (name == "json") return Format::kJson;
  return std::nullopt;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

CommandLine Error(std::string message) { return {std::nullopt, std::move(message)}; }

CommandLine Only(Mode mode) {
  Options options;
  options.mode = mode;
  return {std::move(options), {}};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, char separator) {
  Options options;
  std::optional<Format> format;
  bool keys = false;
  bool other_options = false;  // anything but --keys
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-' || IsDigit(arg[1]) || arg[1] == '.' ||
        arg[1] == separator) {
      options.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h") return Only(Mode::kHelp);
    const std::size_t equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                                    [&](const OptionName& o) { return o.name == name; });
    if (arg.compare(0, 2, "--") != 0 || known == std::end(kOptions)) {
      return Error("unknown option " + Quoted(name) + std::string(kSeeHelp));
    }
    std::string value;
    if (known->value.empty()) {
      if (equals != std::string::npos) {
        return Error("option '" + std::string(name) + "' takes no value");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Error("option '" + std::string(name) + "' needs " + std::string(known->value));
    }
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
      case Option::kTo: {
        const std::optional<Unit> unit = ReadUnitArgument(value);
        if (!unit) return Error(UnknownUnitMessage(value));
        if (known->option == Option::kFrom) {
          if (options.from && *options.from != *unit) {
            return Error("option '--from' given twice, with different units");
          }
          options.from = unit;
        } else {
          if (std::find(options.to.begin(), options.to.end(), *unit) != options.to.end()) {
            return Error("unit " + std::string(AsciiUnitName(*unit)) + " given twice to '--to'");
          }
          options.to.push_back(*unit);
        }
        break;
      }
      case Option::kFormat:
        format = ReadFormat(value);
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
    }
  }
  if (keys) {
    if (other_options || !options.operands.empty()) {
      return Error("'--keys' takes no other option and no operand" + std::string(kSeeHelp));
    }
    options.mode = Mode::kKeys;
    return {std::move(options), {}};
  }
  if (options.to.empty()) options.to.assign(kUnits.begin(), kUnits.end());
  if (options.from) {
    options.mode = Mode::kBatch;
    options.format = format.value_or(Format::kTsv);
    if (options.operands.empty()) options.operands.push_back("-");
    return {std::move(options), {}};
  }
  if (options.operands.size() != 2) {
    return Error("expected VALUE UNIT, --from UNIT [FILE]... or --keys" + std::string(kSeeHelp));
  }
  options.mode = Mode::kConvert;
  options.format = format.value_or(Format::kText);
  return {std::move(options), {}};
}

std::string_view HelpText() { return kHelpText; }

std::string VersionText() {
  return "rflevel-cli (rflevel) " RFLEVEL_VERSION
         "\n"
         "License: MIT\n";
}

}  // namespace rflevel::cli
