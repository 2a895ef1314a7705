// rflevel-cli's parts, linked in: the cutting of a log's line into fields, the split of a
// level from its unit, the verdict a level's text gets, and the quoting of texts in messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level_conversion.h"
#include "log_fields.h"
#include "quoting.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "string_fields.h"
#include "unit_on_line.h"

namespace rflevel::cli {
namespace {

using Fields = std::vector<std::string>;

// The copies own their bytes, so they can be compared with the expected strings and kept after the
// object that gave the views cuts another line.
Fields Copy(const std::vector<std::string_view>& views) {
  return Fields(views.begin(), views.end());
}

// --- the fields of a line -------------------------------------------------------------------

struct SplitCase {
  // Without a value the line is cut at runs of blanks. That differs from a delimiter of ' ', where
  // the two spaces in "a  b" enclose an empty field.
  std::optional<char> delimiter;
  std::string line;
  // False for a quote left open; the two lists below are then not compared.
  bool ok;
  // The fields as a reader wants them: enclosing quotes gone and doubled quotes made single.
  Fields fields;
  Fields raw;  // the fields as the line holds them
};

TEST(LogFields, CutsALineAsItsDelimiterAndItsQuotesSay) {
  // An empty line shows how the modes differ: cut at blanks it has no field, cut at ',' it has one
  // empty field. A quote opens a quoted field only at the field's start, and only when there is a
  // delimiter.
  const SplitCase cases[] = {
      // Blanks: runs of spaces and TABs, none at the ends.
      {std::nullopt, "  12:00  1e9\t-30 ", true, {"12:00", "1e9", "-30"}, {"12:00", "1e9", "-30"}},
      {std::nullopt, "\t\t", true, {}, {}},
      {std::nullopt, "", true, {}, {}},
      {std::nullopt, "a\"b c", true, {"a\"b", "c"}, {"a\"b", "c"}},  // no quotes without one
      // A delimiter: each one parts two fields, empty ones too.
      {'\t', "a\t\tb", true, {"a", "", "b"}, {"a", "", "b"}},
      {',', "", true, {""}, {""}},
      {',', ",", true, {"", ""}, {"", ""}},
      {',', "1, -60.43,", true, {"1", " -60.43", ""}, {"1", " -60.43", ""}},
      {' ', "a  b", true, {"a", "", "b"}, {"a", "", "b"}},
      // RFC 4180 quotes, for any delimiter.
      {',',
       "a,\"b,c\",\"say \"\"hi\"\"\",-30",
       true,
       {"a", "b,c", "say \"hi\"", "-30"},
       {"a", "\"b,c\"", "\"say \"\"hi\"\"\"", "-30"}},
      {';', "\"Trace\";\"-85,00\"", true, {"Trace", "-85,00"}, {"\"Trace\"", "\"-85,00\""}},
      {'\t', "\"a\tb\"\t1", true, {"a\tb", "1"}, {"\"a\tb\"", "1"}},
      {',', "\"\",x", true, {"", "x"}, {"\"\"", "x"}},
      {',', "\"a\"b,c", true, {"ab", "c"}, {"\"a\"b", "c"}},  // text after the quote joins
      {',', "x,a\"b", true, {"x", "a\"b"}, {"x", "a\"b"}},    // a quote inside is a byte
      {',', "\"a,b", false, {}, {}},                          // left open
      {';', "1;\"", false, {}, {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.line << "' delimiter "
                                    << (c.delimiter ? std::string(1, *c.delimiter) : "blanks"));
    // A new object for each case, so nothing left from one line can affect the next.
    LogFields log(c.delimiter);
    ASSERT_EQ(log.Split(c.line), c.ok);
    // After a failed Split the fields are not read.
    if (!c.ok) continue;
    EXPECT_EQ(Copy(log.fields()), c.fields);
    EXPECT_EQ(Copy(log.raw()), c.raw);
  }
}

TEST(LogFields, TheRawFieldsAndTheDelimitersMakeUpTheWholeLine) {
  // The first line has five raw fields, the third of them empty. The comma inside "b,c" belongs to
  // its field, so four commas are put back by the loop. Blanks, as in " q ", must survive too.
  for (const char* line : {"a,\"b,c\",,\"x\"\"y\"z, q ", "\"\"", ",,", "1,2,3"}) {
    LogFields log(',');
    ASSERT_TRUE(log.Split(line)) << line;
    std::string joined;
    for (std::size_t i = 0; i < log.raw().size(); ++i) {
      if (i > 0) joined += ',';
      joined += log.raw()[i];
    }
    EXPECT_EQ(joined, line);
  }
}

TEST(LogFields, AQuotedFieldLongerThanAnyBeforeIsCutWhole) {
  // One object cuts both lines, so whatever it keeps from the short line meets a field of 100000
  // bytes in the next.
  LogFields log(',');
  ASSERT_TRUE(log.Split("\"a,b\",c"));
  // Copied before the second Split, because the views are not relied on after it.
  const Fields first = Copy(log.fields());
  const std::string longer = "\"" + std::string(100000, 'x') + "\",y";  // a longer quoted field
  ASSERT_TRUE(log.Split(longer));
  EXPECT_EQ(first, (Fields{"a,b", "c"}));
  // The two enclosing quotes are not counted; as the line holds it, the field has 100002 bytes.
  EXPECT_EQ(log.fields()[0].size(), 100000u);
  EXPECT_EQ(log.fields()[1], "y");
}

TEST(IsBlank, IsTheSpaceOrTheTabOnly) {
  // The counter is an int because a char could not reach 256 and the loop would not end. The cast
  // then gives each byte value once, including those that are negative where char is signed.
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<char>(c);
    EXPECT_EQ(IsBlank(byte), byte == ' ' || byte == '\t') << c;
  }
}

// --- a level and its unit -------------------------------------------------------------------

TEST(SplitValueAndUnit, TakesTheUnitFromTheEndOfTheText) {
  // The value keeps all that belongs to the number, such as the exponent in "1e-3 W", and blanks
  // between value and unit or after the unit go to neither. Either part may be empty: "-30" has no
  // unit and "dBm" has no value.
  const struct {
    std::string_view text;
    char separator;
    std::string_view value;
    std::string_view unit;
  } cases[] = {
      {"-30 dBm", '.', "-30", "dBm"},
      {"-30dBm", '.', "-30", "dBm"},
      {"1.5 mW ", '.', "1.5", "mW"},
      {"53 dB\xC2\xB5V", '.', "53", "dB\xC2\xB5V"},
      {"1e-3 W", '.', "1e-3", "W"},
      {"-30", '.', "-30", ""},
      {"dBm", '.', "", "dBm"},
      {"-30\tdBm\t", '.', "-30", "dBm"},
      {"-85,00 dBm", ',', "-85,00", "dBm"},
      {"", '.', "", ""},
  };
  for (const auto& c : cases) {
    const ValueAndUnit split = SplitValueAndUnit(c.text, c.separator);
    EXPECT_EQ(split.value, c.value) << c.text;
    EXPECT_EQ(split.unit, c.unit) << c.text;
  }
}

// --- the verdict on a level's text ----------------------------------------------------------

class ConvertLevelTest : public testing::Test {
 protected:
  // Both calls set state that lives outside the fixture, so they run before each test. The cases
  // below rely on the '.': "1,5" is unreadable because the comma is not the separator.
  void SetUp() override {
    InitFloatingPoint();
    SetDecimalSeparator('.');
  }
};

TEST_F(ConvertLevelTest, GivesEachTextTheVerdictOfItsReading) {
  const struct {
    std::string_view text;
    RfUnit unit;
    std::optional<double> ohms;
    Verdict verdict;
    // Set only along with Verdict::kFault, to say which fault the arithmetic met.
    std::optional<Fault> fault;
  } cases[] = {
      {"-30", RfUnit::kDbm, std::nullopt, Verdict::kConverted, std::nullopt},
      {"", RfUnit::kDbm, std::nullopt, Verdict::kUnreadable, std::nullopt},
      {"-", RfUnit::kDbm, std::nullopt, Verdict::kUnreadable, std::nullopt},
      {"-", RfUnit::kVolt, std::nullopt, Verdict::kUnreadable, std::nullopt},
      {"1,5", RfUnit::kDbm, std::nullopt, Verdict::kUnreadable, std::nullopt},
      {"n/a", RfUnit::kVolt, 75.0, Verdict::kUnreadable, std::nullopt},
      {"1e4933", RfUnit::kDbm, std::nullopt, Verdict::kOutOfRange, std::nullopt},
      {"1e05000", RfUnit::kVolt, std::nullopt, Verdict::kOutOfRange, std::nullopt},
      {"1e309", RfUnit::kDbm, 50.0, Verdict::kOutOfRange, std::nullopt},
      {"0", RfUnit::kMicrovolt, std::nullopt, Verdict::kNoEquivalent, std::nullopt},
      {"-0", RfUnit::kMilliwatt, std::nullopt, Verdict::kNoEquivalent, std::nullopt},
      {"0", RfUnit::kNanowatt, std::nullopt, Verdict::kNoEquivalent, std::nullopt},
      {"0", RfUnit::kMicrovolt, 75.0, Verdict::kNoEquivalent, std::nullopt},
      {"-1", RfUnit::kMilliwatt, std::nullopt, Verdict::kFault, Fault::kInvalidOperation},
      {"-1", RfUnit::kWatt, std::nullopt, Verdict::kFault, Fault::kInvalidOperation},
      {"-1", RfUnit::kMicrovolt, 600.0, Verdict::kFault, Fault::kInvalidOperation},
      {"49428", RfUnit::kDbMicrovolt, std::nullopt, Verdict::kFault, Fault::kOverflow},
      {"0", RfUnit::kDbm, std::nullopt, Verdict::kConverted, std::nullopt},
      {"1", RfUnit::kVolt, std::nullopt, Verdict::kConverted, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' " << RfUnitName(c.unit));
    StringFields fields;
    // ConvertLevel also writes its results into the fields; here only the judgement it returns is
    // checked.
    const Judgement judgement = ConvertLevel(fields, c.unit, c.text, RelationsFor(c.ohms, {}));
    EXPECT_EQ(judgement.verdict, c.verdict);
    EXPECT_EQ(judgement.fault, c.fault);
  }
}

TEST_F(ConvertLevelTest, WritesTheGivenUnitAsTypedOrAsTheDisplayShowsItsLevel) {
  // Each text is converted twice from the same unit, and what is then read back is that unit's own
  // field. As typed, it keeps its blanks and odd forms; as read, it shows the number understood:
  // "1e" becomes 1, "." becomes 0 and "-0" loses its sign.
  const struct {
    std::string_view text;
    std::string_view as_typed;
    std::string_view as_read;
  } cases[] = {
      {" 1e1 ", " 1e1 ", "10"}, {".", ".", "0"},         {"1e", "1e", "1"},
      {"-30", "-30", "-30"},    {"1.50", "1.50", "1.5"}, {"-0", "-0", "0"},
  };
  for (const auto& c : cases) {
    StringFields fields;
    ASSERT_EQ(ConvertLevel(fields, RfUnit::kDbm, c.text, {}, GivenText::kAsTyped).verdict,
              Verdict::kConverted);
    EXPECT_EQ(fields.Text(RfUnit::kDbm), c.as_typed);
    // The same fields are used again, so this conversion has to replace the typed text left by the
    // one above.
    ASSERT_EQ(ConvertLevel(fields, RfUnit::kDbm, c.text, {}, GivenText::kAsRead).verdict,
              Verdict::kConverted);
    EXPECT_EQ(fields.Text(RfUnit::kDbm), c.as_read) << c.text;
  }
}

// --- quoting --------------------------------------------------------------------------------

TEST(Quoted, WritesWhatIsNotPrintableAsAShellReadsItBack) {
  // A shell joins quoted pieces that touch, so a text may change its style of quoting midway:
  // "1\t2" becomes '1', then $'\t', then '2'. Bytes that are not valid UTF-8 are written in octal
  // one by one, 0xFF as \377, while a valid "μ" stays as it is. The text with a NUL is given its
  // length, since a plain literal would end at that byte.
  const struct {
    std::string_view text;
    std::string_view quoted;
  } cases[] = {
      {"abc", "'abc'"},
      {"\x1b[2J", "''$'\\033''[2J'"},
      {"1\t2", "'1'$'\\t''2'"},
      {"it's", "'it'\\''s'"},
      {"d\xCE\xBCV", "'d\xCE\xBCV'"},
      {"\xFF", "''$'\\377'"},
      {"", "''"},
      {"\xC2\x85", "''$'\\302\\205'"},           // a C1 control
      {"\xCE", "''$'\\316'"},                    // a sequence cut short
      {"\xC0\xAF", "''$'\\300\\257'"},           // an overlong form
      {"\xED\xA0\x80", "''$'\\355\\240\\200'"},  // a surrogate
      {std::string_view("a\0b", 3), "'a'$'\\000''b'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
}

TEST(Quoted, ShowsALongTextByItsStartAndItsLength) {
  // The text has 39 + 2 + 100 = 141 bytes, and the message gives this full length, not that of the
  // part shown.
  const std::string text = std::string(39, 'x') + "\xCE\xBC" + std::string(100, 'y');
  // The 40th byte starts "μ": the cut comes before it.
  EXPECT_EQ(Quoted(text), "'" + std::string(39, 'x') + "...' (141 bytes)");
  // A text of 80 bytes is still shown whole, although a longer one is cut to about half of that.
  EXPECT_EQ(Quoted(std::string(80, 'z')), "'" + std::string(80, 'z') + "'");
}

// Plain texts stay bare. A blank, a control character or a double quote brings quotes, and so does
// an empty text, which would otherwise not be seen in a message.
TEST(Quoted, QuotesWhereNeededOnlyWhatIsNotPlain) {
  EXPECT_EQ(QuotedWhereNeeded("1e4000"), "1e4000");
  EXPECT_EQ(QuotedWhereNeeded(" 1e4000"), "' 1e4000'");
  EXPECT_EQ(QuotedWhereNeeded("1e4000\a"), "'1e4000'$'\\a'");
  EXPECT_EQ(QuotedWhereNeeded("\"1\""), "'\"1\"'");
  EXPECT_EQ(QuotedWhereNeeded(""), "''");
  EXPECT_EQ(QuotedName("levels.txt"), "levels.txt");
  EXPECT_EQ(QuotedName("my levels"), "'my levels'");
  EXPECT_EQ(QuotedName("a\nb"), "'a'$'\\n''b'");
  // A name is not shortened: all 200 bytes appear, where Quoted would cut a text of 141.
  const std::string long_name(200, 'n');
  EXPECT_EQ(QuotedName(long_name), long_name);
}

}  // namespace
}  // namespace rflevel::cli
