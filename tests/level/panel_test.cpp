// The cross-update of the six fields: what a typed key or another edit writes, in which order,
// and where a fault stops it.
#include "rflevel/panel.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rflevel/decimal_separator.h"
#include "rflevel/field_reading.h"
#include "rflevel/floating_point.h"
#include "test_support.h"

namespace rflevel {
namespace {

using test::SeparatorGuard;
using test::SixFields;
using test::TypeAtEnd;

using Texts = std::array<std::string, kUnitCount>;

// The six names below stand in the order of the fields, which is also the order of the entries in
// each Texts array and of the writes an update makes: a text at index 4 belongs to kUv, one at
// index 5 to kMw.
constexpr Unit kDbuv = Unit::kDbMicrovolt;
constexpr Unit kDbmv = Unit::kDbMillivolt;
constexpr Unit kDbm = Unit::kDbm;
constexpr Unit kDbw = Unit::kDbw;
constexpr Unit kUv = Unit::kMicrovolt;
constexpr Unit kMw = Unit::kMilliwatt;

// Texts no update ever writes, so that a field left alone is told from one rewritten.
Texts StaleTexts() { return {"old1", "old2", "old3", "old4", "old5", "old6"}; }

// Gives the writes a complete update from `source` should make. The walk over kUnits keeps field
// order, so comparing the result with writes() checks the sequence as well as the set, and a
// second write to one field would show up too.
std::vector<Unit> OthersInOrder(Unit source) {
  std::vector<Unit> others;
  for (Unit u : kUnits) {
    if (u != source) others.push_back(u);
  }
  return others;
}

// Base of the tests here that need a settled environment: the separator is fixed while the fixture
// is constructed, then SetUp sets the floating-point state, and only then does the test body run.
class PanelTest : public ::testing::Test {
 protected:
  // The expected texts are exact to 15 digits, so they hold only under known settings.
  // InitFloatingPoint sets rounding to nearest and clears flags raised earlier in the process.
  void SetUp() override { InitFloatingPoint(); }

  // Expected texts are written with a full stop. A test that needs the comma puts a guard of its
  // own inside its body.
  SeparatorGuard separator_{'.'};
  SixFields fields_;
};

// --- typing into empty fields ---------------------------------------------------------------

struct TypingCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it must be
  // unique within the table and hold only letters, digits and underscores.
  const char* name;
  Unit unit;
  // Typed one after another at the end of the field, so each prefix is an update of its own: "-5"
  // passes through a lone minus, "0.5" through two texts that read as zero.
  const char* keys;
  // In field order. For 4 in kDbuv: 4 - 60 = -56, 4 - 107 = -103, 4 - 137 = -133, then 10^(4/20) =
  // 1.58489... and 10^(-103/10) = 5.01187...E-11.
  Texts texts;  // all six afterwards; the typed field shows the keys as typed
};

// Takes its parameter through WithParamInterface because PanelTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class TypingTest : public PanelTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, RewritesTheOtherFiveFields) {
  const TypingCase& c = GetParam();
  // TypeAtEnd returns the outcome of the last key only. Earlier keys of a row may propagate
  // nothing, as the minus of "-5" does, and that is no failure here.
  const UpdateOutcome last = TypeAtEnd(fields_, c.unit, c.keys);
  EXPECT_TRUE(last.apply);
  EXPECT_TRUE(last.propagated);
  EXPECT_EQ(last.fault, std::nullopt);
  // Comparing all six texts also shows that the typed field is not reformatted: "1.50" stays,
  // while the others are those computed from 1.5.
  EXPECT_EQ(fields_.texts(), c.texts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, TypingTest,
    ::testing::Values(
        TypingCase{"FourDbMicrovolt", kDbuv, "4", {"4", "-56", "-103", "-133", "1.58489319246111", "5.01187233627272E-11"}},
        TypingCase{"ZeroDbm", kDbm, "0", {"107", "47", "0", "-30", "223872.113856834", "1"}},
        TypingCase{"OneMilliwatt", kMw, "1", {"107", "47", "0", "-30", "223872.113856834", "1"}},
        TypingCase{"OneMicrovolt", kUv, "1", {"0", "-60", "-107", "-137", "1", "1.99526231496888E-11"}},
        TypingCase{"MinusFiveDbMicrovolt", kDbuv, "-5", {"-5", "-65", "-112", "-142", "0.562341325190349", "6.30957344480193E-12"}},
        TypingCase{"MinusTwentyDbMicrovolt", kDbuv, "-20", {"-20", "-80", "-127", "-157", "0.1", "1.99526231496888E-13"}},
        TypingCase{"TwelveDbMicrovolt", kDbuv, "12", {"12", "-48", "-95", "-125", "3.98107170553497", "3.16227766016838E-10"}},
        TypingCase{"AFractionDbMicrovolt", kDbuv, "1.5", {"1.5", "-58.5", "-105.5", "-135.5", "1.18850222743702", "2.81838293126445E-11"}},
        TypingCase{"TrailingZeroStaysAsTyped", kDbuv, "1.50", {"1.50", "-58.5", "-105.5", "-135.5", "1.18850222743702", "2.81838293126445E-11"}},
        TypingCase{"SevenDbMillivolt", kDbmv, "7", {"67", "7", "-40", "-70", "2238.72113856834", "0.0001"}},
        TypingCase{"ZeroDbw", kDbw, "0", {"137", "77", "30", "0", "7079457.84384138", "1000"}},
        TypingCase{"ThousandMicrovolt", kUv, "1000", {"60", "0", "-47", "-77", "1000", "1.99526231496888E-5"}},
        TypingCase{"HalfAMicrovolt", kUv, "0.5", {"-6.02059991327962", "-66.0205999132796", "-113.02059991328", "-143.02059991328", "0.5", "4.9881557874222E-12"}},
        TypingCase{"TheFormerMarkerInMicrovolt", kUv, "4294967295", {"192.659197222926", "132.659197222926", "85.6591972229256", "55.6591972229256", "4294967295", "368060932.67009"}},
        TypingCase{"AThousandthOfAMilliwatt", kMw, "0.001", {"77", "17", "-30", "-60", "7079.45784384138", "0.001"}},
        TypingCase{"TwoMilliwatt", kMw, "2", {"110.01029995664", "50.0102999566398", "3.01029995663981", "-26.9897000433602", "316602.979653468", "2"}},
        // A lone separator reads as zero, and with a minus sign as negative zero.
        TypingCase{"SeparatorDbMicrovolt", kDbuv, ".", {".", "-60", "-107", "-137", "1", "1.99526231496888E-11"}},
        TypingCase{"MinusSeparatorDbMicrovolt", kDbuv, "-.", {"-.", "-60", "-107", "-137", "1", "1.99526231496888E-11"}},
        TypingCase{"SeparatorDbMillivolt", kDbmv, ".", {"60", ".", "-47", "-77", "1000", "1.99526231496888E-5"}}),
    [](const ::testing::TestParamInfo<TypingCase>& param_info) { return param_info.param.name; });
// clang-format on

TEST_F(PanelTest, WritesTheOtherFieldsInFieldOrderAndNeverTheTypedOne) {
  // Each of the units takes a turn as the typed field, so the skipped position moves through the
  // whole order of writes.
  for (Unit source : kUnits) {
    SCOPED_TRACE(FieldNumber(source));
    SixFields fields(StaleTexts());
    // The typed field has to start empty: a 4 put in front of a stale text such as "old1" would
    // give no readable number, and nothing would be written.
    fields[source] = "";
    const UpdateOutcome outcome = TypeKey(fields, source, '4', {0, 0});
    EXPECT_TRUE(outcome.apply);
    EXPECT_TRUE(outcome.propagated);
    EXPECT_EQ(fields.writes(), OthersInOrder(source));
    // TypeKey judges the key and writes the other fields, but putting the key into the typed field
    // is left to the caller. TypeAtEnd does that step as well, which is why fields fed through it
    // show their keys.
    EXPECT_EQ(fields[source], "");
  }
}

// Shows that `apply` and `propagated` are independent: the minus goes into the field although no
// level can be read from it yet. The stale texts would reveal a write made too early.
TEST_F(PanelTest, ALoneMinusWritesNothingAndTheNextDigitWrites) {
  fields_ = SixFields(StaleTexts());
  fields_[kDbuv] = "";
  const UpdateOutcome minus = TypeAtEnd(fields_, kDbuv, "-");
  EXPECT_TRUE(minus.apply);
  EXPECT_FALSE(minus.propagated);
  EXPECT_TRUE(fields_.writes().empty());
  EXPECT_EQ(fields_[kDbuv], "-");
  const UpdateOutcome five = TypeAtEnd(fields_, kDbuv, "5");
  EXPECT_TRUE(five.apply);
  EXPECT_TRUE(five.propagated);
  // The 5 is read together with the minus already in the field: -5 - 60 = -65, and 10^(-5/20) =
  // 0.56234... in kUv.
  EXPECT_EQ(fields_.texts(),
            (Texts{"-5", "-65", "-112", "-142", "0.562341325190349", "6.30957344480193E-12"}));
}

TEST_F(PanelTest, AKeyThatIsNotAdmittedWritesNothing) {
  fields_ = SixFields(StaleTexts());
  // One set of fields serves the whole loop, since no key here may change anything. The two checks
  // after the loop therefore cover every key in the list at once.
  for (char key : {'a', '+', ' ', 'e', '\r', '\x1b', '\x16'}) {
    const UpdateOutcome outcome = TypeKey(fields_, kDbuv, key, CaretAtEnd("old1"));
    EXPECT_FALSE(outcome.apply);
    EXPECT_FALSE(outcome.propagated);
    EXPECT_EQ(outcome.fault, std::nullopt);
  }
  EXPECT_TRUE(fields_.writes().empty());
  EXPECT_EQ(fields_.texts(), StaleTexts());
}

// A second separator would make "1.5.", which is no number. The key is dropped, yet the level of
// the text already there is handed on again, so `apply` is false while `propagated` is true.
TEST_F(PanelTest, ARefusedKeyRewritesTheOthersFromThePresentText) {
  TypeAtEnd(fields_, kDbuv, "1.5");
  const Texts consistent = fields_.texts();
  // The rewritten texts equal the old ones, so only the list of writes can prove that the update
  // ran. It must be emptied of the writes made while "1.5" was typed.
  fields_.ForgetWrites();
  const UpdateOutcome outcome = TypeKey(fields_, kDbuv, '.', CaretAtEnd("1.5"));
  EXPECT_FALSE(outcome.apply);
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(outcome.fault, std::nullopt);
  EXPECT_EQ(fields_.writes(), OthersInOrder(kDbuv));
  EXPECT_EQ(fields_.texts(), consistent);
}

// Same rule as for the second separator, but starting from stale fields, so the texts themselves
// show the rewrite. "5-" is refused and 5 is handed on: 5 - 60 = -55, 10^(5/20) = 1.77827...
TEST_F(PanelTest, AMinusAfterADigitRewritesStaleFieldsFromThePresentLevel) {
  fields_ = SixFields(StaleTexts());
  fields_[kDbuv] = "5";
  const UpdateOutcome outcome = TypeKey(fields_, kDbuv, '-', CaretAtEnd("5"));
  EXPECT_FALSE(outcome.apply);
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_.texts(),
            (Texts{"5", "-55", "-102", "-132", "1.77827941003892", "6.30957344480193E-11"}));
}

// --- the key goes in at the caret -----------------------------------------------------------

TEST_F(PanelTest, TheLevelHandedOnIsTheOneTheFieldWillShow) {
  // TypeKey never puts the key into the field, so the text is set by hand before each of the three
  // steps. The caret's two numbers are a position and the length of the selection from there.
  fields_[kDbuv] = "5";
  const UpdateOutcome at_start = TypeKey(fields_, kDbuv, '1', {0, 0});
  EXPECT_TRUE(at_start.apply);
  EXPECT_EQ(fields_[kDbmv], "-45");  // from 15, the text the field shows once the key is in
  fields_[kDbuv] = "123";
  // The selection covers all three characters, so the 4 replaces "123" instead of joining it: 4 -
  // 60 = -56.
  const UpdateOutcome over_selection = TypeKey(fields_, kDbuv, '4', {0, 3});
  EXPECT_TRUE(over_selection.apply);
  EXPECT_EQ(fields_[kDbmv], "-56");  // from 4
  fields_[kDbuv] = "123";
  // With nothing selected, a backspace at position 1 takes the character before the caret, the 1,
  // and leaves "23".
  const UpdateOutcome backspace_inside = TypeKey(fields_, kDbuv, kBackspace, {1, 0});
  EXPECT_TRUE(backspace_inside.apply);
  EXPECT_EQ(fields_[kDbmv], "-37");  // from 23
}

// There is no character before the caret to remove. Unlike a refused key, this does not hand on
// the present level: the field reads as 5, yet the others keep their stale texts.
TEST_F(PanelTest, ABackspaceAtPositionZeroChangesNothing) {
  fields_ = SixFields(StaleTexts());
  fields_[kDbuv] = "5";
  const UpdateOutcome outcome = TypeKey(fields_, kDbuv, kBackspace, {0, 0});
  EXPECT_FALSE(outcome.propagated);
  EXPECT_EQ(outcome.fault, std::nullopt);
  EXPECT_TRUE(fields_.writes().empty());
}

TEST_F(PanelTest, ABackspaceInALongFieldWorksLikeAnyOther) {
  // The leading zeros make the text 122 characters long without changing its value. Removing the
  // final 2 leaves a 1 behind 121 characters' worth of text, so kDbmv gets 1 - 60 = -59.
  const std::string long_text = std::string(120, '0') + "12";
  fields_[kDbuv] = long_text;
  const UpdateOutcome outcome = TypeKey(fields_, kDbuv, kBackspace, CaretAtEnd(long_text));
  EXPECT_TRUE(outcome.apply);
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_[kDbmv], "-59");
}

// --- unfinished entries: applied, nothing propagated, no fault ------------------------------

TEST_F(PanelTest, BackspaceLeavingALoneMinusPropagatesNothing) {
  TypeAtEnd(fields_, kDbuv, "-5");
  const Texts for_minus_five = fields_.texts();
  fields_.ForgetWrites();
  const UpdateOutcome outcome = TypeKey(fields_, kDbuv, kBackspace, CaretAtEnd("-5"));
  EXPECT_TRUE(outcome.apply);
  EXPECT_FALSE(outcome.propagated);
  EXPECT_EQ(outcome.fault, std::nullopt);
  EXPECT_TRUE(fields_.writes().empty());
  // The typed field is part of this comparison and still reads "-5", because TypeKey was called
  // directly and leaves the removal to its caller.
  EXPECT_EQ(fields_.texts(), for_minus_five);
}

// An empty field clears nothing elsewhere: kDbmv keeps -53, the value it got from the 7.
TEST_F(PanelTest, BackspaceEmptyingAFieldPropagatesNothing) {
  TypeAtEnd(fields_, kDbuv, "7");
  const Texts for_seven = fields_.texts();
  fields_.ForgetWrites();
  // TypeAtEnd treats '\b' as a backspace key and carries it out on the field, so the text is
  // really empty afterwards, unlike after a bare TypeKey.
  const UpdateOutcome outcome = TypeAtEnd(fields_, kDbuv, "\b");
  EXPECT_TRUE(outcome.apply);
  EXPECT_FALSE(outcome.propagated);
  EXPECT_TRUE(fields_.writes().empty());
  EXPECT_EQ(fields_[kDbuv], "");
  EXPECT_EQ(fields_[kDbmv], for_seven[Index(kDbmv)]);
}

// A zero has no logarithm, so handing it on from a linear field would fault, and a fault drops the
// key. Treating it as unfinished is what lets an entry such as "0.5" begin at all. A lone
// separator reads as zero and follows the same rule.
TEST_F(PanelTest, AZeroTypedIntoAnEmptyLinearFieldIsAnUnfinishedEntry) {
  const struct {
    Unit unit;
    char key;
  } rows[] = {{kUv, '0'}, {kMw, '0'}, {kUv, '.'}, {kMw, '.'}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << FieldNumber(row.unit) << " " << row.key);
    SixFields fields(StaleTexts());
    fields[row.unit] = "";
    const UpdateOutcome outcome = TypeKey(fields, row.unit, row.key, {0, 0});
    EXPECT_TRUE(outcome.apply);
    EXPECT_FALSE(outcome.propagated);
    EXPECT_EQ(outcome.fault, std::nullopt);
    EXPECT_TRUE(fields.writes().empty());
  }
}

// The keys "0" and "0." read as zero and are only applied; the final 1 gives 0.1, and 20
// log10(0.1) = -20 reaches kDbuv.
TEST_F(PanelTest, LevelsBelowOneMicrovoltCanBeTypedDigitByDigit) {
  const UpdateOutcome outcome = TypeAtEnd(fields_, kUv, "0.1");
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_.texts(), (Texts{"-20", "-80", "-127", "-157", "0.1", "1.99526231496888E-13"}));
}

// Shortening "0.1" to "0." turns a level into a zero, so the update goes quiet without a fault and
// the other fields keep what -20 gave them.
TEST_F(PanelTest, BackspaceLeavingZeroPointInMicrovoltIsAnUnfinishedEntry) {
  // "-20" typed into dBuV writes 0.1 into the uV field.
  TypeAtEnd(fields_, kDbuv, "-20");
  // An assertion rather than an expectation: if the field held another text, the backspace below
  // would test a different case.
  ASSERT_EQ(fields_[kUv], "0.1");
  const Texts before = fields_.texts();
  fields_.ForgetWrites();
  const UpdateOutcome outcome = TypeAtEnd(fields_, kUv, "\b");
  EXPECT_TRUE(outcome.apply);
  EXPECT_FALSE(outcome.propagated);
  EXPECT_EQ(outcome.fault, std::nullopt);
  EXPECT_TRUE(fields_.writes().empty());
  // Only the edited field may differ from the state before the key, so the expected texts are that
  // state with one entry replaced.
  Texts expected = before;
  expected[Index(kUv)] = "0.";
  EXPECT_EQ(fields_.texts(), expected);
}

// "0-" is no number, so the key is refused and the present text is looked at instead. That text is
// a zero in a linear field, which hands on no level; hence `propagated` is false here, where a
// refusal over a readable level gives true.
TEST_F(PanelTest, MinusTypedAfterAZeroInMicrovoltIsRefusedWithoutFault) {
  // "-99999" typed into dBuV writes 0 into the uV field.
  TypeAtEnd(fields_, kDbuv, "-99999");
  ASSERT_EQ(fields_[kUv], "0");
  const Texts before = fields_.texts();
  fields_.ForgetWrites();
  const UpdateOutcome outcome = TypeKey(fields_, kUv, '-', CaretAtEnd("0"));
  EXPECT_FALSE(outcome.apply);
  EXPECT_FALSE(outcome.propagated);
  EXPECT_EQ(outcome.fault, std::nullopt);
  EXPECT_TRUE(fields_.writes().empty());
  EXPECT_EQ(fields_.texts(), before);
}

// --- faults ---------------------------------------------------------------------------------

struct FaultCase {
  const char* name;
  // Also the field left out of `rewritten`, since an update never writes its own source.
  Unit unit;
  const char* current;  // the typed field's text before the key
  char key;
  // Empty when the update must run to its end; `rewritten` then lists all five other fields.
  std::optional<Fault> fault;
  // The fields the update rewrites before it stops, with their new texts, in field order.
  std::vector<std::pair<Unit, std::string>> rewritten;
};

class FaultTest : public PanelTest, public ::testing::WithParamInterface<FaultCase> {};

// A fault does not undo earlier writes. Fields ahead of the faulting step show the new level, the
// faulting field and those behind it keep their old texts, and the typed field keeps the text it
// had before the key.
TEST_P(FaultTest, StopsAtTheFaultingStepAndDropsTheKey) {
  const FaultCase& c = GetParam();
  SixFields fields(StaleTexts());
  // Set directly and not typed, so no update runs for the earlier digits and every write recorded
  // belongs to the one key under test.
  fields[c.unit] = c.current;
  const UpdateOutcome outcome = TypeKey(fields, c.unit, c.key, CaretAtEnd(c.current));
  EXPECT_EQ(outcome.fault, c.fault);
  // In this table a fault is the only reason for a key to be dropped, so the two are exact
  // opposites.
  EXPECT_EQ(outcome.apply, !c.fault.has_value());
  // `propagated` is true even for an update that stopped partway. For rows that fault before the
  // first write the flag is left unchecked.
  if (!c.rewritten.empty()) {
    EXPECT_TRUE(outcome.propagated);
  }

  // Two views of the same list: the vector keeps the order for comparison with writes(), the set
  // answers below whether a field was to be rewritten.
  std::vector<Unit> written;
  std::set<Unit> rewritten;
  for (const auto& [unit, text] : c.rewritten) {
    written.push_back(unit);
    rewritten.insert(unit);
    EXPECT_EQ(fields[unit], text) << "field " << FieldNumber(unit);
  }
  EXPECT_EQ(fields.writes(), written);
  const Texts stale = StaleTexts();
  // Goes through all the fields, so a field that was written although the row does not list it
  // fails here with its number.
  for (Unit u : kUnits) {
    if (u == c.unit) {
      EXPECT_EQ(fields[u], c.current) << "the typed field keeps its text";
    } else if (rewritten.count(u) == 0) {
      EXPECT_EQ(fields[u], stale[Index(u)]) << "field " << FieldNumber(u) << " keeps its text";
    }
  }
}

using Written = std::vector<std::pair<Unit, std::string>>;
// Typed as optionals so that they fit the table's `fault` member and compare directly with
// UpdateOutcome::fault.
constexpr std::optional<Fault> kNoFault = std::nullopt;
constexpr std::optional<Fault> kOverflow = Fault::kOverflow;
constexpr std::optional<Fault> kInvalid = Fault::kInvalidOperation;
constexpr std::optional<Fault> kDivision = Fault::kDivisionByZero;

// 10^4932.05, the uV output of b = 98641, and 10^2471.4, 10^2471.35, 10^-2461.15, 10^-2461.2:
// the uV outputs of b = 49428, 49427, -49223, -49224.
const char* const kUv98641 = "1.12201845430196E4932";
// At b = 49428 the uV output is far inside the range, but mW needs 10^((49428 - 107)/10) =
// 10^4932.1, about 1.26E4932, above the largest extended value of about 1.19E4932. So this text
// appears in rows that overflow one step later.
const char* const kUv49428 = "2.51188643150958E2471";
// The last whole b at which mW still fits: (49427 - 107)/10 = 4932 exactly, which gives the
// "1E4932" in the rows using this text. The same b is reached from 49367 in kDbmv, 49320 in kDbm
// and 49290 in kDbw.
const char* const kUv49427 = "2.23872113856834E2471";
// The exponent -2461.15 is 0.85 - 2462, so the digits are those of 10^0.85 = 7.0794... and the
// written exponent is -2462.
const char* const kUvMinus49223 = "7.07945784384138E-2462";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        // The logarithm in the linear fields.
        FaultCase{"MicrovoltNegative", kUv, "-", '5', kInvalid, {}},
        FaultCase{"MilliwattNegative", kMw, "-", '5', kInvalid, {}},
        FaultCase{"MicrovoltNegativeFraction", kUv, "-0.0", '1', kInvalid, {}},
        FaultCase{"MilliwattNegativeAtTheBottomOfDouble", kMw, "-1e-32", '0', kInvalid, {}},
        // A refused key hands on the present level, which faults the same way.
        FaultCase{"MicrovoltRefusedKeyOverANegativeLevel", kUv, "-5", '-', kInvalid, {}},
        // dBuV: b = x. mW overflows from 49428, uV from 98642.
        FaultCase{"DbMicrovolt49427", kDbuv, "4942", '7', kNoFault, Written{{kDbmv, "49367"}, {kDbm, "49320"}, {kDbw, "49290"}, {kUv, kUv49427}, {kMw, "1E4932"}}},
        FaultCase{"DbMicrovolt49428", kDbuv, "4942", '8', kOverflow, Written{{kDbmv, "49368"}, {kDbm, "49321"}, {kDbw, "49291"}, {kUv, kUv49428}}},
        FaultCase{"DbMicrovolt98641", kDbuv, "9864", '1', kOverflow, Written{{kDbmv, "98581"}, {kDbm, "98534"}, {kDbw, "98504"}, {kUv, kUv98641}}},
        FaultCase{"DbMicrovolt98642", kDbuv, "9864", '2', kOverflow, Written{{kDbmv, "98582"}, {kDbm, "98535"}, {kDbw, "98505"}}},
        FaultCase{"DbMicrovolt99999", kDbuv, "9999", '9', kOverflow, Written{{kDbmv, "99939"}, {kDbm, "99892"}, {kDbw, "99862"}}},
        FaultCase{"DbMicrovoltFarAbove", kDbuv, "1e30", '0', kOverflow, Written{{kDbmv, "1E300"}, {kDbm, "1E300"}, {kDbw, "1E300"}}},
        // dBmV: b = x + 60. mW overflows from 49368, uV from 98582.
        FaultCase{"DbMillivolt49367", kDbmv, "4936", '7', kNoFault, Written{{kDbuv, "49427"}, {kDbm, "49320"}, {kDbw, "49290"}, {kUv, kUv49427}, {kMw, "1E4932"}}},
        FaultCase{"DbMillivolt49368", kDbmv, "4936", '8', kOverflow, Written{{kDbuv, "49428"}, {kDbm, "49321"}, {kDbw, "49291"}, {kUv, kUv49428}}},
        FaultCase{"DbMillivolt98581", kDbmv, "9858", '1', kOverflow, Written{{kDbuv, "98641"}, {kDbm, "98534"}, {kDbw, "98504"}, {kUv, kUv98641}}},
        FaultCase{"DbMillivolt98582", kDbmv, "9858", '2', kOverflow, Written{{kDbuv, "98642"}, {kDbm, "98535"}, {kDbw, "98505"}}},
        // dBm: b = x + 107. mW overflows from 49321, uV from 98535.
        FaultCase{"Dbm49320", kDbm, "4932", '0', kNoFault, Written{{kDbuv, "49427"}, {kDbmv, "49367"}, {kDbw, "49290"}, {kUv, kUv49427}, {kMw, "1E4932"}}},
        FaultCase{"Dbm49321", kDbm, "4932", '1', kOverflow, Written{{kDbuv, "49428"}, {kDbmv, "49368"}, {kDbw, "49291"}, {kUv, kUv49428}}},
        FaultCase{"Dbm98534", kDbm, "9853", '4', kOverflow, Written{{kDbuv, "98641"}, {kDbmv, "98581"}, {kDbw, "98504"}, {kUv, kUv98641}}},
        FaultCase{"Dbm98535", kDbm, "9853", '5', kOverflow, Written{{kDbuv, "98642"}, {kDbmv, "98582"}, {kDbw, "98505"}}},
        // dBW: b = x + 137. mW overflows from 49291, uV from 98505.
        FaultCase{"Dbw49290", kDbw, "4929", '0', kNoFault, Written{{kDbuv, "49427"}, {kDbmv, "49367"}, {kDbm, "49320"}, {kUv, kUv49427}, {kMw, "1E4932"}}},
        FaultCase{"Dbw49291", kDbw, "4929", '1', kOverflow, Written{{kDbuv, "49428"}, {kDbmv, "49368"}, {kDbm, "49321"}, {kUv, kUv49428}}},
        FaultCase{"Dbw98504", kDbw, "9850", '4', kOverflow, Written{{kDbuv, "98641"}, {kDbmv, "98581"}, {kDbm, "98534"}, {kUv, kUv98641}}},
        FaultCase{"Dbw98505", kDbw, "9850", '5', kOverflow, Written{{kDbuv, "98642"}, {kDbmv, "98582"}, {kDbm, "98535"}}},
        // Below zero only whole exponents of -4933 and below fault: uV at b = -98660, -98680...
        FaultCase{"DbMicrovoltMinus98640", kDbuv, "-9864", '0', kNoFault, Written{{kDbmv, "-98700"}, {kDbm, "-98747"}, {kDbw, "-98777"}, {kUv, "0"}, {kMw, "0"}}},
        FaultCase{"DbMicrovoltMinus98660", kDbuv, "-9866", '0', kOverflow, Written{{kDbmv, "-98720"}, {kDbm, "-98767"}, {kDbw, "-98797"}}},
        FaultCase{"DbMicrovoltMinus98661", kDbuv, "-9866", '1', kNoFault, Written{{kDbmv, "-98721"}, {kDbm, "-98768"}, {kDbw, "-98798"}, {kUv, "0"}, {kMw, "0"}}},
        FaultCase{"DbMicrovoltMinus98680", kDbuv, "-9868", '0', kOverflow, Written{{kDbmv, "-98740"}, {kDbm, "-98787"}, {kDbw, "-98817"}}},
        FaultCase{"DbMicrovoltMinus42949672940", kDbuv, "-4294967294", '0', kOverflow, Written{{kDbmv, "-42949673000"}, {kDbm, "-42949673047"}, {kDbw, "-42949673077"}}},
        FaultCase{"DbMicrovoltMinus42949672960", kDbuv, "-4294967296", '0', kNoFault, Written{{kDbmv, "-42949673020"}, {kDbm, "-42949673067"}, {kDbw, "-42949673097"}, {kUv, "0"}, {kMw, "0"}}},
        FaultCase{"DbMillivoltMinus98720", kDbmv, "-9872", '0', kOverflow, Written{{kDbuv, "-98660"}, {kDbm, "-98767"}, {kDbw, "-98797"}}},
        FaultCase{"DbmMinus98767", kDbm, "-9876", '7', kOverflow, Written{{kDbuv, "-98660"}, {kDbmv, "-98720"}, {kDbw, "-98797"}}},
        FaultCase{"DbwMinus98797", kDbw, "-9879", '7', kOverflow, Written{{kDbuv, "-98660"}, {kDbmv, "-98720"}, {kDbm, "-98767"}}},
        // ... and mW where b - 107 is a multiple of 10 from b = -49223 down.
        FaultCase{"DbMicrovoltMinus49213", kDbuv, "-4921", '3', kNoFault, Written{{kDbmv, "-49273"}, {kDbm, "-49320"}, {kDbw, "-49350"}, {kUv, "2.23872113856834E-2461"}, {kMw, "0"}}},
        FaultCase{"DbMicrovoltMinus49223", kDbuv, "-4922", '3', kOverflow, Written{{kDbmv, "-49283"}, {kDbm, "-49330"}, {kDbw, "-49360"}, {kUv, kUvMinus49223}}},
        FaultCase{"DbMicrovoltMinus49224", kDbuv, "-4922", '4', kNoFault, Written{{kDbmv, "-49284"}, {kDbm, "-49331"}, {kDbw, "-49361"}, {kUv, "6.30957344480193E-2462"}, {kMw, "0"}}},
        FaultCase{"DbMicrovoltMinus49233", kDbuv, "-4923", '3', kOverflow, Written{{kDbmv, "-49293"}, {kDbm, "-49340"}, {kDbw, "-49370"}, {kUv, "2.23872113856834E-2462"}}},
        FaultCase{"DbMicrovoltMinus21474836363", kDbuv, "-2147483636", '3', kOverflow, Written{{kDbmv, "-21474836423"}, {kDbm, "-21474836470"}, {kDbw, "-21474836500"}, {kUv, "0"}}},
        FaultCase{"DbMicrovoltMinus21474836373", kDbuv, "-2147483637", '3', kNoFault, Written{{kDbmv, "-21474836433"}, {kDbm, "-21474836480"}, {kDbw, "-21474836510"}, {kUv, "0"}, {kMw, "0"}}},
        FaultCase{"DbMillivoltMinus49283", kDbmv, "-4928", '3', kOverflow, Written{{kDbuv, "-49223"}, {kDbm, "-49330"}, {kDbw, "-49360"}, {kUv, kUvMinus49223}}},
        FaultCase{"DbmMinus49330", kDbm, "-4933", '0', kOverflow, Written{{kDbuv, "-49223"}, {kDbmv, "-49283"}, {kDbw, "-49360"}, {kUv, kUvMinus49223}}},
        FaultCase{"DbwMinus49360", kDbw, "-4936", '0', kOverflow, Written{{kDbuv, "-49223"}, {kDbmv, "-49283"}, {kDbm, "-49330"}, {kUv, kUvMinus49223}}}),
    [](const ::testing::TestParamInfo<FaultCase>& param_info) { return param_info.param.name; });
// clang-format on

TEST_F(PanelTest, NoZeroInALinearFieldFaults) {
  // Zeros of either sign in the uV and mW fields are unfinished entries, never a division
  // by zero.
  for (Unit u : {kUv, kMw}) {
    // Each text stays a zero once the key is in, or the key is refused and the present text is
    // itself empty, a lone minus or a zero: "0" with '.' gives "0.", while "0.0" with '.' is
    // refused. On neither path is a level handed on.
    for (const char* text : {"", "-", "0", "-0", "0.0", "-."}) {
      for (char key : {'0', '.'}) {
        SixFields fields(StaleTexts());
        fields[u] = text;
        const UpdateOutcome outcome = TypeKey(fields, u, key, CaretAtEnd(text));
        EXPECT_NE(outcome.fault, kDivision) << FieldNumber(u) << " '" << text << "' " << key;
        EXPECT_FALSE(outcome.propagated);
      }
    }
  }
}

// Shows a partial update over real earlier levels instead of stale markers. Afterwards the three
// logarithmic fields belong to 99999, while kUv and kMw still belong to 9999.
TEST_F(PanelTest, TheDigitsOf99999TypedOneByOneStopAtTheLast) {
  TypeAtEnd(fields_, kDbuv, "9999");
  const Texts for_9999 = fields_.texts();
  // 9999/20 = 499.95 and (9999 - 107)/10 = 989.2, so both linear outputs are still well inside the
  // range before the last digit.
  ASSERT_EQ(for_9999[Index(kUv)], "8.91250938133746E499");
  ASSERT_EQ(for_9999[Index(kMw)], "1.58489319246111E989");
  const UpdateOutcome outcome = TypeAtEnd(fields_, kDbuv, "9");
  EXPECT_EQ(outcome.fault, kOverflow);
  EXPECT_FALSE(outcome.apply);
  // 99999/20 = 4999.95 lies beyond the largest exponent, so the update stops at kUv and kMw is
  // never reached. The last 9 was dropped, so the typed field still reads "9999".
  EXPECT_EQ(fields_.texts(), (Texts{"9999", "99939", "99892", "99862", for_9999[4], for_9999[5]}));
}

// A fault must leave nothing behind that would spoil the next update, neither in the fields nor in
// the floating-point state. Checked once for an overflow and once for an invalid operation.
TEST_F(PanelTest, TheNextKeyAfterAFaultIsComputedNormally) {
  TypeAtEnd(fields_, kDbuv, "9999");
  ASSERT_EQ(TypeAtEnd(fields_, kDbuv, "9").fault, kOverflow);
  // The faulting 9 never entered the field, so the backspace shortens "9999" to "999", and all the
  // other fields, including those the fault left behind, become consistent again.
  const UpdateOutcome backspace = TypeAtEnd(fields_, kDbuv, "\b");
  EXPECT_TRUE(backspace.apply);
  EXPECT_EQ(backspace.fault, std::nullopt);
  EXPECT_EQ(fields_.texts(),
            (Texts{"999", "939", "892", "862", "8.91250938133746E49", "1.58489319246111E89"}));

  SixFields linear;
  // The minus was accepted as unfinished; only the 5 asked for the logarithm of a negative number
  // and was dropped, which leaves "-" in the field.
  ASSERT_EQ(TypeAtEnd(linear, kUv, "-5").fault, kInvalid);
  EXPECT_EQ(linear[kUv], "-");
  TypeAtEnd(linear, kUv, "\b");
  EXPECT_EQ(linear[kUv], "");
  const UpdateOutcome one = TypeAtEnd(linear, kUv, "1");
  EXPECT_EQ(one.fault, std::nullopt);
  EXPECT_EQ(linear.texts(), (Texts{"0", "-60", "-107", "-137", "1", "1.99526231496888E-11"}));
}

// Compares the control settings and leaves out the exception flags, which an arithmetic fault may
// raise. Changed rounding or exception masks would alter every later computation in the program.
TEST_F(PanelTest, AFaultLeavesTheFloatingPointControlSettingsAsTheyWere) {
  std::fenv_t before;
  std::fegetenv(&before);
  const int rounding = std::fegetround();
  SixFields high;
  // Overflow and invalid operation each get their own fields, so the second fault does not depend
  // on what the first one left in them.
  ASSERT_EQ(TypeAtEnd(high, kDbuv, "99999").fault, kOverflow);
  SixFields negative;
  ASSERT_EQ(TypeAtEnd(negative, kUv, "-5").fault, kInvalid);
  EXPECT_EQ(std::fegetround(), rounding);
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  std::fenv_t after;
  std::fegetenv(&after);
  EXPECT_EQ(after.__control_word, before.__control_word);
#if defined(__x86_64__)
  // The six lowest bits of MXCSR are the sticky exception flags. Masking them out leaves the
  // exception masks, the rounding mode and the handling of denormals to be compared.
  EXPECT_EQ(after.__mxcsr & ~0x3Fu, before.__mxcsr & ~0x3Fu);
#endif
#endif
}

// --- the cross-update on its own ------------------------------------------------------------

TEST_F(PanelTest, PropagateWritesTheOtherFiveOrStopsAtTheFirstFault) {
  // Propagate takes a level as a number and reads no field, so the unreadable "old1" in the source
  // field does not matter and stays as it is.
  SixFields fields(StaleTexts());
  EXPECT_EQ(Propagate(fields, kDbuv, 4.0), std::nullopt);
  EXPECT_EQ(fields.texts(),
            (Texts{"old1", "-56", "-103", "-133", "1.58489319246111", "5.01187233627272E-11"}));

  SixFields zero(StaleTexts());
  // Called directly, Propagate does fault on a zero. Keys and edits never get that far, because a
  // zero in a linear field is held back as an unfinished entry. Both signs of zero give the
  // division fault; a number below zero gives the invalid operation.
  EXPECT_EQ(Propagate(zero, kUv, 0.0), kDivision);
  EXPECT_EQ(Propagate(zero, kMw, -0.0), kDivision);
  EXPECT_EQ(Propagate(zero, kMw, -1.0), kInvalid);
  // One set of fields serves all three calls: the fault comes from the logarithm that starts the
  // conversion, before the first write.
  EXPECT_TRUE(zero.writes().empty());

  SixFields high(StaleTexts());
  // 98642/20 = 4932.1 is just past the range, so the three logarithmic fields are written and the
  // update stops at kUv.
  EXPECT_EQ(Propagate(high, kDbuv, 98642.0), kOverflow);
  EXPECT_EQ(high.writes(), (std::vector<Unit>{kDbmv, kDbm, kDbw}));
  EXPECT_EQ(high[kUv], "old5");

  SixFields marker(StaleTexts());
  // 4294967295 is converted like any other number: 20 log10 of it is 192.659...
  EXPECT_EQ(Propagate(marker, kUv, 4294967295.0), std::nullopt);
  EXPECT_EQ(marker[kDbuv], "192.659197222926");
}

// --- other edits ----------------------------------------------------------------------------

TEST_F(PanelTest, APasteRewritesTheOthersLikeTypedKeys) {
  fields_ = SixFields(StaleTexts());
  const UpdateOutcome outcome = EditField(fields_, kDbuv, "12");
  EXPECT_TRUE(outcome.apply);
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_[kDbuv], "old1");  // the shell applies the edit itself
  EXPECT_EQ(fields_[kDbmv], "-48");
  EXPECT_EQ(fields_[kMw], "3.16227766016838E-10");
}

// The present text "12" is readable, yet it is not handed on: an accepted but unfinished edit
// writes nothing, whereas a refused one falls back to the present level.
TEST_F(PanelTest, EditsLeavingNoLevelAreAppliedAndPropagateNothing) {
  for (const char* candidate : {"", "-"}) {
    SixFields fields(StaleTexts());
    fields[kDbuv] = "12";
    const UpdateOutcome outcome = EditField(fields, kDbuv, candidate);
    EXPECT_TRUE(outcome.apply) << candidate;
    EXPECT_FALSE(outcome.propagated);
    EXPECT_TRUE(fields.writes().empty());
  }
  SixFields fields(StaleTexts());
  const UpdateOutcome zero = EditField(fields, kMw, "0");
  EXPECT_TRUE(zero.apply);
  EXPECT_FALSE(zero.propagated);
  EXPECT_EQ(zero.fault, std::nullopt);
}

// "5abc" is no number, so the field keeps "5" and its level goes out again, 5 - 60 = -55, just as
// after a refused key.
TEST_F(PanelTest, AnUnreadablePasteIsRefusedAndThePresentLevelHandedOn) {
  fields_ = SixFields(StaleTexts());
  fields_[kDbuv] = "5";
  const UpdateOutcome outcome = EditField(fields_, kDbuv, "5abc");
  EXPECT_FALSE(outcome.apply);
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_[kDbuv], "5");
  EXPECT_EQ(fields_[kDbmv], "-55");
}

// A readable edit can still be refused because of the fault its level causes. The invalid one
// stops before any write; the overflowing one leaves the three logarithmic fields rewritten and
// the source field untouched.
TEST_F(PanelTest, AFaultingEditIsRefused) {
  SixFields negative(StaleTexts());
  const UpdateOutcome invalid = EditField(negative, kUv, "-3");
  EXPECT_EQ(invalid.fault, kInvalid);
  EXPECT_FALSE(invalid.apply);
  EXPECT_TRUE(negative.writes().empty());

  SixFields high(StaleTexts());
  const UpdateOutcome overflow = EditField(high, kDbuv, "99999");
  EXPECT_EQ(overflow.fault, kOverflow);
  EXPECT_FALSE(overflow.apply);
  EXPECT_EQ(high.texts(), (Texts{"old1", "99939", "99892", "99862", "old5", "old6"}));
}

// HandOn is the second half of an edit whose text hands its level on: the same writes, the same
// outcome, the same fault as the paste into an empty field.
TEST_F(PanelTest, HandingOnALevelReadIsThePasteIntoAnEmptyField) {
  const struct {
    Unit unit;
    const char* text;
  } rows[] = {{kDbuv, "12"}, {kDbm, "-30"},    {kDbw, "0.5"}, {kUv, "7"},      {kMw, "0.001"},
              {kUv, "-3"},   {kDbuv, "99999"}, {kDbuv, "-0"}, {kMw, "1e-320"}, {kDbmv, "4942"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.text << " unit " << FieldNumber(row.unit));
    SixFields pasted(StaleTexts());
    pasted[row.unit] = "";
    const UpdateOutcome paste = EditField(pasted, row.unit, row.text);
    SixFields handed(StaleTexts());
    // Emptied like its counterpart, so that the two sets start alike and can be compared text by
    // text.
    handed[row.unit] = "";
    const FieldReading reading = ReadFieldText(row.text, ScaleOf(row.unit));
    // HandOn is meant for texts whose verdict hands on a level. The row "-3" in kUv shows that
    // this includes a number below zero in a linear unit, whose fault then comes from the update
    // itself.
    ASSERT_TRUE(HandsOnLevel(reading.verdict));
    const UpdateOutcome hand_on = HandOn(handed, row.unit, reading.level);
    EXPECT_EQ(hand_on.apply, paste.apply);
    EXPECT_EQ(hand_on.propagated, paste.propagated);
    EXPECT_EQ(hand_on.fault, paste.fault);
    EXPECT_EQ(handed.texts(), pasted.texts());
    EXPECT_EQ(handed.writes(), pasted.writes());
  }
}

// The pasted text has 152 characters, but its value is 12, hence -48 in kDbmv.
TEST_F(PanelTest, ALongPasteHasNoLimit) {
  const UpdateOutcome outcome = EditField(fields_, kDbuv, std::string(150, '0') + "12");
  EXPECT_TRUE(outcome.apply);
  EXPECT_EQ(fields_[kDbmv], "-48");
}

TEST_F(PanelTest, AnEditTheFieldAlreadyShowsIsJudgedFromThePresentText) {
  // State: dBuV already shows the edit, its text before it given apart, stale texts elsewhere.
  // Action: the edit judged with that present text. Expected: the outcome and the writes are
  // those of the same edit judged while the field still shows the present text, and the edited
  // field keeps what it shows.
  struct Case {
    const char* present;
    const char* candidate;
  };
  // One pair for each way an edit can end: accepted, refused as unreadable, unfinished,
  // overflowing at kUv, and overflowing one step later at kMw.
  for (const Case& c : {Case{"5", "12"}, Case{"5", "5abc"}, Case{"12", "-"}, Case{"5", "99999"},
                        Case{"4942", "49428"}}) {
    SixFields shown(StaleTexts());
    shown[kDbuv] = c.candidate;
    const UpdateOutcome outcome = EditField(shown, kDbuv, c.present, c.candidate);

    SixFields before(StaleTexts());
    before[kDbuv] = c.present;
    // The form with three arguments takes the present text from the field itself, so it serves as
    // the reference for the form that is given that text.
    const UpdateOutcome expected = EditField(before, kDbuv, c.candidate);

    EXPECT_EQ(outcome.apply, expected.apply) << c.candidate;
    EXPECT_EQ(outcome.propagated, expected.propagated) << c.candidate;
    EXPECT_EQ(outcome.fault, expected.fault) << c.candidate;
    EXPECT_EQ(shown.writes(), before.writes()) << c.candidate;
    EXPECT_EQ(shown[kDbuv], c.candidate);
    // The edited field is left out, since one set shows the candidate there and the other the
    // present text.
    for (Unit u : OthersInOrder(kDbuv)) EXPECT_EQ(shown[u], before[u]) << c.candidate;
  }
}

TEST_F(PanelTest, AnEditTheFieldAlreadyShowsHandsOnThePresentLevelWhenRefused) {
  // State: dBuV shows "5abc", pasted over "5". Action: the edit judged with the present text
  // "5". Expected: refused, and the level of "5" handed on, as the header's example says.
  fields_ = SixFields(StaleTexts());
  fields_[kDbuv] = "5abc";
  // The present text has to be passed in: the field already shows "5abc", from which no level
  // could be read for the fallback.
  const UpdateOutcome outcome = EditField(fields_, kDbuv, "5", "5abc");
  EXPECT_FALSE(outcome.apply);
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_[kDbuv], "5abc");
  EXPECT_EQ(fields_[kDbmv], "-55");
}

// --- the separator --------------------------------------------------------------------------

TEST_F(PanelTest, WithTheCommaAsSeparator) {
  SeparatorGuard comma(',');
  const UpdateOutcome outcome = TypeAtEnd(fields_, kDbuv, "1,5");
  EXPECT_TRUE(outcome.propagated);
  EXPECT_EQ(fields_.texts(), (Texts{"1,5", "-58,5", "-105,5", "-135,5", "1,18850222743702",
                                    "2,81838293126445E-11"}));
  // Under the comma a full stop makes "1,5." unreadable. The key is refused and the level of "1,5"
  // handed on once more, hence the unchanged -58,5.
  const UpdateOutcome full_stop = TypeKey(fields_, kDbuv, '.', CaretAtEnd("1,5"));
  EXPECT_FALSE(full_stop.apply);
  EXPECT_TRUE(full_stop.propagated);
  EXPECT_EQ(fields_[kDbmv], "-58,5");
}

// Neither "1.55" nor the present "1.5" is a number once the comma is in force. With no level in
// the edit and none to fall back on, the key is refused and nothing is written or reported as a
// fault.
TEST_F(PanelTest, ATextWrittenUnderTheFormerSeparatorIsUnreadableAfterTheChange) {
  TypeAtEnd(fields_, kDbuv, "1.5");
  SeparatorGuard comma(',');
  // Drops the writes made while "1.5" was typed under the full stop, so the final check sees only
  // those of the key after the change.
  fields_.ForgetWrites();
  const UpdateOutcome outcome = TypeKey(fields_, kDbuv, '5', CaretAtEnd("1.5"));
  EXPECT_FALSE(outcome.apply);
  EXPECT_FALSE(outcome.propagated);
  EXPECT_TRUE(fields_.writes().empty());
}

}  // namespace
}  // namespace rflevel
