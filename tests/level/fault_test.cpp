// The three faults, their messages, and the text of the error box.
#include "rflevel/fault.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rflevel {
namespace {

TEST(FaultMessage, NamesTheCondition) {
  EXPECT_EQ(FaultMessage(Fault::kDivisionByZero), "Floating point division by zero");
  EXPECT_EQ(FaultMessage(Fault::kInvalidOperation), "Invalid floating point operation");
  EXPECT_EQ(FaultMessage(Fault::kOverflow), "Floating point overflow");
}

TEST(ErrorBoxText, AppendsAFullStopToEveryFaultMessage) {
  EXPECT_EQ(ErrorBoxText(FaultMessage(Fault::kDivisionByZero)), "Floating point division by zero.");
  EXPECT_EQ(ErrorBoxText(FaultMessage(Fault::kInvalidOperation)),
            "Invalid floating point operation.");
  EXPECT_EQ(ErrorBoxText(FaultMessage(Fault::kOverflow)), "Floating point overflow.");
}

// The last character is compared with "." as unsigned bytes: a full stop follows whatever is
// greater, nothing follows "." itself or any character below it.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterACharacterGreaterThanAFullStop) {
  const struct {
    std::string_view message;
    std::string_view text;
  } rows[] = {
      {"", ""},
      {"Done.", "Done."},
      {".", "."},
      {"Wow!", "Wow!"},
      {"a,", "a,"},
      {"a-", "a-"},
      {"a)", "a)"},
      {"a ", "a "},
      {"a\"", "a\""},
      {"tab\t", "tab\t"},
      {"a/", "a/."},  // "/" is 2F, just above "."
      {"a0", "a0."},
      {"a:", "a:."},
      {"A", "A."},
      {"a~", "a~."},
      {"a\x7f", "a\x7f."},
      {"\xe5\xb8\xae\xe5\x8a\xa9", "\xe5\xb8\xae\xe5\x8a\xa9."},  // a multi-byte character
      {"1 \xCE\xBCV", "1 \xCE\xBCV."},
      {"a\xff", "a\xff."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ErrorBoxText(row.message), row.text);
  }
}

TEST(ArithmeticFault, CarriesItsFaultAndMessage) {
  for (Fault f : {Fault::kDivisionByZero, Fault::kInvalidOperation, Fault::kOverflow}) {
    const ArithmeticFault fault(f);
    EXPECT_EQ(fault.fault(), f);
    EXPECT_EQ(std::string_view(fault.what()), FaultMessage(f));
    const std::exception& as_exception = fault;
    EXPECT_EQ(std::string_view(as_exception.what()), FaultMessage(f));
  }
}

}  // namespace
}  // namespace rflevel
