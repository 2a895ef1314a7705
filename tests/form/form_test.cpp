// The main window's description, which both windows render: its texts, sizes and layout, the
// placement rule, the bytes of a field's text, and the text of the error box. The windows' own
// tests check their rendering against this description.
#include "rflevel/form/form.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "rflevel/decimal_separator.h"
#include "rflevel/fault.h"
#include "rflevel/form/fault_report.h"
#include "rflevel/form/field_byte.h"

namespace rflevel::form {
namespace {

// Compares the form's constants, its row and placement functions, the conversion of typed units to
// bytes and the error texts with the values expected of them. The layout tests go from a unit to
// its row and rectangles, then to how neighbouring rectangles relate. FieldByte also depends on
// the decimal separator, which is set by a separate call and outlives it, so its tests set it
// first. FailureText is called while an exception is being handled.
TEST(Form, HasTheProgramsTextsAndSizes) {
  EXPECT_EQ(std::string_view(kMainCaption), "功率电平转换软件");
  EXPECT_EQ(std::string_view(kHelpItem), "帮助");
  EXPECT_EQ(std::string_view(kHelpText), "50欧阻抗设备的信号功率简易计算软件!");
  EXPECT_EQ(CreditText(), "rflevel 1.0");
  EXPECT_EQ(kClientWidth, 185);
  EXPECT_EQ(kClientHeight, 148);
  EXPECT_EQ(kOpacity, 220);
  EXPECT_EQ(std::string_view(kFontFace), "MS Sans Serif");
  EXPECT_EQ(kFontPixelHeight, 11);
  EXPECT_EQ(kSmallestFontPixelHeight, 8);
}

// InUnitOrder takes rows of any type with a `unit` member. The order and the length both count:
// swapping rows 3 and 4 (dBW and uV) fails, and so does a single row, although it is the right
// first one.
TEST(Form, TellsWhetherAWindowsTableOfFieldsIsInUnitOrder) {
  struct FieldRow {
    Unit unit;
  };
  constexpr std::array<FieldRow, kUnitCount> in_order = {{{Unit::kDbMicrovolt},
                                                          {Unit::kDbMillivolt},
                                                          {Unit::kDbm},
                                                          {Unit::kDbw},
                                                          {Unit::kMicrovolt},
                                                          {Unit::kMilliwatt}}};
  static_assert(InUnitOrder(in_order));
  std::array<FieldRow, kUnitCount> swapped = in_order;
  std::swap(swapped[3], swapped[4]);
  EXPECT_FALSE(InUnitOrder(swapped));
  EXPECT_FALSE(InUnitOrder(std::array<FieldRow, 1>{{{Unit::kDbMicrovolt}}}));
}

TEST(Form, LaysOutEachFieldAndLabelWhereTheLayoutPutsThem) {
  // A Rect is left, top, width, height. Field tops are 24 apart and a label sits 3 below its
  // field's top: the third field is at 2 + 2 * 24 = 50, its label at 53.
  EXPECT_EQ(kPanelPlace, (Rect{0, 0, 185, 148}));
  const struct {
    Unit unit;
    std::string_view edit_name;
    Rect field;
    std::string_view label_name;
    Rect label;
  } rows[] = {
      // clang-format off
      {Unit::kDbMicrovolt, "Edit1", {2, 2, 130, 21},   "Label1", {140, 5, 35, 13}},
      {Unit::kDbMillivolt, "Edit2", {2, 26, 130, 21},  "Label2", {140, 29, 37, 13}},
      {Unit::kDbm,         "Edit3", {2, 50, 130, 21},  "Label3", {140, 53, 30, 13}},
      {Unit::kDbw,         "Edit4", {2, 74, 130, 21},  "Label5", {140, 77, 33, 13}},
      {Unit::kMicrovolt,   "Edit5", {2, 98, 130, 21},  "Label6", {140, 101, 22, 13}},
      {Unit::kMilliwatt,   "Edit6", {2, 122, 130, 21}, "Label7", {140, 125, 28, 13}},
      // clang-format on
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edit_name);
    EXPECT_EQ(RowOf(row.unit).edit_name, row.edit_name);
    EXPECT_EQ(RowOf(row.unit).label_name, row.label_name);
    EXPECT_EQ(FieldPlace(row.unit), row.field);
    EXPECT_EQ(LabelPlace(row.unit), row.label);
  }
}

TEST(Form, KeepsEveryFieldAndLabelInsideThePanelAndApart) {
  for (const Unit u : kUnits) {
    const Rect field = FieldPlace(u);
    const Rect label = LabelPlace(u);
    EXPECT_EQ(label.left, field.left + field.width + 8);
    EXPECT_LE(label.left + label.width, kClientWidth);
    EXPECT_LE(field.top + field.height, kClientHeight);
    // The first unit has no field above it, and Index(u) - 1 would leave the array.
    if (Index(u) > 0) {
      const Rect above = FieldPlace(kUnits[Index(u) - 1]);
      EXPECT_LE(above.top + above.height, field.top);
    }
  }
}

// Both divisions truncate toward zero, for a window larger than the screen too.
TEST(Form, PlacesTheWindowCentredAcrossAndAThirdOfTheWayDown) {
  const struct {
    Rect screen;
    Point at;
  } rows[] = {
      // clang-format off
      {{0, 0, 1024, 768},     {415, 195}},
      {{0, 0, 1280, 1024},    {543, 280}},
      {{0, 0, 1920, 1080},    {863, 299}},
      {{0, 0, 160, 120},      {-16, -20}},
      {{0, 0, 193, 182},      {0, 0}},
      {{1920, 0, 1024, 768},  {2335, 195}},
      {{-1024, -768, 1024, 768}, {-609, -573}},
      // clang-format on
  };
  for (const auto& row : rows) {
    // The screen's origin is added after the division: (1024 - 193) / 2 = 415 becomes 2335 on a
    // screen that starts at 1920. On 160x120, -33 / 2 gives -16 and -62 / 3 gives -20, where
    // rounding down would give -17 and -21.
    EXPECT_EQ(Placement(row.screen, 193, 182), row.at)
        << row.screen.left << "," << row.screen.top << " " << row.screen.width << "x"
        << row.screen.height;
  }
}

TEST(FieldByte, KeepsLatin1AndMakesEveryOtherUnitUnreadable) {
  SetDecimalSeparator('.');
  EXPECT_EQ(FieldByte(u'5'), '5');
  EXPECT_EQ(FieldByte(u'.'), '.');
  // The micro sign U+00B5 fits in one byte and is kept; the Greek mu U+03BC, which looks the same,
  // does not fit.
  EXPECT_EQ(FieldByte(u'\u00b5'), '\xb5');
  EXPECT_EQ(FieldByte(u'\u00ff'), '\xff');
  EXPECT_EQ(FieldByte(u'\u0100'), kUnreadableByte);
  EXPECT_EQ(FieldByte(u'\u03bc'), kUnreadableByte);
  EXPECT_EQ(FieldByte(u'\u20ac'), kUnreadableByte);
  EXPECT_EQ(FieldByte(u'\xd800'), kUnreadableByte);
  EXPECT_EQ(FieldByte(u'\0'), kUnreadableByte);
}

TEST(FieldByte, NeverMakesAForeignUnitTheDecimalSeparator) {
  // Makes the separator the very byte that stands for a foreign unit. The euro sign must then
  // become '?', or it would be read as a decimal separator.
  SetDecimalSeparator(kUnreadableByte);
  EXPECT_EQ(FieldByte(u'\u20ac'), '?');
  EXPECT_EQ(FieldByte(u'\x1a'), kUnreadableByte);
  SetDecimalSeparator('.');
}

TEST(Applies, ThrowsTheFaultAndOtherwiseTellsWhetherTheKeyApplies) {
  EXPECT_TRUE(Applies({.apply = true, .propagated = true, .fault = std::nullopt}));
  EXPECT_FALSE(Applies({.apply = false, .propagated = true, .fault = std::nullopt}));
  try {
    // A fault outranks `apply`: the call has to throw here, not return false.
    Applies({.apply = false, .propagated = true, .fault = Fault::kOverflow});
    ADD_FAILURE() << "no fault thrown";
  } catch (const ArithmeticFault& fault) {
    EXPECT_EQ(fault.fault(), Fault::kOverflow);
  }
}

// FailureText takes no argument and gets its text from the exception being handled, so the call
// has to stay inside the catch block.
template <typename Failure>
std::string TextOfThrown(const Failure& failure) {
  try {
    throw failure;
  } catch (...) {
    return FailureText();
  }
}

TEST(FailureText, IsTheErrorBoxTextOfWhatEscapedAHandler) {
  EXPECT_EQ(TextOfThrown(ArithmeticFault(Fault::kDivisionByZero)),
            "Floating point division by zero.");
  EXPECT_EQ(TextOfThrown(ArithmeticFault(Fault::kInvalidOperation)),
            "Invalid floating point operation.");
  EXPECT_EQ(TextOfThrown(ArithmeticFault(Fault::kOverflow)), "Floating point overflow.");
  // A message without a closing full stop gets one, and `Done.` does not get a second. An int
  // carries no message, so a fixed text is used.
  EXPECT_EQ(TextOfThrown(std::runtime_error("disk full")), "disk full.");
  EXPECT_EQ(TextOfThrown(std::runtime_error("Done.")), "Done.");
  EXPECT_EQ(TextOfThrown(42), "Unknown failure.");
}

}  // namespace
}  // namespace rflevel::form
