// differing_rows: compares two outputs of `rflevel-cli --keys` for the same session, command
// by command, and says which commands differ and whether a file of known differences
// (command_outputs.h) explains each of them.
//
//   differing_rows REFERENCE_OUTPUT OTHER_OUTPUT SESSION [KNOWN_DIFFERENCES]
//
// Lists up to 10 commands whose outputs differ unexplained, each with its line of SESSION and
// both outputs, then one line: how many commands differ, of how many, and how many of them
// only in known texts. Exits 0 when every difference is explained (with no file of known
// differences: when the outputs are the same, byte for byte), 1 otherwise, 2 on a usage error
// or a file that cannot be read.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_outputs.h"

namespace {

std::optional<std::string> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The commands of a session: its lines but the empty ones and the comments.
std::vector<std::string_view> SessionCommands(std::string_view session) {
  std::vector<std::string_view> commands;
  while (!session.empty()) {
    const std::size_t end = session.find('\n');
    const std::string_view line = session.substr(0, end);
    if (!line.empty() && line.front() != '#') commands.push_back(line);
    if (end == std::string_view::npos) break;
    session.remove_prefix(end + 1);
  }
  return commands;
}

std::string Shortened(std::string_view text) {
  constexpr std::size_t kLimit = 300;
  return text.size() <= kLimit ? std::string(text) : std::string(text.substr(0, kLimit)) + "...";
}

void Show(const char* name, const differential::CommandOutput& output) {
  for (const std::string& message : output.messages) {
    std::printf("  %s %s\n", name, Shortened(message).c_str());
  }
  std::printf("  %s %s\n", name, Shortened(output.row).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: differing_rows REFERENCE_OUTPUT OTHER_OUTPUT SESSION "
                 "[KNOWN_DIFFERENCES]\n");
    return 2;
  }
  std::optional<std::string> files[4];
  for (int i = 1; i < argc; ++i) {
    files[i - 1] = ReadFile(argv[i]);
    if (!files[i - 1]) {
      std::fprintf(stderr, "differing_rows: cannot read %s\n", argv[i]);
      return 2;
    }
  }
  const std::vector<differential::CommandOutput> reference = differential::SplitCommands(*files[0]);
  const std::vector<differential::CommandOutput> other = differential::SplitCommands(*files[1]);
  const std::vector<std::string_view> session = SessionCommands(*files[2]);
  const std::vector<differential::KnownDifference> known =
      argc == 5 ? differential::ParseKnownDifferences(*files[3])
                : std::vector<differential::KnownDifference>{};

  const std::size_t commands = std::max(reference.size(), other.size());
  const differential::CommandOutput none;
  std::size_t differ = 0;
  std::size_t unexplained = 0;
  for (std::size_t i = 0; i < commands; ++i) {
    const differential::CommandOutput& a = i < reference.size() ? reference[i] : none;
    const differential::CommandOutput& b = i < other.size() ? other[i] : none;
    if (a == b) continue;
    ++differ;
    if (i < reference.size() && i < other.size() &&
        differential::OnlyKnownDifferences(a, b, known)) {
      continue;
    }
    if (++unexplained > 10) continue;
    std::printf("command %zu: %s\n", i + 1,
                i < session.size() ? Shortened(session[i]).c_str() : "(beyond the session)");
    if (i >= reference.size()) std::printf("  (no output from the reference)\n");
    if (i >= other.size()) std::printf("  (no output from the other)\n");
    Show("reference:", a);
    Show("other:    ", b);
  }
  // Commands that split alike can still hide bytes that differ: a missing last newline.
  const bool outside_rows = differ == 0 && *files[0] != *files[1];
  if (outside_rows) std::printf("the outputs differ, but in no command's lines: in their end\n");
  std::printf(
      "%zu of %zu commands differ (%.3f %%), %zu of them only in known field texts\n", differ,
      commands,
      commands != 0 ? 100.0 * static_cast<double>(differ) / static_cast<double>(commands) : 0.0,
      differ - unexplained);
  return unexplained != 0 || outside_rows ? 1 : 0;
}
