// rflevel-cli: the conversions of the rflevel window, for people and for scripts.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "batch.h"
#include "command_line.h"
#include "console_io.h"
#include "field_messages.h"
#include "key_script.h"
#include "level_conversion.h"
#include "output.h"
#include "rflevel/level.h"
#include "rounding.h"
#include "row_format.h"
#include "string_fields.h"
#include "unit_argument.h"

namespace {

using namespace rflevel::cli;
using rflevel::RfUnit;

// Returns the status it is given, so that a caller can report and leave in one statement. It does
// not touch Output: text still held there stays unwritten unless the caller flushes first.
int Fail(int status, const std::string& message) {
  ReportError(message);
  return status;
}

// Output holds up to 64 KiB, so a short result reaches standard output only at this flush. Flush
// also returns false for a write that failed earlier, which turns a seemingly good run into status
// 1.
int Finish(Output& out) {
  return out.Flush() ? kExitOk : Fail(kExitNoLevel, "cannot write the output");
}

int Convert(const Options& options, Output& out) {
  const std::string& value = options.operands[0];
  const std::string& unit_name = options.operands[1];
  const std::optional<RfUnit> unit = ReadUnitArgument(unit_name);
  if (!unit) return Fail(kExitBadUsage, UnknownUnitMessage(unit_name));
  StringFields fields;
  const GivenText given =
      options.format == Format::kText ? GivenText::kAsTyped : GivenText::kAsRead;
  const Judgement judgement =
      ConvertLevel(fields, *unit, value, RelationsFor(options.impedance, options.to), given);
  // Every verdict but kConverted leaves here, before anything is written. Input at fault (VALUE
  // "abc", say) ends with status 2, a readable level without a result with status 1.
  switch (judgement.verdict) {
    case Verdict::kConverted:
      break;
    case Verdict::kUnreadable:
      return Fail(kExitBadUsage, NotANumberMessage(value, options.decimal_comma));
    case Verdict::kOutOfRange:
      return Fail(kExitBadUsage, ProblemMessage(judgement, *unit, value));
    case Verdict::kNoEquivalent:
    case Verdict::kFault:
      return Fail(kExitNoLevel, ProblemMessage(judgement, *unit, value));
  }
  // Must follow the switch: RoundTexts reads the value again and takes its level without checking
  // that it reads. Only the texts of the units in `to` are replaced.
  if (options.rounding) {
    RoundTexts(fields, *unit, value, RelationsFor(options.impedance, options.to), options.to,
               *options.rounding);
  }
  if (options.format == Format::kText) {
    // One line for each unit, in the order of `to`: -30 dBm to dBmV gives 17, a TAB and dBmV.
    for (RfUnit u : options.to) {
      out.Write(fields.Text(u));
      out.Write('\t');
      out.Write(rflevel::RfUnitName(u));
      out.Write('\n');
    }
  } else {
    RowWriter writer(options.format, options.to, out);
    if (options.header) writer.Header();
    writer.Row(fields);
  }
  return Finish(out);
}

int Replay(Output& out) {
  OutputStreamBuffer buffer(out);
  // The script's text goes through the same Output, so a failed write shows up as a failure of
  // this stream.
  std::ostream stream(&buffer);
  const ScriptResult result = RunKeyScript(std::cin, stream);
  switch (result.status) {
    case ScriptStatus::kOk:
      // A failed read ends the input as its end does; only stdin's error flag tells them apart
      // (a closed standard input, say).
      if (std::ferror(stdin)) {
        // Sends out the results of the commands already run ahead of the message. The outcome is
        // not needed, as the status is a failure either way.
        out.Flush();
        return Fail(kExitBadUsage, "cannot read the commands");
      }
      return Finish(out);
    case ScriptStatus::kMalformed:
      out.Flush();
      return Fail(kExitBadUsage, result.error);
    case ScriptStatus::kOutputFailed:
      return Fail(kExitNoLevel, "cannot write the output");
  }
  return kExitBadUsage;
}

int Run(const std::vector<std::string>& args) {
  Output out;
  const CommandLine command_line = ParseCommandLine(args, rflevel::DecimalSeparator());
  if (!command_line.options) return Fail(kExitBadUsage, command_line.error);
  const Options& options = *command_line.options;
  // Set before any mode runs, since the separator is shared state: RoundTexts, for one, asks for
  // it while it writes.
  rflevel::SetDecimalSeparator(RunSeparator(options, rflevel::DecimalSeparator()));
  switch (options.mode) {
    case Mode::kHelp:
      out.Write(HelpText());
      return Finish(out);
    case Mode::kVersion:
      out.Write(VersionText());
      return Finish(out);
    case Mode::kKeys:
      return Replay(out);
    case Mode::kBatch:
      return RunBatch(options, out);
    case Mode::kConvert:
      return Convert(options, out);
  }
  return kExitBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
  rflevel::cli::PrepareStandardStreams();
  rflevel::cli::Utf8Arguments arguments(argc, argv);
  argc = arguments.argc();
  argv = arguments.argv();
  // A write to a reader that has gone fails like any other write; Output then ends the program
  // as SIGPIPE would have, or reports it where the parent ignores SIGPIPE.
  rflevel::cli::TakeOverPipeSignal();
  rflevel::InitFloatingPoint();
  // Run reads this separator for parsing the command line, so it has to be loaded by then.
  rflevel::LoadDecimalSeparator();
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
