// The decimal separator taken from the user's settings on Windows: the decimal symbol of the
// user's default locale, as the regional settings store it for the user (SetLocaleInfoW).
// Each test sets the symbol and puts the user's own back afterwards. The settings belong to
// the whole session, so this test runs alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <optional>
#include <string>

#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"

namespace rflevel {
namespace {

std::wstring UserSymbol() {
  wchar_t symbol[16] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 16);
  return symbol;
}

class LoadDecimalSeparatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = UserSymbol();
    SetDecimalSeparator('.');
  }
  void TearDown() override {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
    SetDecimalSeparator('.');
  }

  // Makes `symbol` the user's decimal symbol; false when the system refuses it.
  static bool SetUserSymbol(const wchar_t* symbol) {
    return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol) != 0 &&
           UserSymbol() == symbol;
  }

 private:
  std::wstring saved_;
};

TEST_F(LoadDecimalSeparatorTest, TakesTheCommaOfTheUsersSettings) {
  ASSERT_TRUE(SetUserSymbol(L","));
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(LoadDecimalSeparatorTest, TakesAnyOtherAsciiSymbol) {
  ASSERT_TRUE(SetUserSymbol(L";"));
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ';');
}

// The program's texts are UTF-8: a symbol beyond ASCII (the Arabic decimal separator U+066B,
// the middle dot U+00B7) takes two bytes there, and a symbol of two characters two as well.
TEST_F(LoadDecimalSeparatorTest, ASymbolOfMoreThanOneByteGivesTheFullStop) {
  for (const wchar_t* symbol : {L"\u066B", L"\u00B7", L",,"}) {
    ASSERT_TRUE(SetUserSymbol(symbol));
    SetDecimalSeparator(',');
    LoadDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), '.');
  }
}

TEST_F(LoadDecimalSeparatorTest, ReloadingFollowsAChangeOfTheSettings) {
  ASSERT_TRUE(SetUserSymbol(L","));
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
  ASSERT_TRUE(SetUserSymbol(L"."));
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
  ASSERT_TRUE(SetUserSymbol(L","));
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(LoadDecimalSeparatorTest, TheLoadedSeparatorIsTheOneReadingAndDisplayUse) {
  ASSERT_TRUE(SetUserSymbol(L","));
  LoadDecimalSeparator();
  EXPECT_EQ(DisplayText(1234.5L), "1234,5");
  EXPECT_EQ(TryReadNumber("1,5"), std::optional<long double>(1.5L));
  EXPECT_EQ(TryReadNumber("1.5"), std::nullopt);
}

TEST_F(LoadDecimalSeparatorTest, LeavesTheProcessLocaleAlone) {
  ASSERT_TRUE(SetUserSymbol(L","));
  const std::string c_locale_before = std::setlocale(LC_ALL, nullptr);
  LoadDecimalSeparator();
  ASSERT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), c_locale_before);
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 1.5);
  EXPECT_STREQ(printed, "1.5");
}

}  // namespace
}  // namespace rflevel
