// The parts of rflevel-cli behind its options for logs: field lists, rounding, the messages for
// a text that is no number, and the command line that combines them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "field_list.h"
#include "field_messages.h"
#include "rounding.h"

namespace rflevel::cli {
namespace {

// The fields from 1 to 12 that `list` names, as a string of their numbers.
std::string Listed(const FieldList& list) {
  // A list that names no field up to 12 gives an empty string, so a caller sees "" and not a stray
  // space.
  std::string listed;
  // Fields count from 1. Stopping at 12 gives a range open to the end a finite text: "10-" becomes
  // "10 11 12".
  for (std::size_t n = 1; n <= 12; ++n) {
    // While the string is still empty no space is put in front, so fields 2 and 4 give "2 4" with
    // none at either end.
    if (list.Contains(n)) listed += (listed.empty() ? "" : " ") + std::to_string(n);
  }
  return listed;
}

// Each text is parsed once and the list is then asked in three ways: which fields it contains,
// whether it is a single field, and where it ends.
TEST(FieldList, ReadsNumfmtsListsAndNamesEachFieldOnce) {
  struct Case {
    const char* text;
    const char* listed;
    // Set where the list comes down to one field, however it is written: "4" gives 4 and "3-3"
    // gives 3, while "1,2" has none.
    std::optional<std::size_t> single;
    // 0 is free for this meaning because "0" is refused as a field number. Otherwise this is the
    // highest field named, not the one written last: "5,3-4,4,3" gives 5.
    std::size_t last;  // 0: open to the end
  };
  // Parts may overlap and come in any order. In "7-,2-8" the open range takes in 7 and up and the
  // other adds 2 to 6, so the list runs from 2 with no end. A range with no start begins at 1, as
  // in "-3".
  const Case cases[] = {
      {"4", "4", 4, 4},
      {"2,4", "2 4", {}, 4},
      {"2-4", "2 3 4", {}, 4},
      {"10-", "10 11 12", {}, 0},
      {"-3", "1 2 3", {}, 3},
      {"-", "1 2 3 4 5 6 7 8 9 10 11 12", {}, 0},
      {"1,3-5,9-", "1 3 4 5 9 10 11 12", {}, 0},
      {"5,3-4,4,3", "3 4 5", {}, 5},
      {"7-,2-8", "2 3 4 5 6 7 8 9 10 11 12", {}, 0},
      {"3-3", "3", 3, 3},
      {"1,2", "1 2", {}, 2},
  };
  for (const Case& c : cases) {
    const std::optional<FieldList> list = FieldList::Parse(c.text);
    // An assertion that ends the test, because the checks below dereference the list.
    ASSERT_TRUE(list) << c.text;
    EXPECT_EQ(Listed(*list), c.listed) << c.text;
    EXPECT_EQ(list->Single(), c.single) << c.text;
    EXPECT_EQ(list->Last(), c.last) << c.text;
  }
}

// The argument is the number of fields a line has, and 0 means that the line has none of those
// listed. With "3,7-", a line of two fields gives 0 and one of three gives 3.
TEST(FieldList, FirstIsTheFirstListedFieldALineHas) {
  const FieldList list = *FieldList::Parse("3,7-");
  EXPECT_EQ(list.First(2), 0u);
  EXPECT_EQ(list.First(3), 3u);
  EXPECT_EQ(FieldList::Parse("7-")->First(6), 0u);
  EXPECT_EQ(FieldList::Parse("7-")->First(7), 7u);
}

TEST(FieldList, RefusesWhatIsNoListAndSaysWhy) {
  // The message names the piece that failed: "1-2-3" is cut at its first dash, so '2-3' is what
  // fails as the end of the range, and "0-" is reported as '0'. Signs and blanks are refused too.
  const std::pair<const char*, const char*> cases[] = {
      {"", "an empty part"},
      {"0", "'0' is no field number"},
      {"3,,4", "an empty part"},
      {"3,", "an empty part"},
      {"5-2", "the range '5-2' ends before it starts"},
      {"a", "'a' is no field number"},
      {"1-2-3", "'2-3' is no field number"},
      {"+1", "'+1' is no field number"},
      {" 1", "' 1' is no field number"},
      {"1000000001", "'1000000001' is no field number"},
      {"0-", "'0' is no field number"},
  };
  for (const auto& [text, why] : cases) {
    EXPECT_FALSE(FieldList::Parse(text)) << text;
    // ParseError takes the text again, since an empty optional from Parse carries no reason.
    const std::string error = FieldList::ParseError(text);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(error.rfind("cannot read '" + std::string(text) + "' as a list of fields: ", 0), 0u)
        << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

// Plain digits count decimals, from 0 to 20; a trailing 's' makes them significant digits, from 1
// to 21. Both ends of both ranges are tried here.
TEST(Rounding, ReadsDecimalsOrSignificantDigitsWithinTheirRanges) {
  EXPECT_EQ(ParseRounding("0")->digits, 0);
  EXPECT_FALSE(ParseRounding("0")->significant);
  EXPECT_EQ(ParseRounding("20")->digits, 20);
  EXPECT_TRUE(ParseRounding("4s")->significant);
  EXPECT_EQ(ParseRounding("21s")->digits, 21);
  for (const char* bad : {"", "s", "21", "0s", "22s", "-1", "2x", "02s3", "100", " 2", "2.5"}) {
    EXPECT_FALSE(ParseRounding(bad)) << bad;
  }
}

TEST(Rounding, RoundsTheBinaryValueHalfToEven) {
  // The rounding is kept as the text a user would type and goes through ParseRounding, so a case
  // covers the reading and the writing together.
  struct Case {
    long double value;
    const char* rounding;
    char separator;
    const char* text;
  };
  // A result that rounds to zero loses its minus sign, so -0.001 gives "0.00". Significant digits
  // switch to an exponent when the whole part has more digits than asked for: 1936.4207 to three
  // gives "1.94e+03", while 107 to four stays "107" without added zeros. 1e30 has no L suffix, so
  // it is a double, and its exact value is written out in full.
  const Case cases[] = {
      {0.125L, "2", '.', "0.12"},  // a tie, exactly: to even
      {0.375L, "2", '.', "0.38"},
      {2.5L, "0", '.', "2"},
      {3.5L, "0", '.', "4"},
      {0.1L + 0.2L, "2", '.', "0.30"},
      {5.74000000000000198951966012828052043914794921875L, "2", '.', "5.74"},
      // A double just below the tie rounds down: its text has 15 digits of 2.675 but its value
      // is below it.
      {2.675, "2", '.', "2.67"},
      {-0.001L, "2", '.', "0.00"},
      {-41.26L, "1", ',', "-41,3"},
      {1936.4207L, "3s", '.', "1.94e+03"},
      {7.4816e-5L, "3s", ',', "7,48e-05"},
      {-0.0L, "2s", '.', "0"},
      {107.0L, "4s", '.', "107"},
      {1e30, "0", '.', "1000000000000000019884624838656"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundedText(c.value, *ParseRounding(c.rounding), c.separator), c.text)
        << c.rounding << " of " << static_cast<double>(c.value);
  }
}

TEST(NotANumberMessage, SaysWhatTheTextIs) {
  // Words count whole and in any case: "-INF" is an infinity but "infinite" is not. Blanks around
  // " nan " don't hide it, yet the message quotes the text with them. "1,234.5" holds a comma and
  // a point, so it gets no hint about --decimal-comma.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "not a number"},
      {"inf", "an infinity is no level"},
      {"-INF", "an infinity is no level"},
      {"+Infinity", "an infinity is no level"},
      {" nan ", "NaN (not a number) is no level"},
      {"n/a", "no value"},
      {"N/A", "no value"},
      {"--", "no value"},
      {"", "empty"},
      {"  ", "blanks only"},
      {"-85,00", "a decimal comma (read it with --decimal-comma)"},
      {"1,234.5", "not a number"},
      {"infinite", "not a number"},
  };
  for (const auto& [text, why] : cases) {
    EXPECT_EQ(NotANumberMessage(text, false),
              "cannot read '" + std::string(text) + "' as a level: " + why);
  }
  // With true the comma is the separator, so the advice turns round and the point is what the
  // message objects to.
  EXPECT_EQ(NotANumberMessage("-85.5", true),
            "cannot read '-85.5' as a level: a decimal point, and --decimal-comma reads ','");
}

// The arguments start with the first option, with no program name before them.
CommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args, '.'); }

TEST(CommandLine, TakesTheOptionsOfLogs) {
  // Values come in three forms here: joined to a short option ("-d;"), after an equals sign, and
  // as the next argument.
  const CommandLine c =
      Parse({"--from", "dBm", "--to", "dBuV", "--replace", "-d;", "--field", "7-", "--header=12",
             "--decimal-comma", "--invalid=warn", "--round-to", "2"});
  ASSERT_TRUE(c.options) << c.error;
  const Options& o = *c.options;
  EXPECT_TRUE(o.replace);
  EXPECT_EQ(o.delimiter, ';');
  // "7-" is open to the end, so 30 is in the list and 6 is not.
  EXPECT_TRUE(o.fields->Contains(30));
  EXPECT_FALSE(o.fields->Contains(6));
  EXPECT_EQ(o.header_lines, 12u);
  EXPECT_TRUE(o.header);
  EXPECT_TRUE(o.decimal_comma);
  EXPECT_EQ(o.invalid, Invalid::kWarn);
  EXPECT_EQ(o.rounding->digits, 2);
  EXPECT_EQ(*Parse({"--from", "dBm", "-d", ","}).options->delimiter, ',');
  // A delimiter without '--field' selects field 1.
  EXPECT_EQ(Parse({"--from", "dBm", "-d", ","}).options->fields->Single(), 1u);
  // Two options may both give the count of header lines as long as they agree.
  EXPECT_EQ(Parse({"--from", "dBm", "--header=3", "--header-lines", "3"}).options->header_lines,
            3u);
  // The later option decides, so '--header=2' turns the header back on after '--no-header'.
  EXPECT_EQ(Parse({"--from", "dBm", "--no-header", "--header=2"}).options->header, true);
  EXPECT_EQ(Parse({"--from", "dBm"}).options->invalid, Invalid::kFail);
}

TEST(CommandLine, RefusesTheOptionsOfLogsWhereTheyCannotWork) {
  // More than one field needs both '--replace' and a single '--to': "2,3" comes with neither, and
  // "2-" has the '--to' but not the '--replace'. The second text is a fragment to be found
  // anywhere in the error.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--from", "dBm", "--field", "2", "--field", "2"}, "option '--field' given twice"},
      {{"--from", "dBm", "--field", "2,3"}, "with '--replace' and one '--to'"},
      {{"--from", "dBm", "--field", "2-", "--to", "dBuV"}, "with '--replace' and one '--to'"},
      {{"--from", "dBm", "--replace"}, "give one '--to'"},
      {{"--from", "dBm", "--replace", "--to", "mW", "--to", "uV"}, "give one '--to'"},
      {{"--from", "dBm", "--replace", "--to", "mW", "--format", "tsv"}, "in no '--format'"},
      {{"--from", "dBm", "--header=2", "--header-lines", "3"}, "give different counts"},
      {{"--from", "dBm", "--header-lines", "2", "--header-lines", "3"}, "different counts"},
      {{"--from", "dBm", "--header=1", "--header=2"}, "given twice"},
      {{"--from", "dBm", "-d"}, "option '-d' needs a delimiter"},
      {{"--from", "dBm", "-d", "\""}, "the delimiter cannot be"},
      {{"--from", "dBm", "-d", "\r"}, "the delimiter cannot be"},
      {{"--from", "dBm", "--invalid=no"}, "use abort, fail, warn or ignore"},
      {{"--from", "dBm", "--round-to=3.5"}, "as a rounding"},
      {{"--replace", "--to", "dBuV", "1", "dBm"}, "need '--from'"},
      {{"--invalid=warn", "1", "dBm"}, "need '--from'"},
      {{"--header=1", "1", "dBm"}, "need '--from'"},
      {{"--keys", "--round-to", "2"}, "'--keys' takes no other option"},
  };
  for (const auto& [args, why] : cases) {
    const CommandLine c = Parse(args);
    // The third argument labels a failure, so a new case needs at least three arguments.
    EXPECT_FALSE(c.options) << args[2];
    EXPECT_NE(c.error.find(why), std::string::npos) << c.error;
  }
}

}  // namespace
}  // namespace rflevel::cli
