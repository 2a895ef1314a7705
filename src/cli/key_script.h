// Replays what a user types into the six fields, one command a line:
//   type N TEXT   each byte of TEXT typed as a key at the end of field N (1 to 6)
//   back N [K]    K backspaces (default 1) at the end of field N
//   set N TEXT    field N's whole text replaced by TEXT by a paste over a full selection
//   sep C         the decimal separator becomes the byte C
// Empty lines and lines starting with "#" are skipped. After each command: one line
// "! MESSAGE" per error box shown, then the six field texts joined by TAB.
#ifndef RFLEVEL_CLI_KEY_SCRIPT_H_
#define RFLEVEL_CLI_KEY_SCRIPT_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace rflevel::cli {

// The most backspaces one "back" command may ask for.
inline constexpr std::uint64_t kMaxBackspaces = 1'000'000;
// The longest command line, and the longest text a field may reach. Every typed key reads its
// field's whole text, so typing costs time in the square of the text's length: the limits keep
// one command within a fraction of a second. They are far beyond any text that reads as a
// level of the extended range (a 1 and 4932 zeros).
inline constexpr std::size_t kMaxTextLength = 16384;

enum class ScriptStatus { kOk, kMalformed, kOutputFailed };

struct ScriptResult {
  ScriptStatus status = ScriptStatus::kOk;
  std::string error;  // for kMalformed: names the line
};

ScriptResult RunKeyScript(std::istream& in, std::ostream& out);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_KEY_SCRIPT_H_
