// The rules by which the differential tests split rflevel-cli's output into commands and
// accept a difference between two builds as a known one.
#include "command_outputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace differential {
namespace {

TEST(SplitCommands, GivesEachCommandItsErrorLinesAndItsRow) {
  const std::vector<CommandOutput> commands =
      SplitCommands("! a\n! b\n1\t2\n3\t4\n\n! c\n5\t6\n! left over");
  const std::vector<CommandOutput> expected = {
      {{"! a", "! b"}, "1\t2"}, {{}, "3\t4"}, {{}, ""}, {{"! c"}, "5\t6"}, {{"! left over"}, ""}};
  EXPECT_EQ(commands, expected);
}

TEST(SplitCommands, FindsNoCommandInAnEmptyOutputAndKeepsCarriageReturns) {
  EXPECT_TRUE(SplitCommands("").empty());
  const std::vector<CommandOutput> expected = {{{}, "1\t2\r"}};
  EXPECT_EQ(SplitCommands("1\t2\r\n"), expected);
}

TEST(ParseKnownDifferences, SkipsCommentsEmptyLinesAndLinesWithoutATab) {
  const std::vector<KnownDifference> known =
      ParseKnownDifferences("# why\n\n1.5\t1.6\nno pair here\n2.0\t2.5\n");
  ASSERT_EQ(known.size(), 2u);
  EXPECT_EQ(known[0].reference, "1.5");
  EXPECT_EQ(known[0].other, "1.6");
  EXPECT_EQ(known[1].reference, "2.0");
  EXPECT_EQ(known[1].other, "2.5");
}

TEST(OnlyKnownDifferences, AcceptsOnlyTheListedTextsWithOneSeparatorInBoth) {
  const std::vector<KnownDifference> known = ParseKnownDifferences("6.86E-16\t6.93E-16\n");
  struct Case {
    CommandOutput reference, other;
    bool explained;
  };
  // clang-format off
  const Case cases[] = {
    {{{}, "1\t6.86E-16\t3"},      {{}, "1\t6.93E-16\t3"},      true},   // the listed pair
    {{{}, "1\t6,86E-16\t3"},      {{}, "1\t6,93E-16\t3"},      true},   // another separator
    {{{}, "1\t6,86E-16\t3"},      {{}, "1\t6.93E-16\t3"},      false},  // two separators
    {{{}, "1\t6.93E-16\t3"},      {{}, "1\t6.86E-16\t3"},      false},  // the other way round
    {{{}, "1\t6.86E-16\t3"},      {{}, "2\t6.93E-16\t3"},      false},  // and another field
    {{{}, "1\t6.86E-16\t3"},      {{}, "1\t6.93E-16"},         false},  // a field fewer
    {{{"! x"}, "1\t6.86E-16"},    {{"! y"}, "1\t6.93E-16"},    false},  // other error lines
    {{{"! x"}, "1\t6.86E-16"},    {{}, "1\t6.93E-16"},         false},  // an error line fewer
    {{{}, "1\t6.86E-160"},        {{}, "1\t6.93E-160"},        false},  // longer texts
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(OnlyKnownDifferences(c.reference, c.other, known), c.explained)
        << c.reference.row << " against " << c.other.row;
  }
  EXPECT_FALSE(OnlyKnownDifferences({{}, "1\t6.86E-16"}, {{}, "1\t6.93E-16"}, {}));
}

}  // namespace
}  // namespace differential
