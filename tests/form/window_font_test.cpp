// The window font's rule, with faces whose widths are made up: which face and height it takes,
// and what it asks of the window that measures.
#include "rflevel/form/window_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/number_display.h"

namespace rflevel::form {
namespace {

// Checks the choice of the window's font without real fonts. The first two tests pin down the
// texts used as the widest a field may show. The ChooseWindowFont tests run against MadeUpFaces,
// which answers from a table of widths per pixel of height and keeps a list of the faces asked
// about, so that the questions can be checked as well as the choice.
TEST(WidestDisplayTexts, AreOneTextOfTheLongestShapeForEachDigit) {
  const std::vector<std::string> texts = WidestDisplayTexts(',');
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts.front(), "-0,00000000000000E-0000");
  EXPECT_EQ(texts.back(), "-9,99999999999999E-9999");
  for (const std::string& text : texts) {
    EXPECT_EQ(text.size(), static_cast<std::size_t>(kMaxDisplayLength)) << text;
  }
}

TEST(WidestDisplayTexts, CoverThePointTheCommaAndTheSeparatorInForceEachOnce) {
  EXPECT_EQ(WidestDisplayTextsOfEverySeparator('.').size(), 20u);
  EXPECT_EQ(WidestDisplayTextsOfEverySeparator(',').size(), 20u);
  // Ten digits for each separator: with '.' or ',' in force there are two separators, hence 20
  // texts, and an apostrophe adds a third, hence 30 in blocks of ten.
  const std::vector<std::string> texts = WidestDisplayTextsOfEverySeparator('\'');
  ASSERT_EQ(texts.size(), 30u);
  EXPECT_EQ(texts[0], "-0.00000000000000E-0000");
  EXPECT_EQ(texts[10], "-0,00000000000000E-0000");
  EXPECT_EQ(texts[20], "-0'00000000000000E-0000");
}

// Faces of made-up widths: the widest text is `per_pixel` times the height wide, in a field of
// 100 pixels.
class MadeUpFaces final : public FontProbe {
 public:
  explicit MadeUpFaces(std::map<std::string, double> per_pixel)
      : per_pixel_(std::move(per_pixel)) {}
  bool Installed(std::string_view face) override {
    asked.emplace_back(face);
    return per_pixel_.count(std::string(face)) != 0;
  }
  // Negative when the text is too wide: 13 per pixel at height 11 leaves 100 - 143 = -43. `at`
  // throws for a face outside the table, so asking this of a missing face fails the test.
  double Spare(std::string_view face, int pixel_height) override {
    return 100 - per_pixel_.at(std::string(face)) * pixel_height;
  }
  std::vector<std::string> asked;

 private:
  std::map<std::string, double> per_pixel_;
};

TEST(ChooseWindowFont, TakesTheLargestHeightAtWhichAFaceFitsAndThereTheFirstInOrder) {
  constexpr std::string_view kFaces[] = {"Form", "Narrow", "Wide", "Narrower"};
  const struct {
    const char* name;
    std::map<std::string, double> installed;
    std::optional<FontChoice> chosen;
  } cases[] = {
      {"the form's face fits", {{"Form", 9}, {"Narrow", 8}}, FontChoice{"Form", 11}},
      {"the form's face is missing", {{"Narrow", 8}, {"Wide", 13}}, FontChoice{"Narrow", 11}},
      {"a wider face before a narrow one",
       {{"Wide", 13}, {"Narrower", 7}},
       FontChoice{"Narrower", 11}},
      // Wide fits from 7 pixels down, Form from 9: the larger height wins over the order.
      {"none fits at 11", {{"Wide", 13}, {"Form", 10.5}}, FontChoice{"Form", 9}},
      {"none fits even at 8: the narrowest at 8",
       {{"Wide", 14}, {"Form", 13}},
       FontChoice{"Form", 8}},
      {"none is installed", {}, std::nullopt},
  };
  // Form at 10.5 needs 105 at height 10 but 94.5 at 9, so 9 is taken. At 8, Wide at 14 lacks 12
  // and Form at 13 lacks 4, so Form is taken although it does not fit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MadeUpFaces probe(c.installed);
    EXPECT_EQ(ChooseWindowFont(probe, kFaces, 11, 8), c.chosen);
  }
}

TEST(ChooseWindowFont, AsksEachFaceOnceAndNoneAfterTheOneThatFits) {
  constexpr std::string_view kFaces[] = {"Missing", "Wide", "Narrow", "Other"};
  MadeUpFaces probe({{"Wide", 13}, {"Narrow", 10}, {"Other", 12}});

  EXPECT_EQ(ChooseWindowFont(probe, kFaces, 11, 8), (FontChoice{"Narrow", 10}));

  // No face fits at 11, and Narrow fits at 10 with exactly 0 to spare. Trying the second height
  // must not ask Installed again.
  EXPECT_EQ(probe.asked, (std::vector<std::string>{"Missing", "Wide", "Narrow", "Other"}));
  MadeUpFaces first({{"Missing", 1}});
  ChooseWindowFont(first, kFaces, 11, 8);
  EXPECT_EQ(first.asked, (std::vector<std::string>{"Missing"}));
}

TEST(WindowFontFaces, BeginWithTheFormsFace) { EXPECT_EQ(kWindowFontFaces.front(), kFontFace); }

}  // namespace
}  // namespace rflevel::form
