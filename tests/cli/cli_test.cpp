// End-to-end tests of rflevel-cli: both modes, their exit statuses and their texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "run_process.h"

namespace {

// Runs the program with the given arguments and with input as its standard input, and hands back
// its exit status and both captured streams as status, out and err. Without a second argument the
// standard input is empty, so a case that ends up in a reading mode meets the end at once instead
// of waiting.
ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = "") {
  // RFLEVEL_CLI_PATH is a macro that must be defined when the tests are compiled and must name the
  // built program. The tests run that program as a process of its own, so they check what a caller
  // gets and not the functions behind it.
  return RunProcess(RFLEVEL_CLI_PATH, args, input);
}

// Joins the expected lines with a line end after each, the last one included: {"0.001\tmW",
// "0\tdBm"} becomes "0.001\tmW\n0\tdBm\n", and an empty list becomes an empty string. The outputs
// are compared whole, so a missing or doubled final line end fails a case just as a wrong digit
// does.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// ---- VALUE UNIT ----

struct ConversionCase {
  // Becomes the last part of the test's name through the lambda at the end of the instantiation.
  // It must therefore be unique within its instantiation and made of ASCII letters and digits, as
  // GoogleTest demands of parameter names.
  const char* name;
  // One string is one argument: " 1e2 " is meant to reach the program with its blanks, and the
  // text output is expected to show them again.
  std::vector<std::string> args;
  // The whole of standard output, compared byte for byte. The text format has one line per unit:
  // value, tab, unit name. In tsv and csv the last column is for an error, so a good row ends in a
  // bare tab or comma.
  std::string out;
};
// CTest lists a case by its name, not by the bytes of the whole case.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; the parameter carries the whole case. The first argument of each instantiation
// is a prefix of the test names and must differ between instantiations of the same fixture, here
// Cli, OtherUnits and Impedance.
class Conversion : public testing::TestWithParam<ConversionCase> {};

// Takes runs that must succeed. The empty stderr is part of the promise, so a warning beside a
// right result fails the case too. A run that must fail belongs to ConversionFailure, whose cases
// carry a status and a message.
TEST_P(Conversion, PrintsTheSixFieldsAsTheWindowWrites) {
  const ProcessResult r = Cli(GetParam().args);
  // The program's own message is added to the failure report, since a status alone would not tell
  // which argument it refused.
  EXPECT_EQ(r.status, 0) << r.err;
  // Numbers are compared as text, so their rounding to 15 significant digits and their form are
  // checked as well: 10^(4/20) must come out as 1.58489319246111, and 10^(-103/10) as
  // 5.01187233627272E-11 with a capital E.
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
}

// Without an impedance the six units are tied by whole offsets: dBmV is dBuV - 60, dBm is dBuV -
// 107 and dBW is dBm - 30. So 4 dBuV gives -56, -103 and -133, then 10^(4/20) = 1.58 uV and
// 10^(-103/10) = 5.01E-11 mW. The text format repeats the given text in its own line ("1.000"
// stays), while tsv and json write the number read (" 1.000 " becomes "1"). Results may go beyond
// a double: 4942 dBuV is 4835 dBm, hence 10^483.5 mW.
INSTANTIATE_TEST_SUITE_P(
    Cli, Conversion,
    testing::Values(
        ConversionCase{"FourDbuv",
                       {"4", "dBuV"},
                       Lines({"4\tdB\u03BCV", "-56\tdBmV", "-103\tdBm", "-133\tdBW",
                              "1.58489319246111\t\u03BCV", "5.01187233627272E-11\tmW"})},
        ConversionCase{"NegativeValueNeedsNoDoubleDash",
                       {"-30", "dBm"},
                       Lines({"77\tdB\u03BCV", "17\tdBmV", "-30\tdBm", "-60\tdBW",
                              "7079.45784384138\t\u03BCV", "0.001\tmW"})},
        ConversionCase{"OneMilliwattWithTheGivenTextKept",
                       {"1.000", "mW"},
                       Lines({"107\tdB\u03BCV", "47\tdBmV", "0\tdBm", "-30\tdBW",
                              "223872.113856834\t\u03BCV", "1.000\tmW"})},
        ConversionCase{"GreekMuSpelling",
                       {"1", "\u03BCV"},
                       Lines({"0\tdB\u03BCV", "-60\tdBmV", "-107\tdBm", "-137\tdBW", "1\t\u03BCV",
                              "1.99526231496888E-11\tmW"})},
        ConversionCase{"DoubleDashIsAccepted",
                       {"--", "-137", "dBW"},
                       Lines({"0\tdB\u03BCV", "-60\tdBmV", "-107\tdBm", "-137\tdBW", "1\t\u03BCV",
                              "1.99526231496888E-11\tmW"})},
        ConversionCase{"ExponentAndBlanksAsTheFieldReadsThem",
                       {" 1e2 ", "dBmV"},
                       Lines({"160\tdB\u03BCV", " 1e2 \tdBmV", "53\tdBm", "23\tdBW",
                              "100000000\t\u03BCV", "199526.231496888\tmW"})},
        ConversionCase{"MicroSignTakenForTheGreekMu",
                       {"1", "dB\u00B5V"},
                       Lines({"1\tdB\u03BCV", "-59\tdBmV", "-106\tdBm", "-136\tdBW",
                              "1.12201845430196\t\u03BCV", "2.51188643150958E-11\tmW"})},
        ConversionCase{"MicroSignInMicrovolts",
                       {"1", "\u00B5V"},
                       Lines({"0\tdB\u03BCV", "-60\tdBmV", "-107\tdBm", "-137\tdBW", "1\t\u03BCV",
                              "1.99526231496888E-11\tmW"})},
        ConversionCase{"ToPicksTheLinesInTheOrderGiven",
                       {"-30", "dBm", "--to", "mW", "--to=dBuV"},
                       Lines({"0.001\tmW", "77\tdB\u03BCV"})},
        ConversionCase{"OptionsMayFollowTheOperands",
                       {"-30", "dBm", "--format", "tsv"},
                       Lines({"dBuV\tdBmV\tdBm\tdBW\tuV\tmW\terror",
                              "77\t17\t-30\t-60\t7079.45784384138\t0.001\t"})},
        ConversionCase{"CsvWithHeader",
                       {"--format=csv", "-30", "dBm", "--to", "uV", "--to", "mW"},
                       Lines({"uV,mW,error", "7079.45784384138,0.001,"})},
        ConversionCase{"TsvWithoutHeader",
                       {"--no-header", "--format", "tsv", "0", "dBm", "--to", "dBW"},
                       Lines({"-30\t"})},
        ConversionCase{"JsonOneObjectOfStrings",
                       {"--format", "json", "4942", "dBuV"},
                       Lines({"{\"dBuV\":\"4942\",\"dBmV\":\"4882\",\"dBm\":\"4835\","
                              "\"dBW\":\"4805\",\"uV\":\"1.25892541179417E247\","
                              "\"mW\":\"3.16227766016838E483\"}"})},
        ConversionCase{"JsonWritesTheGivenUnitAsTheNumberRead",
                       {"--format=json", "--to", "mW", " 1.000 ", "mW"},
                       Lines({"{\"mW\":\"1\"}"})},
        ConversionCase{"TsvWritesALoneSeparatorAsZero",
                       {"--format=tsv", "--no-header", "--to", "dBm", "--to", "mW", ".e5", "dBm"},
                       Lines({"0\t1\t"})},
        ConversionCase{
            "NoValueMarkerIsAnOrdinaryLevel",
            {"4294967295", "mW"},
            Lines({"203.329598611463\tdB\u03BCV", "143.329598611463\tdBmV", "96.3295986114628\tdBm",
                   "66.3295986114628\tdBW", "14671682852.0135\t\u03BCV", "4294967295\tmW"})}),
    [](const auto& c) { return std::string(c.param.name); });

// The other units of RF work and given impedances. Without --impedance the window's six keep
// their texts; with one, their relations are that resistance's.
INSTANTIATE_TEST_SUITE_P(
    OtherUnits, Conversion,
    testing::Values(
        ConversionCase{"OneVoltInEveryOtherUnit",
                       {"1",    "V",  "--to", "mV", "--to", "nV", "--to", "dBV",  "--to", "W",
                        "--to", "uW", "--to", "nW", "--to", "pW", "--to", "dBuW", "--to", "dBpW"},
                       Lines({"1000\tmV", "1000000000\tnV", "0\tdBV", "0.0199526231496888\tW",
                              "19952.6231496888\t\u03BCW", "19952623.1496888\tnW",
                              "19952623149.6888\tpW", "43\tdB\u03BCW", "103\tdBpW"})},
        ConversionCase{"ANewUnitGivesTheWindowsSixByTheWindowsRelations",
                       {"1", "W"},
                       Lines({"137\tdB\u03BCV", "77\tdBmV", "30\tdBm", "0\tdBW",
                              "7079457.84384138\t\u03BCV", "1000\tmW"})},
        ConversionCase{"TheGivenTextIsKeptInItsColumn",
                       {"1.000", "mV", "--to", "mV", "--to", "dBmV"},
                       Lines({"1.000\tmV", "0\tdBmV"})},
        ConversionCase{"MicroSignAndAsciiSpellingsOfMicrowatts",
                       {"1", "\u00B5W", "--to", "dBm", "--to", "dB\u00B5W"},
                       Lines({"-30\tdBm", "0\tdB\u03BCW"})},
        ConversionCase{"DecibelsAbove1PicowattAndAMicrowatt",
                       {"0", "dBpW", "--to", "mW", "--to", "dBuW", "--to", "pW"},
                       Lines({"1E-9\tmW", "-60\tdB\u03BCW", "1\tpW"})},
        ConversionCase{"NanovoltsOfAWholeLevelAreExact",
                       {"1000", "nV", "--to", "dBuV", "--to", "uV"},
                       Lines({"0\tdB\u03BCV", "1\t\u03BCV"})},
        ConversionCase{"MachineFormatsNameThemInAscii",
                       {"--format", "csv", "--to", "uW", "--to", "dBuW", "-30", "dBm"},
                       "uW,dBuW,error\n1,0,\n"}),
    [](const auto& c) { return std::string(c.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Impedance, Conversion,
    testing::Values(ConversionCase{"FiftyOhmsIsTheExactRelationNotTheWindows107",
                                   {"--impedance", "50", "0", "dBm"},
                                   Lines({"106.98970004336\tdB\u03BCV", "46.9897000433602\tdBmV",
                                          "0\tdBm", "-30\tdBW", "223606.797749979\t\u03BCV",
                                          "1\tmW"})},
                    ConversionCase{"SeventyFiveOhmsForCable",
                                   {"--impedance=75", "--to", "dBmV", "--to", "uV", "-30", "dBm"},
                                   Lines({"18.750612633917\tdBmV", "8660.25403784439\t\u03BCV"})},
                    ConversionCase{"SixHundredOhmsForAudioLines",
                                   {"--impedance", "600", "--to", "V", "--to", "dBV", "0", "dBm"},
                                   Lines({"0.774596669241483\tV", "-2.21848749616356\tdBV"})},
                    ConversionCase{"VoltageToPowerThroughTheImpedance",
                                   {"--impedance", "50", "--to", "W", "--to", "dBm", "1", "V"},
                                   Lines({"0.02\tW", "13.0102999566398\tdBm"})},
                    ConversionCase{"ALevelOnItsOwnSideIgnoresTheImpedance",
                                   {"--impedance", "75", "--to", "dBW", "--to", "mW", "-30", "dBm"},
                                   Lines({"-60\tdBW", "0.001\tmW"})},
                    ConversionCase{"AFractionalResistance",
                                   {"--impedance", "0.5", "--to", "dBuV", "0", "dBm"},
                                   Lines({"86.9897000433602\tdB\u03BCV"})}),
    [](const auto& c) { return std::string(c.param.name); });

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  // The cases expect 2 when the arguments cannot be used: an unknown option or unit, an unreadable
  // value, a number out of range. They expect 1 when the request is understood but has no result,
  // such as 0 uV, which has no logarithm, or 49428 dBuV, which overflows.
  int status;
  // The message alone. The test puts "rflevel-cli: " in front and a line end behind, so a case
  // must hold neither.
  std::string err;
};
// The overload has to stand in the same namespace as its type, because GoogleTest finds it by
// argument-dependent lookup. Elsewhere it would be passed over without a compile error, and the
// case would be printed in the library's default way.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The counterpart of Conversion for runs that must fail. Its instantiations take up refused values
// and units (Cli), further units, impedances and the options for reading lines (OtherUnits), and
// misused options (Options).
class ConversionFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConversionFailure, SaysWhyOnStderrAndPrintsNothing) {
  const ProcessResult r = Cli(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  // Nothing may reach standard output, not even the column names of a machine format:
  // {"--format=csv", "0", "uV"} must give its message and no more. The conversion therefore has to
  // be finished before the first byte is written.
  EXPECT_EQ(r.out, "");
  // Compared whole, so exactly one line is allowed; a second message or a usage text after the
  // first would fail the case.
  EXPECT_EQ(r.err, "rflevel-cli: " + GetParam().err + "\n");
}

// A unit that differs just in case is suggested alone: MW gets mW, though W and uW are one letter
// away too. Otherwise the close ones are listed, and with none close the full list. Control bytes
// and quotes in an echoed argument come back in shell quoting: ESC [2J BEL becomes
// ''$'\033''[2J'$'\a'. Zero gives the rule alone, a negative number adds the floating-point fault.
// 49428 dBuV is 49321 dBm, and 10^4932.1 mW lies above the limit of an 80-bit extended number,
// about 1.19E4932.
INSTANTIATE_TEST_SUITE_P(
    Cli, ConversionFailure,
    testing::Values(
        FailureCase{
            "NoArguments",
            {},
            2,
            "expected VALUE UNIT, --from UNIT [FILE]... or --keys (see rflevel-cli --help)"},
        FailureCase{
            "MissingUnit",
            {"5"},
            2,
            "expected VALUE UNIT, --from UNIT [FILE]... or --keys (see rflevel-cli --help)"},
        FailureCase{
            "OneOperandTooMany",
            {"5", "dBm", "mW"},
            2,
            "expected VALUE UNIT, --from UNIT [FILE]... or --keys (see rflevel-cli --help)"},
        FailureCase{"UnitInTheWrongCaseNamesTheRightOne",
                    {"5", "dbm"},
                    2,
                    "unknown unit 'dbm' (did you mean dBm?)"},
        FailureCase{
            "MilliwattsAreNotMegawatts", {"5", "MW"}, 2, "unknown unit 'MW' (did you mean mW?)"},
        FailureCase{"UnitOneLetterShortNamesEveryCloseOne",
                    {"5", "dBu"},
                    2,
                    "unknown unit 'dBu' (did you mean dBuV, dBm, dBW, dBV or dBuW?)"},
        FailureCase{"UnitFarFromEveryUnitListsThemAll",
                    {"5", "volt"},
                    2,
                    "unknown unit 'volt' (use dBuV, dBmV, dBm, dBW, uV, mW, V, mV, nV, dBV, W, uW, "
                    "nW, pW, dBuW or dBpW)"},
        FailureCase{"UnreadableValue",
                    {"1,5", "dBm"},
                    2,
                    "cannot read '1,5' as a level: a decimal comma (read it with --decimal-comma)"},
        FailureCase{"EmptyValue", {"", "dBm"}, 2, "cannot read '' as a level: empty"},
        FailureCase{"LoneMinus", {"-", "dBm"}, 2, "cannot read '-' as a level: no value"},
        FailureCase{
            "BeyondTheDoubleRange", {"1e309", "dBm"}, 2, "1e309 is beyond the range of a level"},
        FailureCase{
            "BeyondTheExtendedRange", {"1e4000", "uV"}, 2, "1e4000 is beyond the range of a level"},
        FailureCase{"BeyondTheRangeWithBlanksIsQuoted",
                    {" -1e400 ", "dBm"},
                    2,
                    "' -1e400 ' is beyond the range of a level"},
        FailureCase{"BigNumberWithSomethingAfterItIsUnreadable",
                    {"1e4000x", "dBm"},
                    2,
                    "cannot read '1e4000x' as a level: not a number"},
        FailureCase{"ExponentWithoutMantissaIsUnreadable",
                    {"e4000", "dBm"},
                    2,
                    "cannot read 'e4000' as a level: not a number"},
        FailureCase{"ZeroMicrovolts", {"0", "uV"}, 1, "a voltage must be above zero"},
        FailureCase{"NegativeZeroMilliwatts", {"-.", "mW"}, 1, "a power must be above zero"},
        FailureCase{"NegativeMicrovoltsNameTheRuleAndTheFault",
                    {"-5", "uV"},
                    1,
                    "a voltage must be above zero: Invalid floating point operation."},
        FailureCase{"NegativeMilliwatts",
                    {"-1", "mW"},
                    1,
                    "a power must be above zero: Invalid floating point operation."},
        FailureCase{"TerminalControlsInTheValueAreEscaped",
                    {"\x1b[2J\x07", "dBm"},
                    2,
                    "cannot read ''$'\\033''[2J'$'\\a' as a level: not a number"},
        FailureCase{"C1ControlsAndAQuoteAreEscaped",
                    {"1\xC2\x9B'", "dBm"},
                    2,
                    "cannot read '1'$'\\302\\233'''\\''' as a level: not a number"},
        FailureCase{"MilliwattOutputOverflows", {"49428", "dBuV"}, 1, "Floating point overflow."},
        FailureCase{
            "WholeNegativeExponentOverflows", {"-98660", "dBuV"}, 1, "Floating point overflow."}),
    [](const auto& c) { return std::string(c.param.name); });

// 49320 dBm would still fit as 1E4932 mW, but the same power is 10^9 times as many picowatts, and
// 1E4941 overflows. An impedance must read as a positive finite number to its last character, so
// 0, -50, 1e999 and 75ohm are refused alike. Field numbers start at 1. --field and its companions
// describe lines of input and so need --from. A second --from with another unit is a clash, and
// auto counts as another unit.
INSTANTIATE_TEST_SUITE_P(
    OtherUnits, ConversionFailure,
    testing::Values(
        FailureCase{"ZeroNanowatts", {"0", "nW"}, 1, "a power must be above zero"},
        FailureCase{"NegativeVolts",
                    {"-1", "V"},
                    1,
                    "a voltage must be above zero: Invalid floating point operation."},
        FailureCase{"NegativeMicrowattsAtAnImpedance",
                    {"--impedance", "75", "-1", "uW"},
                    1,
                    "a power must be above zero: Invalid floating point operation."},
        FailureCase{"BeyondTheRangeInAnotherUnit",
                    {"--impedance", "75", "1e400", "dBV"},
                    2,
                    "1e400 is beyond the range of a level"},
        FailureCase{"PicowattsBeyondTheExtendedRange",
                    {"--to", "pW", "49320", "dBm"},
                    1,
                    "Floating point overflow."},
        FailureCase{"UnknownUnitNamesTheNewOnesToo",
                    {"1", "dBmW"},
                    2,
                    "unknown unit 'dBmW' (did you mean dBmV, dBm, dBW, dBuW or dBpW?)"},
        FailureCase{"ZeroOhms",
                    {"--impedance", "0", "1", "dBm"},
                    2,
                    "cannot read '0' as an impedance (give a positive finite resistance in ohms)"},
        FailureCase{"NegativeOhms",
                    {"--impedance=-50", "1", "dBm"},
                    2,
                    "cannot read '-50' as an impedance (give a positive finite resistance in "
                    "ohms)"},
        FailureCase{"InfiniteOhms",
                    {"--impedance", "1e999", "1", "dBm"},
                    2,
                    "cannot read '1e999' as an impedance (give a positive finite resistance in "
                    "ohms)"},
        FailureCase{"OhmsWithAUnit",
                    {"--impedance", "75ohm", "1", "dBm"},
                    2,
                    "cannot read '75ohm' as an impedance (give a positive finite resistance in "
                    "ohms)"},
        FailureCase{"FieldWithoutFrom",
                    {"--field", "2", "1", "dBm"},
                    2,
                    "'--field', '--delimiter', '--header-lines', '--header=N', '--replace' and "
                    "'--invalid' need '--from' (see "
                    "rflevel-cli --help)"},
        FailureCase{"FieldZero",
                    {"--from", "dBm", "--field", "0"},
                    2,
                    "cannot read '0' as a list of fields: '0' is no field number (1 is the first, "
                    "at most 1000000000)"},
        FailureCase{"FieldNotANumber",
                    {"--from", "dBm", "--field=x"},
                    2,
                    "cannot read 'x' as a list of fields: 'x' is no field number (1 is the first, "
                    "at most 1000000000)"},
        FailureCase{"DelimiterOfTwoBytes",
                    {"--from", "dBm", "--delimiter", "ab"},
                    2,
                    "the delimiter must be one byte, not 'ab'"},
        FailureCase{"HeaderLinesNotANumber",
                    {"--from", "dBm", "--header-lines", "x"},
                    2,
                    "cannot read 'x' as a number of lines"},
        FailureCase{"AutoAndAUnit",
                    {"--from", "auto", "--from", "dBm"},
                    2,
                    "option '--from' given twice, with different units"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- --keys ----

struct ScriptCase {
  const char* name;
  // Goes to standard input, one command a line: type adds characters to a field, back removes one
  // or the given number of them, set replaces the text, and sep changes the decimal separator.
  // Fields 1 to 6 are dBuV, dBmV, dBm, dBW, uV and mW. Each command works on the fields as the one
  // before left them, so the order of the lines matters.
  std::string script;
  // One row of the six fields, parted by tabs, for each command as the fields stand after it; even
  // sep leaves a row, of empty fields if nothing was typed yet. A fault puts a line starting with
  // "! " before its command's row. Blank lines and lines starting with # leave no row.
  std::string out;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class KeyScript : public testing::TestWithParam<ScriptCase> {};

// Status 0 is required even for scripts that raise faults: such a fault belongs to the replayed
// edit and is shown on standard output as a "! " line. Status 2 is kept for a command that cannot
// be understood, which the tests after the cases cover.
TEST_P(KeyScript, ReplaysTheEditsAsTheWindowWould) {
  const ProcessResult r = Cli({"--keys"}, GetParam().script);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
}

// Typing 8 after 4942 makes 49428. dBmV, dBm, dBW and uV are rewritten in turn, then mW overflows:
// the 8 is dropped and mW keeps 3.16227766016838E483, so the row shows two levels at once. With
// -98660 the fault comes a field earlier, so uV keeps its old value too. A lone minus, or a field
// emptied by "back 1 5", which asks for more characters than there are, leaves the other five as
// they were. "set 3 x" is refused without a "! " line.
INSTANTIATE_TEST_SUITE_P(
    Cli, KeyScript,
    testing::Values(
        ScriptCase{"OneKeyRewritesTheOtherFive", "type 1 4\n",
                   "4\t-56\t-103\t-133\t1.58489319246111\t5.01187233627272E-11\n"},
        ScriptCase{"FaultKeepsTheLaterFieldsAndDropsTheKey", "type 1 4942\ntype 1 8\ntype 1 1\n",
                   Lines({"4942\t4882\t4835\t4805\t1.25892541179417E247\t3.16227766016838E483",
                          "! Floating point overflow.",
                          "4942\t49368\t49321\t49291\t2.51188643150958E2471\t3.16227766016838E483",
                          "49421\t49361\t49314\t49284\t1.12201845430196E2471"
                          "\t2.51188643150958E4931"})},
        ScriptCase{
            "MilliwattsBelowOneTypedDigitByDigit", "type 6 0\ntype 6 .\ntype 6 001\n",
            Lines({"\t\t\t\t\t0", "\t\t\t\t\t0.", "77\t17\t-30\t-60\t7079.45784384138\t0.001"})},
        ScriptCase{"NegativeMicrovoltsFaultAndKeepTheMinus", "type 5 -\ntype 5 5\n",
                   Lines({"\t\t\t\t-\t", "! Invalid floating point operation.", "\t\t\t\t-\t"})},
        ScriptCase{"BackspaceToALoneMinusAndEmpty", "type 1 -5\nback 1\nback 1 5\n",
                   Lines({"-5\t-65\t-112\t-142\t0.562341325190349\t6.30957344480193E-12",
                          "-\t-65\t-112\t-142\t0.562341325190349\t6.30957344480193E-12",
                          "\t-65\t-112\t-142\t0.562341325190349\t6.30957344480193E-12"})},
        ScriptCase{"UnreadablePasteIsRefusedAndHandsOnThePresentLevel",
                   "type 3 0\nset 2 5\nset 3 x\n",
                   Lines({"107\t47\t0\t-30\t223872.113856834\t1",
                          "65\t5\t-42\t-72\t1778.27941003892\t6.30957344480193E-5",
                          "65\t5\t-42\t-72\t1778.27941003892\t6.30957344480193E-5"})},
        ScriptCase{"CommaSeparatorIsTypedAndWritten", "sep ,\ntype 1 1,5\n# a comment\n\n",
                   Lines({"\t\t\t\t\t",
                          "1,5\t-58,5\t-105,5\t-135,5\t1,18850222743702\t"
                          "2,81838293126445E-11"})},
        ScriptCase{"ErrorBoxForEveryFaultOfACommand", "type 1 -9866\ntype 1 0\n",
                   Lines({"-9866\t-9926\t-9973\t-10003\t5.01187233627272E-494"
                          "\t5.01187233627272E-998",
                          "! Floating point overflow.",
                          "-9866\t-98720\t-98767\t-98797\t5.01187233627272E-494"
                          "\t5.01187233627272E-998"})}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Cli, MalformedCommandNamesItsLineAndStops) {
  const ProcessResult r = Cli({"--keys"}, "type 1 1\n\ntype 7 1\ntype 1 2\n");
  EXPECT_EQ(r.status, 2);
  // The row of the command before the malformed one stays, and "type 1 2" after it must leave
  // none: the first malformed command ends the run without undoing what was already done.
  EXPECT_EQ(r.out, "1\t-59\t-106\t-136\t1.12201845430196\t2.51188643150958E-11\n");
  EXPECT_EQ(r.err, "rflevel-cli: line 3: expected a field number from 1 to 6\n");
}

// The field number is a valid one here, so the unknown verb is the sole reason to refuse the line.
TEST(Cli, UnknownVerbIsMalformed) {
  const ProcessResult r = Cli({"--keys"}, "press 1 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "rflevel-cli: line 1: unknown command 'press'\n");
}

TEST(Cli, FullOutputIsAnErrorNotASilentSuccess) {
  // The fourth argument sends standard output to /dev/full, a Linux device on which writes fail
  // for want of space. Output this short may sit in a buffer until it is flushed, so the program
  // has to check the last flush too; otherwise it could end with status 0 although the result was
  // lost.
  const ProcessResult r = RunProcess(RFLEVEL_CLI_PATH, {"0", "dBm"}, "", "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "rflevel-cli: cannot write the output\n");
}

// ---- command-line conventions ----

// Columns as a terminal counts them: UTF-8 continuation bytes take none.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  // A continuation byte has the top bits 10, so masking it with 0xC0 leaves 0x80. The Greek mu is
  // the bytes CE BC: CE leaves C0 and counts, BC leaves 80 and does not, so "μV" takes 2 columns
  // in 3 bytes. One code point is taken as one column, which suits text without wide or combining
  // characters.
  for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

TEST(Cli, HelpGoesToStdoutInLinesOfAtMost80Columns) {
  // State: none. Action: --help and -h. Expected: the same text on stdout, status 0, no line
  // wider than 80 columns, every option named.
  const ProcessResult r = Cli({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Marks the first byte not yet measured. It is declared outside the loop because the check after
  // the loop needs its last value.
  std::size_t start = 0;
  for (std::size_t end = r.out.find('\n'); end != std::string::npos;
       start = end + 1, end = r.out.find('\n', start)) {
    // The line end is left out of the piece, so it does not count as a column.
    const std::string line = r.out.substr(start, end - start);
    EXPECT_LE(Columns(line), 80u) << line;
  }
  // After the loop start is one past the last line end. For "a\nb" it would be 2 with a size of 3,
  // so an unfinished last line, which the loop does not measure, is caught here.
  EXPECT_EQ(start, r.out.size()) << "the last line has no line end";
  for (const char* option : {"VALUE UNIT", "--from UNIT", "--to UNIT", "--format FORMAT",
                             "--header", "--no-header", "--keys", "-h, --help", "--version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(Cli({"-h"}).out, r.out);
  // The request for help wins over a complete conversion given before it: no line about 5 dBm may
  // be printed.
  EXPECT_EQ(Cli({"5", "dBm", "--help"}).out, r.out);
}

TEST(Cli, VersionNamesTheProgramItsVersionAndLicence) {
  const ProcessResult r = Cli({"--version"});
  EXPECT_EQ(r.status, 0);
  // The compiler joins the neighbouring literals, so RFLEVEL_VERSION must be defined as a quoted
  // string; a bare number would not compile.
  EXPECT_EQ(r.out, "rflevel-cli (rflevel) " RFLEVEL_VERSION "\nLicense: MIT\n");
}

TEST(Cli, OptionValueAfterAnEqualsSignOrAsTheNextArgument) {
  // State: none. Action: each option's value given both ways. Expected: the same output.
  const std::string level = "-30";
  // The value -30 stands right after an option here, so in both spellings the parser has to see
  // that --to already has its unit and take -30 as an operand.
  EXPECT_EQ(Cli({"--format=json", "--to=mW", level, "dBm"}).out,
            Cli({"--format", "json", "--to", "mW", level, "dBm"}).out);
  // With --from the level comes from standard input, so the line "1\n" is passed and no operand is
  // needed.
  EXPECT_EQ(Cli({"--from=dBm", "--format=csv"}, "1\n").out,
            Cli({"--from", "dBm", "--format", "csv"}, "1\n").out);
}

TEST(Cli, DoubleDashEndsTheOptions) {
  // After "--", an argument that looks like an option is an operand: here a file name.
  const ProcessResult r = Cli({"--from", "dBm", "--", "--to"});
  // Status 1 and not 2: the command line itself is well formed, and the fault is a file that
  // cannot be opened. The test counts on there being no file called "--to" in the working
  // directory.
  EXPECT_EQ(r.status, 1);
  // The row of names is expected although no file could be read. In this mode the header does not
  // wait for a good line, unlike a single conversion, where a fault leaves standard output empty.
  EXPECT_EQ(r.out, "dBuV\tdBmV\tdBm\tdBW\tuV\tmW\terror\n");
  EXPECT_EQ(r.err, "rflevel-cli: --to: No such file or directory\n");
}

// Most of these are faults of the command line and give 2; 0 uV gives 1 because its options are
// good and just the level has no result. -x is refused as an option, whereas -30 and -. are taken
// as levels in other cases. --keys stands alone, so an option or an operand beside it is refused.
// The unit dB ESC m is escaped in the message and still gets a suggestion, as it is one character
// away from dBm.
INSTANTIATE_TEST_SUITE_P(
    Options, ConversionFailure,
    testing::Values(
        FailureCase{"UnknownOption",
                    {"--frm", "dBm"},
                    2,
                    "unknown option '--frm' (see rflevel-cli --help)"},
        FailureCase{
            "UnknownShortOption", {"-x", "dBm"}, 2, "unknown option '-x' (see rflevel-cli --help)"},
        FailureCase{"OptionWithoutItsValue", {"--from"}, 2, "option '--from' needs a unit"},
        FailureCase{"FormatWithoutItsValue",
                    {"5", "dBm", "--format"},
                    2,
                    "option '--format' needs a format"},
        FailureCase{"ValueForAnOptionWithout",
                    {"--no-header=yes", "5", "dBm"},
                    2,
                    "option '--no-header' takes no value"},
        FailureCase{"UnknownFormat",
                    {"--format=xml", "5", "dBm"},
                    2,
                    "unknown format 'xml' (use text, tsv, csv or json)"},
        FailureCase{
            "UnknownUnitInFrom", {"--from", "dbuv"}, 2, "unknown unit 'dbuv' (did you mean dBuV?)"},
        FailureCase{
            "UnknownUnitInTo", {"--to=uw", "5", "dBm"}, 2, "unknown unit 'uw' (did you mean uW?)"},
        FailureCase{"SameUnitTwiceInTo",
                    {"--to", "mW", "--to", "mW", "5", "dBm"},
                    2,
                    "unit mW given twice to '--to'"},
        FailureCase{"TwoDifferentFromUnits",
                    {"--from", "mW", "--from", "uV"},
                    2,
                    "option '--from' given twice, with different units"},
        FailureCase{"KeysWithAnotherOption",
                    {"--keys", "--format", "json"},
                    2,
                    "'--keys' takes no other option and no operand (see rflevel-cli --help)"},
        FailureCase{"KeysWithAnOperand",
                    {"--keys", "x"},
                    2,
                    "'--keys' takes no other option and no operand (see rflevel-cli --help)"},
        FailureCase{"UnreadableValueInAMachineFormat",
                    {"--format=tsv", "1,5", "dBm"},
                    2,
                    "cannot read '1,5' as a level: a decimal comma (read it with --decimal-comma)"},
        FailureCase{"FaultInAMachineFormatPrintsNoRow",
                    {"--format=csv", "0", "uV"},
                    1,
                    "a voltage must be above zero"},
        FailureCase{"UnknownUnitWithAnEscapeIsEscaped",
                    {"5", "dB\x1bm"},
                    2,
                    "unknown unit 'dB'$'\\033''m' (did you mean dBm?)"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- --from: one level a line ----

const std::string kTsvHeader = "dBuV\tdBmV\tdBm\tdBW\tuV\tmW\terror\n";
// The row for -30 dBm in the six default columns: -30 + 107 = 77 dBuV, 77 - 60 = 17 dBmV, -30 - 30
// = -60 dBW, 10^(77/20) = 7079.46 uV and 10^(-30/10) = 0.001 mW. The tab before the line end opens
// the empty error column. It fits tsv output without --to.
const std::string kMinus30Dbm = "77\t17\t-30\t-60\t7079.45784384138\t0.001\t\n";
// 0 dBm is 1 mW, and the window's offset puts it at exactly 107 dBuV.
const std::string kZeroDbm = "107\t47\t0\t-30\t223872.113856834\t1\t\n";
// Six tabs part seven empty columns, the six values and the error. A blank line gives this row
// instead of none, which keeps the rows in step with the input lines.
const std::string kEmptyRow = "\t\t\t\t\t\t\n";
// The error column holds a general text. The particular reason, such as "a decimal comma", goes to
// stderr together with the name of the input and the number of the line.
const std::string kUnreadableRow = "\t\t\t\t\t\tcannot read the line as a level\n";

struct BatchCase {
  const char* name;
  std::vector<std::string> args;
  // The bytes for standard input. A std::string can hold a NUL, a byte-order mark or a CR, but a
  // case with a NUL must give the length, or the text would end there.
  std::string input;
  // The whole of standard output, with the rows of bad lines in their places among the good ones.
  std::string out;
  std::vector<std::string> err;  // the lines on stderr, without "rflevel-cli: "
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

// Unlike a single conversion, a bad line does not end the run. That is why a case here lists
// output and messages side by side and why it needs a fixture apart from ConversionFailure.
class Batch : public testing::TestWithParam<BatchCase> {};

TEST_P(Batch, WritesOneRowPerLineInOrderAndNamesEveryBadLine) {
  // State: the lines on standard input. Action: the batch mode. Expected: one row per line,
  // the bad ones as error rows, one message for each on stderr, status 1 when there was one.
  const BatchCase& c = GetParam();
  const ProcessResult r = Cli(c.args, c.input);
  EXPECT_EQ(r.out, c.out);
  std::string err;
  // The messages are joined in the order of the case's list, so the comparison also checks that
  // they come in the order of the bad lines.
  for (const std::string& line : c.err) err += "rflevel-cli: " + line + "\n";
  EXPECT_EQ(r.err, err);
  // The status follows from the messages: none means 0, one or more means 1. A case thus cannot
  // ask for 2; command lines that are refused belong to ConversionFailure.
  EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
}

// Some inputs hang on how C++ reads literals: "\xEF\xBB\xBF" "0" is split because the hex escape
// would swallow the 0, and "0\0" "5" because \05 is one octal escape. The length 9 in the NUL case
// ends before the last line end. The reader is lenient: "." and ".e5" give 0, "1e+" gives 1, and
// blanks around a number are passed over, but a tab is not. An overflow in mW empties the whole
// row, whereas --keys keeps the fields rewritten before the fault.
INSTANTIATE_TEST_SUITE_P(
    Cli, Batch,
    testing::Values(
        BatchCase{"GoodLinesWithAHeader",
                  {"--from", "dBm"},
                  "-30\n0\n",
                  kTsvHeader + kMinus30Dbm + kZeroDbm,
                  {}},
        BatchCase{"LastLineWithoutLineEnd",
                  {"--from", "dBm", "--no-header"},
                  "-30\n0",
                  kMinus30Dbm + kZeroDbm,
                  {}},
        BatchCase{"NoInputGivesTheHeaderAlone", {"--from", "dBm"}, "", kTsvHeader, {}},
        BatchCase{"MachineFormatsWriteTheGivenUnitAsTheNumberRead",
                  {"--from", "dBm", "--no-header", "--to", "dBm", "--to", "dBW"},
                  " 1e1 \n.\n1e\n1e+\n-.\n .5 \n.e5\n-030.500\n",
                  "10\t-20\t\n0\t-30\t\n1\t-29\t\n1\t-29\t\n0\t-30\t\n0.5\t-29.5\t\n"
                  "0\t-30\t\n-30.5\t-60.5\t\n",
                  {}},
        BatchCase{"GivenUnitIsWrittenAsTheDisplayWritesIt",
                  {"--from", "dBm", "--no-header", "--to", "dBm"},
                  "1.50\n01\n1.\n-0\n+1\n1e3\n0.0001\n0.00001\n-0.5\n1234.5\n100\n"
                  "0.000123456789012345\n0.0001234567890123456\n",
                  "1.5\t\n1\t\n1\t\n0\t\n1\t\n1000\t\n0.0001\t\n1E-5\t\n-0.5\t\n1234.5\t\n"
                  "100\t\n0.000123456789012345\t\n0.000123456789012346\t\n",
                  {}},
        BatchCase{"GivenUnitOfFifteenDigitsAndMoreIsWrittenAsTheDisplayWritesIt",
                  {"--from", "uV", "--no-header", "--to", "uV"},
                  "123456789012345\n1234567890123456\n12345678901234.5\n1234567890123.45\n"
                  "999999999999999\n9999999999999995\n",
                  "123456789012345\t\n1.23456789012346E15\t\n12345678901234.5\t\n"
                  "1234567890123.45\t\n999999999999999\t\n1E16\t\n",
                  {}},
        BatchCase{"TextKeepsTheGivenTextInItsColumn",
                  {"--from", "dBm", "--no-header", "--format", "text"},
                  " 1e1 \n",
                  "117\t57\t 1e1 \t-20\t707945.784384138\t10\t\n",
                  {}},
        BatchCase{"EmptyLinesAreEmptyRowsAndNoError",
                  {"--from", "dBm", "--no-header"},
                  "\n-30\n\n\n0\n\n",
                  kEmptyRow + kMinus30Dbm + kEmptyRow + kEmptyRow + kZeroDbm + kEmptyRow,
                  {}},
        BatchCase{"CrLfLineEnds",
                  {"--from", "dBm", "--no-header"},
                  "-30\r\n\r\n0\r\n",
                  kMinus30Dbm + kEmptyRow + kZeroDbm,
                  {}},
        BatchCase{"CrAtTheEndOfTheLastLine", {"--from", "dBm", "--no-header"}, "0\r", kZeroDbm, {}},
        BatchCase{"ByteOrderMarkAtTheStartIsSkipped",
                  {"--from", "dBm", "--no-header"},
                  "\xEF\xBB\xBF-30\r\n0\r\n",
                  kMinus30Dbm + kZeroDbm,
                  {}},
        BatchCase{"ByteOrderMarkElsewhereIsPartOfItsLine",
                  {"--from", "dBm", "--no-header"},
                  "-30\n\xEF\xBB\xBF"
                  "0\n",
                  kMinus30Dbm + kUnreadableRow,
                  {"(standard input):2: cannot read '\xEF\xBB\xBF"
                   "0' as a level: not a number"}},
        BatchCase{"EveryKindOfBadLine",
                  {"--from", "mW", "--no-header", "--to", "dBm"},
                  "1\nabc\n1,5\n-\n 1 x\n0\n-.\n-1\n1e4933\n \n\t1\n1\n",
                  "0\t\n"
                  "\tcannot read the line as a level\n"
                  "\tcannot read the line as a level\n"
                  "\tcannot read the line as a level\n"
                  "\tcannot read the line as a level\n"
                  "\ta power must be above zero\n"
                  "\ta power must be above zero\n"
                  "\ta power must be above zero: Invalid floating point operation.\n"
                  "\tthe number is beyond the range of a level\n"
                  "\tcannot read the line as a level\n"
                  "\tcannot read the line as a level\n"
                  "0\t\n",
                  {"(standard input):2: cannot read 'abc' as a level: not a number",
                   "(standard input):3: cannot read '1,5' as a level: a decimal comma (read it "
                   "with --decimal-comma)",
                   "(standard input):4: cannot read '-' as a level: no value",
                   "(standard input):5: cannot read ' 1 x' as a level: not a number",
                   "(standard input):6: a power must be above zero",
                   "(standard input):7: a power must be above zero",
                   "(standard input):8: a power must be above zero: Invalid floating point "
                   "operation.",
                   "(standard input):9: 1e4933 is beyond the range of a level",
                   "(standard input):10: cannot read ' ' as a level: blanks only",
                   "(standard input):11: cannot read ''$'\\t''1' as a level: not a number"}},
        BatchCase{"OverflowInTheLastFieldDropsTheWholeRow",
                  {"--from", "dBuV", "--no-header"},
                  "49428\n-98660\n1\n",
                  "\t\t\t\t\t\tFloating point overflow.\n"
                  "\t\t\t\t\t\tFloating point overflow.\n"
                  "1\t-59\t-106\t-136\t1.12201845430196\t2.51188643150958E-11\t\n",
                  {"(standard input):1: Floating point overflow.",
                   "(standard input):2: Floating point overflow."}},
        BatchCase{"BeyondTheDoubleRangeIsOutOfRange",
                  {"--from", "dBm", "--no-header"},
                  "1e309\n-1e05000\n",
                  "\t\t\t\t\t\tthe number is beyond the range of a level\n"
                  "\t\t\t\t\t\tthe number is beyond the range of a level\n",
                  {"(standard input):1: 1e309 is beyond the range of a level",
                   "(standard input):2: -1e05000 is beyond the range of a level"}},
        BatchCase{
            "TerminalControlsAndBadUtf8InALineAreEscaped",
            {"--from", "dBm", "--no-header", "--to", "dBm"},
            "\x1b[2J\n\x1b]0;t\x07\n\xCE\xBC\x9b\xC0\xAF\xED\xA0\x80\n",
            "\tcannot read the line as a level\n\tcannot read the line as a level\n"
            "\tcannot read the line as a level\n",
            {"(standard input):1: cannot read ''$'\\033''[2J' as a level: not a number",
             "(standard input):2: cannot read ''$'\\033'']0;t'$'\\a' as a level: not a number",
             "(standard input):3: cannot read '\u03BC'$'\\233\\300\\257\\355\\240\\200' "
             "as a level: not a number"}},
        BatchCase{"NulByteMakesTheLineBad",
                  {"--from", "dBm", "--no-header"},
                  std::string("-30\n0\0"
                              "5\n0\n",
                              9),
                  kMinus30Dbm + "\t\t\t\t\t\tcontains a NUL byte\n" + kZeroDbm,
                  {"(standard input):2: contains a NUL byte"}},
        BatchCase{"NoValueMarkerIsAnOrdinaryLevel",
                  {"--from", "mW", "--to", "mW", "--no-header"},
                  "4294967295\n",
                  "4294967295\t\n",
                  {}},
        BatchCase{"ToPicksTheColumns",
                  {"--from", "dBm", "--to", "mW", "--to", "dBuV"},
                  "-30\nx\n",
                  "mW\tdBuV\terror\n0.001\t77\t\n\t\tcannot read the line as a level\n",
                  {"(standard input):2: cannot read 'x' as a level: not a number"}},
        BatchCase{"Csv",
                  {"--from", "dBm", "--format", "csv"},
                  "-30\n\nx\n",
                  "dBuV,dBmV,dBm,dBW,uV,mW,error\n77,17,-30,-60,7079.45784384138,0.001,\n"
                  ",,,,,,\n,,,,,,cannot read the line as a level\n",
                  {"(standard input):3: cannot read 'x' as a level: not a number"}},
        BatchCase{"Json",
                  {"--from", "uV", "--format=json", "--to", "dBuV", "--to", "mW"},
                  "1\n\n0\n1e5\n",
                  "{\"dBuV\":\"0\",\"mW\":\"1.99526231496888E-11\"}\n{}\n"
                  "{\"error\":\"a voltage must be above zero\"}\n"
                  "{\"dBuV\":\"100\",\"mW\":\"0.199526231496888\"}\n",
                  {"(standard input):3: a voltage must be above zero"}},
        BatchCase{"TextRowsForPeople",
                  {"--from", "uV", "--format", "text", "--to", "uV"},
                  "1\n0\n",
                  "\u03BCV\terror\n1\t\n\ta voltage must be above zero\n",
                  {"(standard input):2: a voltage must be above zero"}},
        BatchCase{"DashIsStandardInput",
                  {"--from", "dBm", "--no-header", "-"},
                  "-30\n",
                  kMinus30Dbm,
                  {}}),
    [](const auto& c) { return std::string(c.param.name); });

// The fields of a log: the row is the line's fields, then the values.
INSTANTIATE_TEST_SUITE_P(
    LogFields, Batch,
    testing::Values(
        BatchCase{"BlanksPartTheFieldsByDefault",
                  {"--from", "dBm", "--field", "3", "--to", "dBuV"},
                  "  12:00  1e9\t -30  \n",
                  "12:00\t1e9\t-30\t77\t\n",
                  {}},
        BatchCase{
            "CsvQuotesAndCrLf",
            {"--from", "dBm", "--delimiter", ",", "--field", "2", "--format", "csv", "--to", "mW"},
            "\"a, \"\"b\"\"\",-30,x\r\n",
            "\"a, \"\"b\"\"\",-30,x,0.001,\n",
            {}},
        BatchCase{"DelimiterAloneMeansTheFirstField",
                  {"--from", "dBm", "--delimiter=;", "--to", "dBuV"},
                  "-30;x\n",
                  "-30\tx\t77\t\n",
                  {}},
        BatchCase{"EveryTabPartsTwoFields",
                  {"--from", "dBm", "--delimiter", "\t", "--field", "3", "--to", "dBuV"},
                  "a\t\t-30\n",
                  "a\t\t-30\t77\t\n",
                  {}},
        BatchCase{"HeaderLineFollowedByTheNames",
                  {"--from", "dBm", "--delimiter", ",", "--field", "2", "--header-lines", "1",
                   "--format", "csv", "--to", "dBuV"},
                  "time,level\n12:00,-30\n",
                  "time,level,dBuV,error\n12:00,-30,77,\n",
                  {}},
        BatchCase{"EarlierHeaderLinesAndNoHeaderGetEmptyColumns",
                  {"--from", "dBm", "--field", "2", "--header-lines", "2", "--no-header",
                   "--format", "csv", "--to", "dBuV"},
                  "# probe 7\ntime level\n12:00 -30\n",
                  "#,probe,7,,\ntime,level,,\n12:00,-30,77,\n",
                  {}},
        BatchCase{"FieldsWithoutHeaderLinesHaveNoRowOfNames",
                  {"--from", "dBm", "--field", "1", "--format", "csv", "--to", "dBuV"},
                  "-30\n",
                  "-30,77,\n",
                  {}},
        BatchCase{"HeaderLinesOfTheWholeLineGiveTheRowOfNames",
                  {"--from", "dBm", "--header-lines", "1", "--to", "dBuV"},
                  "level\n-30\n",
                  "dBuV\terror\n77\t\n",
                  {}},
        BatchCase{"JsonRowsCarryTheFields",
                  {"--from", "dBm", "--delimiter", ",", "--field", "2", "--header-lines", "1",
                   "--format", "json", "--to", "dBuV"},
                  "t,l\n12:00,-30\n12:01,n/a\n12:02,\n\n",
                  "{\"header\":[\"t\",\"l\"]}\n{\"fields\":[\"12:00\",\"-30\"],\"dBuV\":\"77\"}\n"
                  "{\"fields\":[\"12:01\",\"n/a\"],\"error\":\"cannot read the line as a level\"}\n"
                  "{\"fields\":[\"12:02\",\"\"]}\n{}\n",
                  {"(standard input):3: field 2: cannot read 'n/a' as a level: no value"}},
        BatchCase{"AnEmptyFieldIsAnEmptyRowWithItsFields",
                  {"--from", "dBm", "--delimiter", ",", "--field", "2", "--format", "csv", "--to",
                   "dBuV"},
                  "a,,c\n",
                  "a,,c,,\n",
                  {}},
        BatchCase{"ALineWithTooFewFields",
                  {"--from", "dBm", "--field", "3", "--format", "csv", "--to", "dBuV"},
                  "12:00 -30\n",
                  "12:00,-30,,no field 3\n",
                  {"(standard input):1: no field 3 (the line has 2)"}},
        BatchCase{"AQuotedFieldLeftOpen",
                  {"--from", "dBm", "--delimiter", ",", "--field", "2", "--format", "csv", "--to",
                   "dBuV"},
                  "\"a,-30\n-30,x\n",
                  "\"\"\"a,-30\",,a quoted field does not end on its line\n"
                  "-30,x,,cannot read the line as a level\n",
                  {"(standard input):1: a quoted field does not end on its line",
                   "(standard input):2: field 2: cannot read 'x' as a level: not a number"}}),
    [](const auto& c) { return std::string(c.param.name); });

// The other units beside the window's six leave the six texts as the window writes them.
INSTANTIATE_TEST_SUITE_P(
    OtherUnits, Batch,
    testing::Values(BatchCase{
        "BesideTheWindowsSixTheirTextsStayTheWindows",
        {"--from", "dBm", "--no-header", "--to", "dBuV", "--to", "dBmV", "--to", "dBm", "--to",
         "dBW", "--to", "uV", "--to", "mW", "--to", "W", "--to", "dBpW"},
        "-30\n 1e1 \n4942\n-9866\n.\n",
        "77\t17\t-30\t-60\t7079.45784384138\t0.001\t1E-6\t60\t\n"
        "117\t57\t10\t-20\t707945.784384138\t10\t0.01\t100\t\n"
        "5049\t4989\t4942\t4912\t2.81838293126445E252\t1.58489319246111E494"
        "\t1.58489319246111E491\t5032\t\n"
        "-9759\t-9819\t-9866\t-9896\t1.12201845430196E-488\t2.51188643150958E-987"
        "\t2.51188643150958E-990\t-9776\t\n"
        "107\t47\t0\t-30\t223872.113856834\t1\t0.001\t90\t\n",
        {}}),
    [](const auto& c) { return std::string(c.param.name); });

// Each line writes its unit after its value.
INSTANTIATE_TEST_SUITE_P(
    UnitOnLine, Batch,
    testing::Values(
        BatchCase{"MixedUnitsInOneRun",
                  {"--from", "auto", "--to", "dBm", "--to", "V", "--no-header"},
                  "-30 dBm\n-30dBm\n1.5 mW\n53 dB\u00B5V\n1 V \n\n0 dBpW\n",
                  "-30\t0.00707945784384138\t\n-30\t0.00707945784384138\t\n"
                  "1.76091259055681\t0.274186223293751\t\n-54\t0.000446683592150963\t\n"
                  "13\t1\t\n\t\t\n-90\t7.07945784384138E-6\t\n",
                  {}},
        BatchCase{"UnknownAndMissingUnitsNameTheirLines",
                  {"--from", "auto", "--to", "dBm", "--no-header"},
                  "-30 dbm\n-30\ndBm\n5 Vrms\n",
                  "\tunknown unit\n\tno unit after the level\n"
                  "\tcannot read the line as a level\n\tunknown unit\n",
                  {"(standard input):1: unknown unit 'dbm' (did you mean dBm?)",
                   "(standard input):2: no unit after '-30'",
                   "(standard input):3: cannot read 'dBm' as a level: not a number",
                   "(standard input):4: unknown unit 'Vrms' (use dBuV, dBmV, dBm, dBW, uV, mW, V, "
                   "mV, nV, dBV, W, uW, nW, pW, dBuW or dBpW)"}},
        BatchCase{"TheGivenUnitsColumnIsTheNumberRead",
                  {"--from", "auto", "--to", "mW", "--to", "dBm", "--to", "V", "--no-header"},
                  "1.50 mW\n.5 V\n",
                  "1.5\t1.76091259055681\t0.274186223293751\t\n"
                  "4.9881557874222\t6.97940008672037\t0.5\t\n",
                  {}},
        BatchCase{
            "InTextTheGivenUnitsColumnKeepsTheValueAsWritten",
            {"--from", "auto", "--to", "mW", "--to", "dBm", "--no-header", "--format", "text"},
            "1.50 mW\n",
            "1.50\t1.76091259055681\t\n",
            {}},
        BatchCase{"AZeroInALinearUnitOfTheLine",
                  {"--from", "auto", "--to", "dBm", "--no-header"},
                  "0 uW\n",
                  "\ta power must be above zero\n",
                  {"(standard input):1: a power must be above zero"}},
        BatchCase{"InAFieldOfACsvLog",
                  {"--from", "auto", "--delimiter", ",", "--field", "2", "--impedance", "75",
                   "--format", "csv", "--to", "dBmV"},
                  "ch1,-30 dBm\nch2,1 mV\n",
                  "ch1,-30 dBm,18.750612633917,\nch2,1 mV,0,\n",
                  {}}),
    [](const auto& c) { return std::string(c.param.name); });

// Files in a folder of their own for one test.
class BatchFiles : public testing::Test {
 protected:
  // Creates a file with exactly these bytes and returns its path. The path holds the running
  // test's name, so tests run at the same time do not write over each other's files; within one
  // test, two files need different names.
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = testing::TempDir() + "rflevel_cli_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             name;
    // Opened in binary mode, so that "\r\n" and "\n" arrive on disk as they were given on systems
    // that would translate line ends.
    FILE* f = OpenFile(path, "wb");
    // A check of the EXPECT kind, because the ASSERT kind returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_NE(f, nullptr) << path;
    // Writing through a null handle would crash the whole test program. The path is still
    // returned, so the test goes on and ends as failed.
    if (f == nullptr) return path;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    // Recorded once the file exists, so TearDown does not try to remove one that was never
    // created.
    paths_.push_back(path);
    return path;
  }
  // GoogleTest calls this after the test body even when an expectation failed, so a failing test
  // leaves no files of its own behind either.
  void TearDown() override {
    for (const std::string& p : paths_) RemoveFile(p);
  }

 private:
  // Starts empty for each test, since GoogleTest makes a new fixture object every time.
  std::vector<std::string> paths_;
};

TEST_F(BatchFiles, MixedFilesGiveTheirRowsInTurnAndNameFileAndLine) {
  // State: a good file with a BOM and CR LF, a missing one, standard input, and a file with a
  // bad line. Action: all four in one run. Expected: the rows of the three readable ones in
  // order, line numbers counted in each file, status 1.
  const std::string good = Write("good", "\xEF\xBB\xBF-30\r\n0\r\n");
  // Derived from a path that belongs to this test and never created, so the file is sure to be
  // absent unless something else makes it.
  const std::string missing = good + ".missing";
  // This file starts with a byte-order mark as well, and its first line must read as 0. The mark
  // therefore has to be skipped at the start of each file and not just at the start of the run.
  const std::string bad = Write("bad",
                                "\xEF\xBB\xBF"
                                "0\nx\n");
  // The "-" stands between two files to show that standard input is read in its turn, neither
  // first nor last.
  const ProcessResult r = Cli({"--from", "dBm", good, missing, "-", bad}, "0\n");
  // The column names come once, before the first file. Then follow two rows from the good file,
  // one from standard input, and a good and a bad one from the last file; the missing file adds no
  // row.
  EXPECT_EQ(r.out, kTsvHeader + kMinus30Dbm + kZeroDbm + kZeroDbm + kZeroDbm + kUnreadableRow);
  EXPECT_EQ(r.err, "rflevel-cli: " + missing + ": No such file or directory\n" +
                       "rflevel-cli: " + bad + ":2: cannot read 'x' as a level: not a number\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(BatchFiles, FileNamedBeyondAsciiIsReadAndNamedAsGiven) {
  // State: a file whose name holds a Greek mu and an accent, with a good and a bad line.
  // Action: its name as the operand. Expected: its rows, and the message names it as given.
  const std::string path = Write("l\u00E9vels_\u03BCV", "-30\nx\n");
  const ProcessResult r = Cli({"--from", "dBm", path});
  EXPECT_EQ(r.out, kTsvHeader + kMinus30Dbm + kUnreadableRow);
  // Letters beyond ASCII that are valid UTF-8 stay as they are and bring no quotes. Escapes are
  // kept for control bytes and broken UTF-8, as the batch case with \x9b and \xC0 shows.
  EXPECT_EQ(r.err, "rflevel-cli: " + path + ":2: cannot read 'x' as a level: not a number\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(BatchFiles, FileNameWithABlankIsQuotedWholeInItsMessages) {
  // State: a file whose name holds a blank, longer than a quoted value would be shown.
  // Action: its name as the operand. Expected: the whole name in quotes, then its line.
  const std::string path = Write("with blank_" + std::string(100, 'n'), "x\n");
  const ProcessResult r = Cli({"--from", "dBm", "--no-header", path});
  EXPECT_EQ(r.out, kUnreadableRow);
  // The blank brings the quotes, and they close before ":1:", so the number cannot be taken for
  // part of the name. The 100 letters must all appear, because a shortened path could not be used
  // to find the file.
  EXPECT_EQ(r.err, "rflevel-cli: '" + path + "':1: cannot read 'x' as a level: not a number\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(BatchFiles, FolderIsNamedAsOneAndTheNextFileIsRead) {
  // State: a folder and a good file. Action: both as operands. Expected: one message that says
  // the first is a folder (in the same words on every system), the good file's row, status 1.
  const std::string good = Write("good", "-30\n");
  // The temporary folder itself serves as the operand, so there is nothing to make or remove.
  const std::string folder = testing::TempDir();
  const ProcessResult r = Cli({"--from", "dBm", "--no-header", folder, good});
  // The run has to go on after the folder: the row of the second operand proves it.
  EXPECT_EQ(r.out, kMinus30Dbm);
  // The path is expected without quotes, so the temporary folder's own path must hold no blank,
  // which would bring quotes as in the test before.
  EXPECT_EQ(r.err, "rflevel-cli: " + folder + ": Is a directory\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(BatchFiles, LineLongerThanAMebibyteIsOneBadRowAndTheNextLinesAreRead) {
  // A level may be written with any number of leading zeros; one line of a mebibyte is read,
  // a longer one is refused without being kept, whatever its length.
  const std::string zeros(std::size_t{1} << 20, '0');
  // zeros is 1048576 bytes long. The first line, one zero dropped and one added, is exactly that
  // length and the longest still accepted. The second is one byte longer, the third three times as
  // long. The short last line shows that the reader finds the next start after skipping a long
  // one.
  const std::string path =
      Write("long", zeros.substr(1) + "0\n" + zeros + "0\n" + zeros + zeros + zeros + "\n0\n");
  const ProcessResult r = Cli({"--from", "dBm", "--no-header", "--to", "mW", path});
  // The accepted lines are 0 dBm, hence 1 mW. The refused ones keep their places as error rows, so
  // four input lines give four rows.
  EXPECT_EQ(r.out, "1\t\n\tlonger than 1048576 bytes\n\tlonger than 1048576 bytes\n1\t\n");
  EXPECT_EQ(r.err, "rflevel-cli: " + path + ":2: longer than 1048576 bytes\n" +
                       "rflevel-cli: " + path + ":3: longer than 1048576 bytes\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(BatchFiles, InPlaceALineLongerThanAMebibyteIsWrittenBackAsItWas) {
  // State: in a CSV log converted in place, a header line and a data line longer than the
  // reader keeps, one ending in CR LF, the last with no line end, between lines that convert;
  // a byte-order mark before the first. Expected: every byte of the long lines written back,
  // each named in a message, the other lines converted, status 1.
  const std::string long_field(std::size_t{3} << 19, 'x');
  // The long field is 3 * 524288 = 1572864 bytes, half as much again as the limit. The byte-order
  // mark is part of the expected text, as it has to come out again in front of the header.
  const std::string header = "\xEF\xBB\xBFname," + long_field + "\n";
  // Field 2 is the long one and -30 stands in field 3, so a reader that lost count of the fields
  // and converted the -30 would be caught.
  const std::string middle = "b," + long_field + ",-30\r\n";
  const std::string last = "d," + long_field;
  const std::string path = Write("long-in-place", header + "a,-30\n" + middle + "c,-30\n" + last);
  // --replace puts the result where the level stood, so "a,-30" becomes "a,77" (-30 + 107) with no
  // column added. The converted log is read from standard output.
  const ProcessResult r = Cli({"--from", "dBm", "--to", "dBuV", "--field", "2", "-d", ",",
                               "--header-lines", "1", "--replace", path});
  // Compared through EXPECT_TRUE, so that a failure does not print two texts of several megabytes
  // each.
  EXPECT_TRUE(r.out == header + "a,77\n" + middle + "c,77\n" + last);
  EXPECT_EQ(r.err, "rflevel-cli: " + path + ":1: longer than 1048576 bytes\n" +
                       "rflevel-cli: " + path + ":3: longer than 1048576 bytes\n" +
                       "rflevel-cli: " + path + ":5: longer than 1048576 bytes\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(BatchFiles, LinesAcrossTheReadersPiecesAreWhole) {
  // State: lines of every length around the 64 KiB pieces the file is read in, each a 7 after
  // leading zeros. Action: their dBW and their own column. Expected: every line whole.
  std::string input, own, dbw;
  // The lengths 65535, 65536 and 65537 lie around one piece, 131071 just under two, and 200000
  // runs over several. The first three lines take 3 + 4 + 102 = 109 bytes with their line ends, so
  // the line of 65535 starts at byte 109 and crosses the first boundary.
  for (std::size_t length : {1u, 2u, 100u, 65535u, 65536u, 65537u, 131071u, 200000u}) {
    // The 7 stands last, so a line that loses its tail reads as 0 and gives -30 dBW, not -23. For
    // length 1 the line is just "7".
    const std::string line = std::string(length - 1, '0') + "7";
    // CR LF gives two bytes that may fall into different pieces; a CR left on its line would show
    // in the output of the text format.
    input += line + "\r\n";
    own += line + "\t\n";
    // 7 dBm - 30 = -23 dBW whatever the number of leading zeros, followed by the empty error
    // column.
    dbw += "-23\t\n";
  }
  const std::string path = Write("pieces", input);
  // This run checks the value read, while the one after it checks the bytes kept, where a lost or
  // doubled zero would show.
  EXPECT_EQ(Cli({"--from", "dBm", "--no-header", "--to", "dBW", path}).out, dbw);
  // The text format keeps each line in the given unit's column as it was written.
  EXPECT_EQ(Cli({"--from", "dBm", "--no-header", "--format", "text", "--to", "dBm", path}).out,
            own);
}

}  // namespace
