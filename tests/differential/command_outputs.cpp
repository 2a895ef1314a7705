/*
 * Cuts a tool's output into commands and decides whether two outputs of one command differ only in
 * listed field texts. SplitCommands and ParseKnownDifferences turn raw text into structures that
 * own their strings; OnlyKnownDifferences then compares two commands field by field, with the
 * decimal separator settled anew for each pair of fields.
 */
#include "command_outputs.h"

#include <cstddef>

namespace differential {

namespace {

// With n separators there are n + 1 parts: "a\t\tb" gives "a", "" and "b", and an empty text gives
// one empty part. The parts point into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Whether `text` is `known` but for the separator: the same bytes, except that where `known`
// has ".", `text` has the byte `separator`, which the first such place sets when it is 0.
bool Like(std::string_view text, std::string_view known, char& separator) {
  if (text.size() != known.size()) return false;
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (known[i] != '.') {
      if (text[i] != known[i]) return false;
    } else if (separator == 0) {
      separator = text[i];
    } else if (text[i] != separator) {
      return false;
    }
  }
  return true;
}

bool KnownPair(std::string_view reference, std::string_view other,
               const std::vector<KnownDifference>& known) {
  for (const KnownDifference& k : known) {
    // Like sets this from the reference's text and then holds the other text to it: for the listed
    // pair 6.86 and 6.93, the texts 6,86 and 6.93 do not match. Each listed pair starts afresh.
    char separator = 0;
    if (Like(reference, k.reference, separator) && Like(other, k.other, separator)) return true;
  }
  return false;
}

}  // namespace

std::vector<CommandOutput> SplitCommands(std::string_view output) {
  std::vector<CommandOutput> commands;
  // Otherwise Split would give an empty part after the last newline, which would count as one more
  // command.
  if (!output.empty() && output.back() == '\n') output.remove_suffix(1);
  if (output.empty()) return commands;
  CommandOutput command;
  bool open = false;  // "! " lines read that no row has closed yet
  for (std::string_view line : Split(output, '\n')) {
    if (line.starts_with("! ")) {
      command.messages.emplace_back(line);
      open = true;
    } else {
      command.row = line;
      commands.push_back(std::move(command));
      command = CommandOutput{};
      open = false;
    }
  }
  if (open) commands.push_back(std::move(command));
  return commands;
}

std::vector<KnownDifference> ParseKnownDifferences(std::string_view text) {
  std::vector<KnownDifference> known;
  for (std::string_view line : Split(text, '\n')) {
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> pair = Split(line, '\t');
    if (pair.size() < 2) continue;
    known.push_back({std::string(pair[0]), std::string(pair[1])});
  }
  return known;
}

bool OnlyKnownDifferences(const CommandOutput& reference, const CommandOutput& other,
                          const std::vector<KnownDifference>& known) {
  if (reference.messages != other.messages) return false;
  const std::vector<std::string_view> a = Split(reference.row, '\t');
  const std::vector<std::string_view> b = Split(other.row, '\t');
  // This must come before the loop, which indexes b by a's size.
  if (a.size() != b.size()) return false;
  for (std::size_t f = 0; f < a.size(); ++f) {
    if (a[f] != b[f] && !KnownPair(a[f], b[f], known)) return false;
  }
  return true;
}

}  // namespace differential
