/*
 * Runs a script of field edits against one set of fields and prints their state after each
 * command. RunKeyScript reads and checks the lines, Replay::Run carries out one command, and
 * Report then writes the error boxes gathered on the way and the row of texts. Fields and
 * separator carry over from line to line, so the order of commands matters. The first malformed
 * line ends the run without a report of its own, while the output of earlier commands has already
 * left.
 */
#include "key_script.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "rflevel/decimal_separator.h"
#include "string_fields.h"

namespace rflevel::cli {

namespace {

struct Command {
  std::string_view verb;
  std::string_view rest;  // everything after the one blank behind the verb
};

// Only the first blank parts the two, so further blanks belong to the rest: "type 3  -5" gives
// "type" and "3  -5", and a second split gives "3" and " -5", whose leading blank is typed as a
// key.
Command SplitVerb(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<std::uint64_t> ParseWhole(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first byte that is no digit and still reports success, so "12x" is
  // refused only because the end was not reached. A number too large for 64 bits is refused
  // through ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<Unit> ParseField(std::string_view text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '6') return std::nullopt;
  // Field numbers start at 1 and kUnits at 0: '1' picks kUnits[0], '6' picks kUnits[5].
  return kUnits[static_cast<std::size_t>(text[0] - '1')];
}

class Replay {
 public:
  // Each returns an error text for a malformed command, or nothing.
  std::optional<std::string> Run(std::string_view line) {
    const Command c = SplitVerb(line);
    if (c.verb == "type" || c.verb == "set") {
      const Command field = SplitVerb(c.rest);
      const std::optional<Unit> u = ParseField(field.verb);
      if (!u) return "expected a field number from 1 to 6";
      if (c.verb == "type") {
        for (char key : field.rest) {
          if (!Type(*u, key)) return TooLong(*u);
        }
      } else {
        Set(*u, field.rest);
      }
      return std::nullopt;
    }
    if (c.verb == "back") {
      const Command field = SplitVerb(c.rest);
      const std::optional<Unit> u = ParseField(field.verb);
      if (!u) return "expected a field number from 1 to 6";
      std::uint64_t count = 1;
      if (!field.rest.empty()) {
        // An absent count leaves 1, while "back 2 0" is valid and presses nothing.
        const std::optional<std::uint64_t> k = ParseWhole(field.rest);
        if (!k || *k > kMaxBackspaces) {
          return "expected a backspace count from 0 to " + std::to_string(kMaxBackspaces);
        }
        count = *k;
      }
      // Once the field is empty, further backspaces change nothing and hand nothing on.
      for (std::uint64_t i = 0; i < count && !fields_.Text(*u).empty(); ++i) Type(*u, kBackspace);
      return std::nullopt;
    }
    if (c.verb == "sep") {
      // The separator may itself be a blank: "sep" followed by two blanks leaves a rest of one
      // blank.
      if (c.rest.size() != 1) return "expected one byte as the decimal separator";
      SetDecimalSeparator(c.rest[0]);
      return std::nullopt;
    }
    return "unknown command '" + std::string(c.verb) + "'";
  }

  void Report(std::ostream& out) {
    for (const std::string& message : boxes_) out << "! " << message << '\n';
    boxes_.clear();
    out << fields_.Row() << '\n';
  }

 private:
  // False, and nothing typed, when the key would take the field beyond kMaxTextLength.
  bool Type(Unit u, char key) {
    const std::string& text = fields_.Text(u);
    const TextSelection caret = CaretAtEnd(text);
    std::optional<std::string> candidate = CandidateText(text, key, caret);
    // Tested before TypeKey, so that a refused key neither changes a field nor queues an error
    // box. A text of exactly kMaxTextLength bytes is still accepted.
    if (candidate && candidate->size() > kMaxTextLength) return false;
    const UpdateOutcome outcome = TypeKey(fields_, u, key, caret);
    Settle(u, outcome, std::move(candidate));
    return true;
  }

  static std::string TooLong(Unit u) {
    return "field " + std::to_string(FieldNumber(u)) + " would hold more than " +
           std::to_string(kMaxTextLength) + " bytes";
  }

  void Set(Unit u, std::string_view text) {
    const UpdateOutcome outcome = EditField(fields_, u, text);
    Settle(u, outcome, std::string(text));
  }

  // Both ways of editing end here. A fault queues its box whether or not the edit is applied, and
  // the edited field takes its new text only when the outcome says so and there is a candidate.
  void Settle(Unit u, const UpdateOutcome& outcome, std::optional<std::string> candidate) {
    if (outcome.fault) boxes_.push_back(ErrorBoxText(FaultMessage(*outcome.fault)));
    if (outcome.apply && candidate) fields_.Apply(u, std::move(*candidate));
  }

  StringFields fields_;
  std::vector<std::string> boxes_;
};

}  // namespace

ScriptResult RunKeyScript(std::istream& in, std::ostream& out) {
  Replay replay;
  std::string line;
  std::uint64_t number = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so that the number in an error message is the line's place in the
    // script.
    ++number;
    // Done before the tests below, so that a CR LF script's blank line, read as a lone CR, is
    // skipped like an empty one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.size() > kMaxTextLength) {
      return {ScriptStatus::kMalformed, "line " + std::to_string(number) + ": longer than " +
                                            std::to_string(kMaxTextLength) + " bytes"};
    }
    if (line.find('\0') != std::string::npos) {
      return {ScriptStatus::kMalformed, "line " + std::to_string(number) + ": contains a NUL byte"};
    }
    if (std::optional<std::string> error = replay.Run(line)) {
      return {ScriptStatus::kMalformed, "line " + std::to_string(number) + ": " + *error};
    }
    replay.Report(out);
    // A co-process waits for each answer before it sends the next command.
    out.flush();
    if (!out) return {ScriptStatus::kOutputFailed, {}};
  }
  // getline ends the loop at the end of the input and on a failed read alike; only bad() tells the
  // failure apart.
  if (in.bad()) return {ScriptStatus::kMalformed, "cannot read the commands"};
  out.flush();
  if (!out) return {ScriptStatus::kOutputFailed, {}};
  return {};
}

}  // namespace rflevel::cli
