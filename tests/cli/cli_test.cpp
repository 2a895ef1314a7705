// End-to-end tests of rflevel-cli: both modes, their exit statuses and their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_process.h"

namespace {

ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = "") {
  return RunProcess(RFLEVEL_CLI_PATH, args, input);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// ---- VALUE UNIT ----

struct ConversionCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;
};

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, PrintsTheSixFieldsAsTheWindowWrites) {
  const ProcessResult r = Cli(GetParam().args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Conversion,
    testing::Values(ConversionCase{"FourDbuv",
                                   {"4", "dBuV"},
                                   Lines({"4\tdB\u03BCV", "-56\tdBmV", "-103\tdBm", "-133\tdBW",
                                          "1.58489319246111\t\u03BCV",
                                          "5.01187233627272E-11\tmW"})},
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
                                   Lines({"0\tdB\u03BCV", "-60\tdBmV", "-107\tdBm", "-137\tdBW",
                                          "1\t\u03BCV", "1.99526231496888E-11\tmW"})},
                    ConversionCase{"DoubleDashIsAccepted",
                                   {"--", "-137", "dBW"},
                                   Lines({"0\tdB\u03BCV", "-60\tdBmV", "-107\tdBm", "-137\tdBW",
                                          "1\t\u03BCV", "1.99526231496888E-11\tmW"})},
                    ConversionCase{"ExponentAndBlanksAsTheFieldReadsThem",
                                   {" 1e2 ", "dBmV"},
                                   Lines({"160\tdB\u03BCV", " 1e2 \tdBmV", "53\tdBm", "23\tdBW",
                                          "100000000\t\u03BCV", "199526.231496888\tmW"})},
                    ConversionCase{"NoValueMarkerIsAnOrdinaryLevel",
                                   {"4294967295", "mW"},
                                   Lines({"203.329598611463\tdB\u03BCV", "143.329598611463\tdBmV",
                                          "96.3295986114628\tdBm", "66.3295986114628\tdBW",
                                          "14671682852.0135\t\u03BCV", "4294967295\tmW"})}),
    [](const auto& c) { return std::string(c.param.name); });

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;
};

class ConversionFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConversionFailure, SaysWhyOnStderrAndPrintsNothing) {
  const ProcessResult r = Cli(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "rflevel-cli: " + GetParam().err + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ConversionFailure,
    testing::Values(
        FailureCase{
            "NoArguments", {}, 2, "expected VALUE UNIT, --keys or --help (see rflevel-cli --help)"},
        FailureCase{"MissingUnit",
                    {"5"},
                    2,
                    "expected VALUE UNIT, --keys or --help (see rflevel-cli --help)"},
        FailureCase{"UnknownUnit",
                    {"5", "dbm"},
                    2,
                    "unknown unit 'dbm' (use dBuV, dBmV, dBm, dBW, uV or mW)"},
        FailureCase{"UnreadableValue", {"1,5", "dBm"}, 2, "cannot read '1,5' as a level"},
        FailureCase{"EmptyValue", {"", "dBm"}, 2, "cannot read '' as a level"},
        FailureCase{"LoneMinus", {"-", "dBm"}, 2, "cannot read '-' as a level"},
        FailureCase{"BeyondTheDoubleRange", {"1e309", "dBm"}, 2, "cannot read '1e309' as a level"},
        FailureCase{"ZeroMicrovolts",
                    {"0", "uV"},
                    1,
                    "a level of zero in \u03BCV has no equivalent in the other units"},
        FailureCase{"NegativeZeroMilliwatts",
                    {"-.", "mW"},
                    1,
                    "a level of zero in mW has no equivalent in the other units"},
        FailureCase{"NegativeMilliwatts", {"-1", "mW"}, 1, "Invalid floating point operation."},
        FailureCase{"MilliwattOutputOverflows", {"49428", "dBuV"}, 1, "Floating point overflow."},
        FailureCase{
            "WholeNegativeExponentOverflows", {"-98660", "dBuV"}, 1, "Floating point overflow."}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Cli, HelpExplainsBothModes) {
  const ProcessResult r = Cli({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("rflevel-cli VALUE UNIT"), std::string::npos);
  EXPECT_NE(r.out.find("--keys"), std::string::npos);
}

// ---- --keys ----

struct ScriptCase {
  const char* name;
  std::string script;
  std::string out;
};

class KeyScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScript, ReplaysTheEditsAsTheWindowWould) {
  const ProcessResult r = Cli({"--keys"}, GetParam().script);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
}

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
  EXPECT_EQ(r.out, "1\t-59\t-106\t-136\t1.12201845430196\t2.51188643150958E-11\n");
  EXPECT_EQ(r.err, "rflevel-cli: line 3: expected a field number from 1 to 6\n");
}

TEST(Cli, UnknownVerbIsMalformed) {
  const ProcessResult r = Cli({"--keys"}, "press 1 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "rflevel-cli: line 1: unknown command 'press'\n");
}

TEST(Cli, FullOutputIsAnErrorNotASilentSuccess) {
  const ProcessResult r = RunProcess(RFLEVEL_CLI_PATH, {"0", "dBm"}, "", "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "rflevel-cli: cannot write the output\n");
}

}  // namespace
