// The output of `rflevel-cli --keys`, command by command, and the rule by which two builds'
// outputs may differ only in texts known to differ between them.
//
// Each command writes its "! " lines (what it refused and why) and then one row of the six
// field texts, separated by TABs. So
//   "! not a number\n1\t2\t3\t4\t5\t6\n7\t8\t9\t10\t11\t12\n"
// is two commands: the first with one "! " line, the second with none.
//
// A file of known differences lists field texts that two builds are known to write
// differently, one pair a line: the reference's text, a TAB, the other's text. In both, "."
// stands for the decimal separator, whichever byte the session chose, as long as it is the
// same byte in the two texts. Empty lines and lines that start with "#" are comments:
//   # the dBuV text of 1 uV in mW
//   6.86950496486816E-16<TAB>6.93889390390723E-16
// explains the rows "...\t6,86950496486816E-16\t..." and "...\t6,93889390390723E-16\t..."
// but not a "," in one and a "." in the other.
#ifndef RFLEVEL_TESTS_DIFFERENTIAL_COMMAND_OUTPUTS_H_
#define RFLEVEL_TESTS_DIFFERENTIAL_COMMAND_OUTPUTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace differential {

struct CommandOutput {
  std::vector<std::string> messages;  // the "! " lines, in order
  std::string row;                    // empty for "! " lines at the end with no row after them

  bool operator==(const CommandOutput&) const = default;
};

// The commands of a whole output, in order. A last line without its newline counts as a line.
std::vector<CommandOutput> SplitCommands(std::string_view output);

struct KnownDifference {
  std::string reference;
  std::string other;
};

// The pairs of a file of known differences; a line that is no pair (no TAB) is skipped.
std::vector<KnownDifference> ParseKnownDifferences(std::string_view text);

// Whether two different outputs of one command differ only in field texts that `known` lists:
// the same "! " lines, as many fields, and every field that differs a known pair.
bool OnlyKnownDifferences(const CommandOutput& reference, const CommandOutput& other,
                          const std::vector<KnownDifference>& known);

}  // namespace differential

#endif  // RFLEVEL_TESTS_DIFFERENTIAL_COMMAND_OUTPUTS_H_
