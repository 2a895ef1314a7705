// rflevel-cli: the conversions of the rflevel window, for scripts.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "console_io.h"
#include "key_script.h"
#include "rflevel/level.h"
#include "string_fields.h"

namespace {

using rflevel::Unit;

constexpr int kExitOk = 0;
constexpr int kExitNoLevel = 1;   // no equivalent level, a fault, or output that failed
constexpr int kExitBadUsage = 2;  // bad arguments or a malformed command line

constexpr std::string_view kUsage =
    "Usage: rflevel-cli VALUE UNIT\n"
    "       rflevel-cli --keys < COMMANDS\n"
    "\n"
    "Converts a signal level on 50-ohm equipment between dB\u03BCV, dBmV, dBm, dBW, \u03BCV and "
    "mW,\n"
    "exactly as the rflevel window does.\n"
    "\n"
    "VALUE UNIT   prints six lines, one per unit: the level as the window shows it, a TAB,\n"
    "             and the unit. UNIT is one of dBuV dB\u03BCV dBmV dBm dBW uV \u03BCV mW.\n"
    "             A negative VALUE needs no \"--\": rflevel-cli -30 dBm\n"
    "--keys       replays typing, one command a line, from standard input:\n"
    "               type N TEXT   type each byte of TEXT at the end of field N (1 to 6)\n"
    "               back N [K]    K backspaces (default 1) at the end of field N\n"
    "               set N TEXT    replace field N's text with TEXT, as by a paste\n"
    "               sep C         make the byte C the decimal separator\n"
    "             After each command: a line \"! MESSAGE\" per error box, then the six\n"
    "             fields joined by TAB. Empty lines and lines starting with # are skipped.\n"
    "--help       shows this text.\n"
    "\n"
    "Exit status: 0 done; 1 no equivalent level, an arithmetic fault, or output failed;\n"
    "2 bad arguments or a malformed command.\n";

// A value as an error message quotes it; a long one by its first bytes and its length, so that
// the message stays one readable line.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= 2 * kShown) return "'" + std::string(text) + "'";
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
  return "'" + std::string(text.substr(0, cut)) + "...' (" + std::to_string(text.size()) +
         " bytes)";
}

int Fail(int status, const std::string& message) {
  std::cerr << "rflevel-cli: " << message << '\n';
  return status;
}

// Flushes standard output and turns a failed write (a full disk, a closed pipe) into an error.
int Finish() {
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(kExitNoLevel, "cannot write the output");
  }
  return kExitOk;
}

int Convert(std::string_view value, std::string_view unit_name) {
  const std::optional<Unit> unit = rflevel::ParseUnitName(unit_name);
  if (!unit) {
    return Fail(kExitBadUsage,
                "unknown unit " + Quoted(unit_name) + " (use dBuV, dBmV, dBm, dBW, uV or mW)");
  }
  // The value is pasted into an empty field of its unit, so it is judged as the window judges
  // that edit.
  rflevel::cli::StringFields fields;
  const rflevel::UpdateOutcome outcome = rflevel::EditField(fields, *unit, value);
  if (outcome.fault) {
    return Fail(kExitNoLevel, rflevel::ErrorBoxText(rflevel::FaultMessage(*outcome.fault)));
  }
  if (!outcome.apply || value.empty() || value == "-") {
    return Fail(kExitBadUsage, "cannot read " + Quoted(value) + " as a level");
  }
  if (!outcome.propagated) {
    return Fail(kExitNoLevel, "a level of zero in " + std::string(rflevel::UnitName(*unit)) +
                                  " has no equivalent in the other units");
  }
  fields.Apply(*unit, std::string(value));
  for (Unit u : rflevel::kUnits) {
    std::cout << fields.Text(u) << '\t' << rflevel::UnitName(u) << '\n';
  }
  return Finish();
}

int Replay() {
  const rflevel::cli::ScriptResult result = rflevel::cli::RunKeyScript(std::cin, std::cout);
  switch (result.status) {
    case rflevel::cli::ScriptStatus::kOk:
      // A failed read ends the input as its end does; only stdin's error flag tells them apart
      // (a closed standard input, say).
      if (std::ferror(stdin)) {
        std::cout.flush();
        return Fail(kExitBadUsage, "cannot read the commands");
      }
      return Finish();
    case rflevel::cli::ScriptStatus::kMalformed:
      std::cout.flush();
      return Fail(kExitBadUsage, result.error);
    case rflevel::cli::ScriptStatus::kOutputFailed:
      return Fail(kExitNoLevel, "cannot write the output");
  }
  return kExitBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
  rflevel::cli::PrepareStandardStreams();
  rflevel::cli::Utf8Arguments arguments(argc, argv);
  argc = arguments.argc();
  argv = arguments.argv();
#ifdef SIGPIPE
  // A reader that goes away is reported as a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  rflevel::InitFloatingPoint();
  rflevel::LoadDecimalSeparator();

  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kUsage;
    return Finish();
  }
  if (argc == 2 && std::strcmp(argv[1], "--keys") == 0) return Replay();
  if (argc == 3) return Convert(argv[1], argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--") == 0) return Convert(argv[2], argv[3]);
  return Fail(kExitBadUsage, "expected VALUE UNIT, --keys or --help (see rflevel-cli --help)");
}
