// Keystroke admission: which keys a field takes, the candidate text at the caret and
// selection, and the level handed on for every kind of edit.
#include "rflevel/admission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "rflevel/decimal_separator.h"
#include "test_support.h"

namespace rflevel {
namespace {

using test::SeparatorGuard;

// Tests the path from a key or another edit to a level. CandidateText and InsertionCandidate build
// the text an edit would leave, ReadCandidate reads such a text as a level in the field's unit,
// and AdmitKey and AdmitEdit decide whether the edit goes through and which level is handed on.
// Decision and level are checked apart, because an applied edit can hand on nothing and a refused
// one can hand on the level already there. Reading depends on the decimal separator in force,
// which is not an argument, so the tests that read a level set it first through a SeparatorGuard.
constexpr double kDoubleMax = std::numeric_limits<double>::max();

::testing::AssertionResult SamePropagation(Propagation expected, Propagation actual) {
  if (!expected && !actual) return ::testing::AssertionSuccess();
  // -0.0 == 0.0 holds, so the signs are compared too; without that, `-.` read as 0.0 in place of
  // -0.0 would pass.
  if (expected && actual && *expected == *actual &&
      std::signbit(*expected) == std::signbit(*actual)) {
    return ::testing::AssertionSuccess();
  }
  auto show = [](Propagation p) {
    if (!p) return std::string("NoValue");
    char text[64];
    // %a writes a double in hexadecimal without rounding, so levels that differ in the last bit or
    // in the sign of a zero look different in the message.
    std::snprintf(text, sizeof text, "%a", *p);
    return std::string(text);
  };
  return ::testing::AssertionFailure() << "expected " << show(expected) << ", got " << show(actual);
}

// --- admitted keys --------------------------------------------------------------------------

TEST(IsAdmittedKey, TakesDigitsMinusFullStopTheSeparatorAndBackspace) {
  // The keys include '.', which is thus admitted under a comma separator as well. The comma has no
  // such standing: it is taken when it is the separator and refused under '.'.
  for (char key : std::string_view("0123456789-.\b")) {
    EXPECT_TRUE(IsAdmittedKey(key, '.')) << static_cast<int>(key);
    EXPECT_TRUE(IsAdmittedKey(key, ',')) << static_cast<int>(key);
  }
  EXPECT_TRUE(IsAdmittedKey(',', ','));
}

TEST(IsAdmittedKey, RefusesEverythingElse) {
  // '/' and ':' are the neighbours of '0' and '9' in ASCII and catch a range that is one too wide.
  // \x03, \x16, \x18 and \x1a are the characters of Ctrl+C, V, X and Z; \xb5 and \xce are negative
  // where char is signed.
  const char refused[] = {'+',    ',',    'e',    'E',    ' ',    'a',    'z',
                          '/',    ':',    '\r',   '\n',   '\t',   '\x1b', '\x01',
                          '\x03', '\x16', '\x18', '\x1a', '\x7f', '\xb5', '\xce'};
  for (char key : refused) {
    EXPECT_FALSE(IsAdmittedKey(key, '.')) << static_cast<int>(key);
  }
  EXPECT_FALSE(IsAdmittedKey('+', ','));
  EXPECT_FALSE(IsAdmittedKey(' ', ','));
}

// --- candidate text -------------------------------------------------------------------------

TEST(CandidateText, IsTheTextWithTheKeyAppliedAtTheCaretAndSelection) {
  // A selection is a start and a length, and length 0 is a caret: {1, 1} in `123` covers the `2`,
  // so '9' gives `193`. Positions past the end are cut back to it: {10, 0} in `12` acts as {2, 0},
  // and {1, 10} covers the `2` alone.
  const struct {
    const char* name;
    std::string_view text;
    char key;
    TextSelection selection;
    // No candidate and an empty candidate are different results: backspace with nothing to delete
    // gives the first, deleting the whole text the second.
    std::optional<std::string> candidate;
  } rows[] = {
      {"typed into an empty field", "", '5', {0, 0}, "5"},
      {"typed at the end", "12", '3', {2, 0}, "123"},
      {"typed at the start", "5", '1', {0, 0}, "15"},
      {"typed in the middle", "15", '-', {1, 0}, "1-5"},
      {"replaces the whole selection", "123", '4', {0, 3}, "4"},
      {"replaces part of the text", "123", '9', {1, 1}, "193"},
      {"backspace at the end", "12", kBackspace, {2, 0}, "1"},
      {"backspace in the middle", "123", kBackspace, {2, 0}, "13"},
      {"backspace deletes the selection", "123", kBackspace, {1, 1}, "13"},
      {"backspace deletes everything selected", "123", kBackspace, {0, 3}, ""},
      {"backspace at position 0", "5", kBackspace, {0, 0}, std::nullopt},
      {"backspace in an empty field", "", kBackspace, {0, 0}, std::nullopt},
      {"caret beyond the text", "12", '3', {10, 0}, "123"},
      {"selection running beyond the text", "12", '3', {1, 10}, "13"},
      {"selection starting beyond the text", "12", '3', {5, 2}, "123"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CandidateText(row.text, row.key, row.selection), row.candidate);
  }
}

// Both edits are made at the end of 202 characters, so a shorter buffer would lose the very digits
// that change.
TEST(CandidateText, HasNoLengthLimit) {
  const std::string text = std::string(200, '0') + "12";
  EXPECT_EQ(CandidateText(text, kBackspace, CaretAtEnd(text)), std::string(200, '0') + "1");
  EXPECT_EQ(CandidateText(text, '3', CaretAtEnd(text)), text + "3");
}

// The result is a plain string, not an optional one: even an empty insertion at a caret has a
// candidate, the unchanged text. {1, 2} in `1234` covers `23`, so `77` gives `1774`.
TEST(InsertionCandidate, IsTheTextWithTheSelectionReplacedByTheInsertedText) {
  const struct {
    const char* name;
    std::string_view text;
    std::string_view inserted;
    TextSelection selection;
    std::string candidate;
  } rows[] = {
      {"pasted at the end", "30", "abc", {2, 0}, "30abc"},
      {"pasted at the start", "5", "-", {0, 0}, "-5"},
      {"pasted over the whole text", "12", "-5", {0, 2}, "-5"},
      {"pasted over part of the text", "1234", "77", {1, 2}, "1774"},
      {"nothing inserted deletes the selection", "123", "", {1, 1}, "13"},
      {"nothing inserted at a caret changes nothing", "123", "", {1, 0}, "123"},
      {"caret beyond the text", "12", "3", {10, 0}, "123"},
      {"selection running beyond the text", "12", "34", {1, 10}, "134"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(InsertionCandidate(row.text, row.inserted, row.selection), row.candidate);
  }
}

// --- AdmitKey -------------------------------------------------------------------------------

enum class Verdict { kApplied, kRefused, kEither };

// One key typed into a field, with what must come of it. `name` becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores.
struct KeyCase {
  const char* name;
  Unit unit;
  std::string current;
  std::optional<TextSelection> selection;  // nothing: caret at the end
  char key;
  char separator;
  Verdict verdict;
  // Expected of refused keys too. An admitted key whose candidate cannot be read hands on the
  // level of the present text: '-' after `5` gives 5.0. A key that is not admitted hands on
  // nothing: 'a' after `5` gives NoValue.
  Propagation level;
};

class AdmitKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AdmitKeyTest, AppliesOrRefusesTheKeyAndHandsOnALevel) {
  const KeyCase& c = GetParam();
  // Has to come before AdmitKey, which reads texts by the separator in force: `1.5` has no level
  // under a comma.
  SeparatorGuard guard(c.separator);
  // AdmitKey overwrites a key it refuses, so it gets a copy and c.key stays for the comparison.
  char key = c.key;
  const Propagation level =
      AdmitKey(c.current, c.unit, key, c.selection.value_or(CaretAtEnd(c.current)));
  // Compared whatever the verdict. `1e308` and '0' make `1e3080`, beyond double, so the key is
  // refused and the level is that of `1e308`. From `2e308` the present text has no level either,
  // which leaves NoValue.
  EXPECT_TRUE(SamePropagation(c.level, level));
  switch (c.verdict) {
    case Verdict::kApplied:
      EXPECT_EQ(key, c.key) << "the key should reach the field";
      break;
    case Verdict::kRefused:
      EXPECT_EQ(key, kRefusedKey) << "the key should be swallowed";
      break;
    // Backspace with nothing to delete leaves the text alone whether or not the field gets it, so
    // both outcomes pass. The level still has to be NoValue, even with `5` in the field.
    case Verdict::kEither:
      EXPECT_TRUE(key == c.key || key == kRefusedKey);
      break;
  }
}

constexpr Unit kDbuv = Unit::kDbMicrovolt;
// 0 dBuV is an ordinary level, 1 uV, but 0 uV has no finite value in decibels. So '.' typed into
// an empty field gives 0.0 under kDbuv and NoValue here.
constexpr Unit kUv = Unit::kMicrovolt;
constexpr Unit kMw = Unit::kMilliwatt;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, AdmitKeyTest,
    ::testing::Values(
        KeyCase{"DigitIntoEmpty", kDbuv, "", {}, '5', '.', Verdict::kApplied, 5.0},
        KeyCase{"MinusIntoEmpty", kDbuv, "", {}, '-', '.', Verdict::kApplied, NoValue},
        KeyCase{"SeparatorIntoEmptyIsZero", kDbuv, "", {}, '.', '.', Verdict::kApplied, 0.0},
        KeyCase{"MinusSeparatorIsNegativeZero", kDbuv, "-", {}, '.', '.', Verdict::kApplied, -0.0},
        KeyCase{"DigitAfterLoneMinus", kDbuv, "-", {}, '5', '.', Verdict::kApplied, -5.0},
        KeyCase{"MinusAfterLoneMinus", kDbuv, "-", {}, '-', '.', Verdict::kRefused, NoValue},
        KeyCase{"MinusAfterDigitHandsOnThePresentLevel", kDbuv, "5", {}, '-', '.', Verdict::kRefused, 5.0},
        KeyCase{"SecondSeparator", kDbuv, "1.5", {}, '.', '.', Verdict::kRefused, 1.5},
        KeyCase{"TrailingZeroOfAFraction", kDbuv, "1.5", {}, '0', '.', Verdict::kApplied, 1.5},
        KeyCase{"BackspaceFromTwoDigits", kDbuv, "12", {}, kBackspace, '.', Verdict::kApplied, 1.0},
        KeyCase{"BackspaceFromOneDigit", kDbuv, "7", {}, kBackspace, '.', Verdict::kApplied, NoValue},
        KeyCase{"BackspaceInEmpty", kDbuv, "", {}, kBackspace, '.', Verdict::kEither, NoValue},
        KeyCase{"BackspaceLeavingALoneMinus", kDbuv, "-5", {}, kBackspace, '.', Verdict::kApplied, NoValue},
        KeyCase{"BackspaceAtPositionZero", kDbuv, "5", TextSelection{0, 0}, kBackspace, '.', Verdict::kEither, NoValue},
        KeyCase{"BackspaceInTheMiddle", kDbuv, "123", TextSelection{2, 0}, kBackspace, '.', Verdict::kApplied, 13.0},
        KeyCase{"BackspaceDeletesTheSelection", kDbuv, "123", TextSelection{0, 2}, kBackspace, '.', Verdict::kApplied, 3.0},
        KeyCase{"BackspaceDeletesAllSelected", kDbuv, "123", TextSelection{0, 3}, kBackspace, '.', Verdict::kApplied, NoValue},
        KeyCase{"BackspaceInALongField", kDbuv, std::string(100, '0') + "12", {}, kBackspace, '.', Verdict::kApplied, 1.0},
        KeyCase{"DigitAtTheCaret", kDbuv, "5", TextSelection{0, 0}, '1', '.', Verdict::kApplied, 15.0},
        KeyCase{"DigitReplacesTheSelection", kDbuv, "123", TextSelection{0, 3}, '4', '.', Verdict::kApplied, 4.0},
        KeyCase{"DigitReplacesPartOfTheText", kDbuv, "123", TextSelection{1, 1}, '9', '.', Verdict::kApplied, 193.0},
        KeyCase{"MinusAtTheStart", kDbuv, "5", TextSelection{0, 0}, '-', '.', Verdict::kApplied, -5.0},
        KeyCase{"MinusInTheMiddle", kDbuv, "15", TextSelection{1, 0}, '-', '.', Verdict::kRefused, 15.0},
        KeyCase{"Letter", kDbuv, "5", {}, 'a', '.', Verdict::kRefused, NoValue},
        KeyCase{"ExponentMark", kDbuv, "5", {}, 'e', '.', Verdict::kRefused, NoValue},
        KeyCase{"Plus", kDbuv, "", {}, '+', '.', Verdict::kRefused, NoValue},
        KeyCase{"CommaWhileTheSeparatorIsFullStop", kDbuv, "1", {}, ',', '.', Verdict::kRefused, NoValue},
        KeyCase{"Blank", kDbuv, "5", {}, ' ', '.', Verdict::kRefused, NoValue},
        KeyCase{"Enter", kDbuv, "5", {}, '\r', '.', Verdict::kRefused, NoValue},
        KeyCase{"Escape", kDbuv, "5", {}, '\x1b', '.', Verdict::kRefused, NoValue},
        KeyCase{"CtrlV", kDbuv, "5", {}, '\x16', '.', Verdict::kRefused, NoValue},
        KeyCase{"CtrlZ", kDbuv, "5", {}, '\x1a', '.', Verdict::kRefused, NoValue},
        // "1e3080" reads beyond the double range: the level of "1e308" is handed on.
        KeyCase{"DigitCarryingBeyondDouble", kDbuv, "1e308", {}, '0', '.', Verdict::kRefused, 0x1.1ccf385ebc8a0p+1023},
        KeyCase{"DigitCarryingBeyondDoubleFromAPresentTextAlsoBeyond", kDbuv, "2e308", {}, '0', '.', Verdict::kRefused, NoValue},
        KeyCase{"TheFormerMarkerIsAnOrdinaryLevel", kDbuv, "429496729", {}, '5', '.', Verdict::kApplied, 4294967295.0},
        // In the linear fields a zero is an unfinished entry: applied, nothing handed on.
        KeyCase{"ZeroIntoEmptyMicrovolt", kUv, "", {}, '0', '.', Verdict::kApplied, NoValue},
        KeyCase{"ZeroIntoEmptyMilliwatt", kMw, "", {}, '0', '.', Verdict::kApplied, NoValue},
        KeyCase{"SeparatorIntoEmptyMicrovolt", kUv, "", {}, '.', '.', Verdict::kApplied, NoValue},
        KeyCase{"SeparatorIntoEmptyMilliwatt", kMw, "", {}, '.', '.', Verdict::kApplied, NoValue},
        KeyCase{"SeparatorAfterZeroMicrovolt", kUv, "0", {}, '.', '.', Verdict::kApplied, NoValue},
        KeyCase{"ZeroAfterMinusMicrovolt", kUv, "-", {}, '0', '.', Verdict::kApplied, NoValue},
        KeyCase{"SeparatorAfterMinusMilliwatt", kMw, "-", {}, '.', '.', Verdict::kApplied, NoValue},
        KeyCase{"BackspaceLeavingZeroPointMicrovolt", kUv, "0.1", {}, kBackspace, '.', Verdict::kApplied, NoValue},
        KeyCase{"MinusAfterZeroMicrovoltHandsOnNothing", kUv, "0", {}, '-', '.', Verdict::kRefused, NoValue},
        KeyCase{"MinusAfterZeroMilliwattHandsOnNothing", kMw, "0", {}, '-', '.', Verdict::kRefused, NoValue},
        KeyCase{"DigitAfterZeroMicrovolt", kUv, "0", {}, '5', '.', Verdict::kApplied, 5.0},
        KeyCase{"FractionAfterZeroMilliwatt", kMw, "0.00", {}, '1', '.', Verdict::kApplied, 0x1.0624dd2f1a9fcp-10},
        KeyCase{"NegativeLevelMicrovoltIsHandedOn", kUv, "-", {}, '5', '.', Verdict::kApplied, -5.0},
        KeyCase{"MinusAfterDigitMicrovolt", kUv, "5", {}, '-', '.', Verdict::kRefused, 5.0},
        // The current separator is an admitted key; "." stays admitted and is refused by the
        // reading.
        KeyCase{"CommaSeparatorAfterDigit", kDbuv, "1", {}, ',', ',', Verdict::kApplied, 1.0},
        KeyCase{"DigitAfterCommaSeparator", kDbuv, "1,", {}, '5', ',', Verdict::kApplied, 1.5},
        KeyCase{"FullStopWhileTheSeparatorIsComma", kDbuv, "1", {}, '.', ',', Verdict::kRefused, 1.0},
        KeyCase{"FullStopIntoEmptyWhileTheSeparatorIsComma", kDbuv, "", {}, '.', ',', Verdict::kRefused, NoValue},
        KeyCase{"SecondCommaSeparator", kDbuv, "1,5", {}, ',', ',', Verdict::kRefused, 1.5},
        KeyCase{"TextWrittenUnderTheFormerSeparator", kDbuv, "1.5", {}, '5', ',', Verdict::kRefused, NoValue},
        KeyCase{"LoneCommaSeparatorInMicrovolt", kUv, "", {}, ',', ',', Verdict::kApplied, NoValue}),
    [](const ::testing::TestParamInfo<KeyCase>& param_info) { return param_info.param.name; });
// clang-format on

// --- ReadCandidate --------------------------------------------------------------------------

TEST(ReadCandidate, HandsOnTheLevelOfAReadableCandidate) {
  SeparatorGuard guard('.');
  // Several rows sit at the edges of double. `1.7976931348623158e308` lies less than half a step
  // above the largest double and reads as that one, and a number too small for double becomes 0.
  // Blanks around a number are passed over.
  const struct {
    const char* candidate;
    Unit unit;
    Propagation level;
  } rows[] = {
      {"5", kDbuv, 5.0},
      {"-5", kDbuv, -5.0},
      {" 12 ", kDbuv, 12.0},
      {"0", kDbuv, 0.0},
      {"-0", kDbuv, -0.0},
      {"4294967295", kDbuv, 4294967295.0},
      {"4294967295", kUv, 4294967295.0},
      {"-1.7976931348623157e308", kDbuv, -kDoubleMax},
      {"1.7976931348623158e308", kDbuv, kDoubleMax},  // rounds down into the double range
      {"1e-320", kDbuv, 0x0.00000000007e8p-1022},     // a denormal double
      {"1e-320", kUv, 0x0.00000000007e8p-1022},
      {"1e-400", kDbuv, 0.0},  // below the double range: zero, no failure
      {"-5", kUv, -5.0},
      {"-5", kMw, -5.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.candidate << " unit " << FieldNumber(row.unit));
    // An accepted candidate leaves the key as it was and a refused one turns it into kRefusedKey;
    // the '5' is there to show which happened.
    char key = '5';
    EXPECT_TRUE(SamePropagation(row.level, ReadCandidate(row.candidate, row.unit, key)));
    EXPECT_EQ(key, '5');
  }
}

// The value decides, not the spelling: `0e5`, `000` and `-.` read as zero and hand on nothing in
// the linear fields. In a decibel field `0` is a level, so the kDbuv rows are just the empty text
// and the lone minus.
TEST(ReadCandidate, EmptyLoneMinusAndLinearZerosHandOnNothingButAreApplied) {
  SeparatorGuard guard('.');
  const struct {
    const char* candidate;
    Unit unit;
  } rows[] = {
      {"", kDbuv}, {"-", kDbuv}, {"", kUv},    {"-", kMw},   {"0", kUv},
      {"0", kMw},  {"-0", kUv},  {"-0", kMw},  {".", kUv},   {".", kMw},
      {"0.", kUv}, {"-.", kMw},  {"000", kUv}, {"0e5", kMw}, {"0.000", kUv},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "'" << row.candidate << "' unit " << FieldNumber(row.unit));
    char key = '0';
    EXPECT_TRUE(SamePropagation(NoValue, ReadCandidate(row.candidate, row.unit, key)));
    EXPECT_EQ(key, '0');
  }
}

// ReadCandidate is not given the present text, so a refusal here leaves NoValue. Falling back on
// the present level is the work of AdmitKey and AdmitEdit.
TEST(ReadCandidate, RefusesAnUnreadableCandidate) {
  SeparatorGuard guard('.');
  // A number too large for double is refused, unlike one too small. `1,5` fails because the
  // separator is '.', a tab is not passed over as a blank is, and \xCE\xBC is the Greek mu in
  // UTF-8.
  const char* const unreadable[] = {
      "5-",     "--",  "1..5", "abc",      "1e309", "1.7976931348623159e308",
      "-1e400", "1,5", "\t1",  "1\xCE\xBC"};
  for (Unit u : kUnits) {
    for (const char* candidate : unreadable) {
      SCOPED_TRACE(testing::Message() << candidate << " unit " << FieldNumber(u));
      char key = '5';
      EXPECT_TRUE(SamePropagation(NoValue, ReadCandidate(candidate, u, key)));
      EXPECT_EQ(key, kRefusedKey);
    }
  }
}

// --- AdmitEdit: pastes, cuts, Delete and the like ---------------------------------------------

TEST(AdmitEdit, JudgesEveryOtherEditByTheTextItWouldLeave) {
  SeparatorGuard guard('.');
  // AdmitEdit has no key to overwrite, so a refusal comes back as `apply`. Refusing `1e309` over
  // `12` hands on 12.0, the level of the current text; refusing `x` over `0` in the mW field hands
  // on nothing, since that zero is itself unfinished.
  const struct {
    const char* name;
    Unit unit;
    std::string current;
    std::string candidate;
    bool apply;
    Propagation level;
  } rows[] = {
      {"paste into empty", kDbuv, "", "12", true, 12.0},
      {"paste with blanks", kDbuv, "3", " 12 ", true, 12.0},
      {"delete everything", kDbuv, "5", "", true, NoValue},
      {"leaving a lone minus", kDbuv, "-5", "-", true, NoValue},
      {"unreadable paste hands on the present level", kDbuv, "5", "abc", false, 5.0},
      {"unreadable paste into empty", kDbuv, "", "abc", false, NoValue},
      {"unreadable paste over a lone minus", kDbuv, "-", "abc", false, NoValue},
      {"paste beyond double", kDbuv, "12", "1e309", false, 12.0},
      {"a long paste", kDbuv, "1", std::string(100, '0') + "7", true, 7.0},
      {"zero into the uV field", kUv, "5", "0", true, NoValue},
      {"unreadable over a zero in the mW field", kMw, "0", "x", false, NoValue},
      {"negative level in the mW field", kMw, "3", "-3", true, -3.0},
      {"same text again", kDbuv, "7", "7", true, 7.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Admission admission = AdmitEdit(row.current, row.candidate, row.unit);
    // Neither result follows from the other: the empty text is applied without a level, and `abc`
    // over `5` is refused with one. Pasting `7` over `7` is no special case; it is applied and
    // hands on 7.0.
    EXPECT_EQ(admission.apply, row.apply);
    EXPECT_TRUE(SamePropagation(row.level, admission.level));
  }
}

}  // namespace
}  // namespace rflevel
