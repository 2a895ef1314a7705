// The decimal separator taken from real locales: a comma locale, a locale whose decimal symbol
// takes two bytes, a single-byte symbol that is not ASCII, and settings that cannot be read.
// The locales are generated with localedef into a folder of the build tree and found there
// through LOCPATH.
#include "rflevel/decimal_separator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"

namespace rflevel {
namespace {

namespace fs = std::filesystem;

// The folder comes from the build as a macro. The tests write compiled locales here and SetUp
// names it in LOCPATH, so both sides have to use this one constant.
const char* const kLocaleDir = RFLEVEL_TEST_LOCALE_DIR;

// German: the comma. Pashto (Afghanistan): the Arabic decimal separator U+066B, two bytes in
// UTF-8. The third is German with a middle dot, one byte (B7) in ISO-8859-1.
const char* const kComma = "de_DE.UTF-8";
const char* const kTwoBytes = "ps_AF.UTF-8";
const char* const kMiddleDot = "xx_DOT.ISO-8859-1";

// Only LC_NUMERIC is written out; the other categories are copied from de_DE. The symbol is given
// as a code point, and the charmap passed to localedef decides its bytes: ISO-8859-1 makes U+00B7
// the single byte B7, where UTF-8 would make two.
constexpr const char* kMiddleDotSource = R"(comment_char %
escape_char /
LC_IDENTIFICATION
copy "de_DE"
END LC_IDENTIFICATION
LC_CTYPE
copy "de_DE"
END LC_CTYPE
LC_COLLATE
copy "de_DE"
END LC_COLLATE
LC_TIME
copy "de_DE"
END LC_TIME
LC_NUMERIC
decimal_point "<U00B7>"
thousands_sep ""
grouping -1
END LC_NUMERIC
LC_MONETARY
copy "de_DE"
END LC_MONETARY
LC_MESSAGES
copy "de_DE"
END LC_MESSAGES
LC_PAPER
copy "de_DE"
END LC_PAPER
LC_NAME
copy "de_DE"
END LC_NAME
LC_ADDRESS
copy "de_DE"
END LC_ADDRESS
LC_TELEPHONE
copy "de_DE"
END LC_TELEPHONE
LC_MEASUREMENT
copy "de_DE"
END LC_MEASUREMENT
)";

struct LocaleRecipe {
  const char* name;
  std::string source;  // a name under /usr/share/i18n/locales, or a file written first
  const char* charmap;
  const char* inline_source;  // the source text when it is not a system one
};

// The LC_NUMERIC file stands for the whole locale, in the work folder as well as in the final one.
bool Compiled(const fs::path& dir) { return fs::exists(dir / "LC_NUMERIC"); }

// Compiles the locale into kLocaleDir unless an earlier run did. Each run builds into a folder
// of its own and moves the result into place, so that test processes running side by side do
// not trip over each other. Returns why it failed, or nothing.
std::optional<std::string> EnsureLocale(const LocaleRecipe& recipe) {
  const fs::path target = fs::path(kLocaleDir) / recipe.name;
  if (Compiled(target)) return std::nullopt;
  std::error_code error;
  // The error is not looked at here: if the folder could not be made, mkdtemp below fails and
  // reports it.
  fs::create_directories(kLocaleDir, error);
  std::string work_template = std::string(kLocaleDir) + "/work-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and the copied range has no
  // terminating NUL until one is added.
  std::vector<char> work_name(work_template.begin(), work_template.end());
  work_name.push_back('\0');
  if (mkdtemp(work_name.data()) == nullptr) return "cannot make a folder in " + target.string();
  const fs::path work(work_name.data());
  std::string source = recipe.source;
  if (recipe.inline_source != nullptr) {
    source = (work / "source").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before localedef reads it.
    std::ofstream(source) << recipe.inline_source;
  }
  const fs::path built = work / recipe.name;
  // An output path with a slash makes localedef write a folder there rather than add to the
  // system's locale archive. Both output streams go to the log, from which a failure message is
  // taken.
  const std::string command = "localedef -i '" + source + "' -f '" + recipe.charmap + "' '" +
                              built.string() + "' >'" + (work / "log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::string why;
  // Success is judged by the file produced; the status only goes into the message. The log has to
  // be read here, before remove_all deletes the work folder.
  if (!Compiled(built)) {
    std::ifstream log(work / "log");
    std::string line;
    std::getline(log, line);
    why = "localedef failed (status " + std::to_string(status) + "): " + line;
  } else {
    // Work folder and target share the parent kLocaleDir, so the move is a single rename: another
    // process sees either no locale or a complete one, never a half-written folder.
    fs::rename(built, target, error);  // fails harmlessly when another run was first
  }
  fs::remove_all(work, error);
  // The target is checked again instead of the rename's error, so losing the race to another run
  // still counts as success. The reason is empty when the build worked but the target is still not
  // there.
  if (!Compiled(target)) return why.empty() ? "no compiled locale at " + target.string() : why;
  return std::nullopt;
}

// SetUp and TearDown both walk this array, and saved_[i] belongs to kVariables[i].
const char* const kVariables[] = {"LOCPATH", "LC_ALL",      "LC_NUMERIC",
                                  "LANG",    "LC_MONETARY", "LANGUAGE"};

// Gives each test an environment without locale settings, apart from LOCPATH, and a full stop as
// separator, then restores what was there. The environment and the separator are shared by the
// whole process, so without this one test would leak into the next.
class LoadDecimalSeparatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // nullopt records a variable that was not set, as distinct from one set to an empty value.
      // The text is copied because the pointer from getenv may not survive the changes below.
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const char* name : kVariables) unsetenv(name);
    setenv("LOCPATH", kLocaleDir, 1);
    SetDecimalSeparator('.');
  }

  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    SetDecimalSeparator('.');
  }

  // Skips the test when the locale cannot be generated on this machine.
  bool Need(const LocaleRecipe& recipe) {
    // Reports through the return value and skip_reason_, because GTEST_SKIP returns only from the
    // function it stands in and would not end the test from here.
    const std::optional<std::string> why = EnsureLocale(recipe);
    if (why) {
      skip_reason_ = "cannot generate " + std::string(recipe.name) + ": " + *why;
      return false;
    }
    return true;
  }

  static void Set(const char* name, const char* value) { setenv(name, value, 1); }

  std::string skip_reason_;

 private:
  std::vector<std::optional<std::string>> saved_;
};

const LocaleRecipe kCommaRecipe{kComma, "de_DE", "UTF-8", nullptr};
const LocaleRecipe kTwoBytesRecipe{kTwoBytes, "ps_AF", "UTF-8", nullptr};
const LocaleRecipe kMiddleDotRecipe{kMiddleDot, "", "ISO-8859-1", kMiddleDotSource};

// A macro, so that the return inside GTEST_SKIP leaves the test body itself. The do-while makes it
// a single statement.
#define NEED_LOCALE(recipe)                          \
  do {                                               \
    if (!Need(recipe)) GTEST_SKIP() << skip_reason_; \
  } while (false)

TEST_F(LoadDecimalSeparatorTest, DefaultsToTheFullStop) {
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(kDefaultDecimalSeparator, '.');
}

TEST_F(LoadDecimalSeparatorTest, SetterTakesAnyByteButZero) {
  SetDecimalSeparator(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparator('\0');
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, TakesTheCommaFromLcAll) {
  NEED_LOCALE(kCommaRecipe);
  Set("LC_ALL", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(LoadDecimalSeparatorTest, TakesTheCommaFromLcNumeric) {
  NEED_LOCALE(kCommaRecipe);
  Set("LANG", "C");
  Set("LC_NUMERIC", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(LoadDecimalSeparatorTest, TakesTheCommaFromLang) {
  NEED_LOCALE(kCommaRecipe);
  Set("LANG", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(LoadDecimalSeparatorTest, LcAllOverridesLcNumericAndLang) {
  NEED_LOCALE(kCommaRecipe);
  Set("LC_ALL", "C");
  Set("LC_NUMERIC", kComma);
  Set("LANG", kComma);
  // Starting from the comma shows that the load really sets the full stop; a load that did nothing
  // would fail here.
  SetDecimalSeparator(',');
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, LcNumericOverridesLang) {
  NEED_LOCALE(kCommaRecipe);
  Set("LC_NUMERIC", "C");
  Set("LANG", kComma);
  SetDecimalSeparator(',');
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, OnlyTheNumericSettingsCount) {
  NEED_LOCALE(kCommaRecipe);
  Set("LANG", "C");
  // The comma is offered only through the monetary category, while LANG gives the C locale for
  // numbers.
  Set("LC_MONETARY", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, ASymbolOfTwoBytesGivesTheFullStop) {
  NEED_LOCALE(kTwoBytesRecipe);
  Set("LC_ALL", kTwoBytes);
  SetDecimalSeparator(',');
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, TakesASingleByteSymbolBeyondAscii) {
  NEED_LOCALE(kMiddleDotRecipe);
  Set("LC_ALL", kMiddleDot);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '\xB7');
}

TEST_F(LoadDecimalSeparatorTest, SettingsThatCannotBeReadGiveTheFullStop) {
  SetDecimalSeparator(',');
  Set("LC_ALL", "xx_NOWHERE.UTF-8");
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
  SetDecimalSeparator(',');
  // LC_ALL overrides LC_NUMERIC, so it has to go before the second unreadable setting can be
  // reached. The separator was put back to the comma for the same reason as at the start.
  unsetenv("LC_ALL");
  Set("LC_NUMERIC", "no such locale");
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, NoSettingsAtAllGiveTheFullStop) {
  SetDecimalSeparator(',');
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(LoadDecimalSeparatorTest, ReloadingFollowsAChangeOfTheSettings) {
  NEED_LOCALE(kCommaRecipe);
  Set("LC_ALL", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
  Set("LC_ALL", "C");
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
  // Going back to the comma shows that neither the first result nor the second one sticks.
  Set("LC_ALL", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(LoadDecimalSeparatorTest, TheLoadedSeparatorIsTheOneReadingAndDisplayUse) {
  NEED_LOCALE(kCommaRecipe);
  Set("LC_ALL", kComma);
  LoadDecimalSeparator();
  EXPECT_EQ(DisplayText(1234.5L), "1234,5");
  EXPECT_EQ(TryReadNumber("1,5"), std::optional<long double>(1.5L));
  // With the comma loaded, the full stop is refused rather than accepted as a second separator.
  EXPECT_EQ(TryReadNumber("1.5"), std::nullopt);
}

TEST_F(LoadDecimalSeparatorTest, LeavesTheProcessLocaleAlone) {
  NEED_LOCALE(kCommaRecipe);
  // Copied into a string, since later setlocale calls may overwrite the text behind the returned
  // pointer.
  const std::string c_locale_before = std::setlocale(LC_ALL, nullptr);
  const std::string cpp_locale_before = std::locale().name();
  Set("LC_ALL", kComma);
  LoadDecimalSeparator();
  // Stops here if the comma was not loaded, as the checks below would then prove nothing.
  ASSERT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), c_locale_before);
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  EXPECT_EQ(std::locale().name(), cpp_locale_before);
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  char printed[16];
  // printf takes its decimal point from the C locale, so a changed process locale would print
  // "1,5".
  std::snprintf(printed, sizeof printed, "%.1f", 1.5);
  EXPECT_STREQ(printed, "1.5");
}

}  // namespace
}  // namespace rflevel
