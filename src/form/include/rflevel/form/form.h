// The main window as both windows draw it: its texts, its sizes and opacity, the layout of its
// fields and labels, and where it goes on the screen. Sizes are pixels of a 96-dpi screen; a
// window scales them to its own screen. The windows only render what is said here.
#ifndef RFLEVEL_FORM_FORM_H_
#define RFLEVEL_FORM_FORM_H_

#include <array>
#include <string_view>

#include "rflevel/unit.h"

namespace rflevel::form {

// The window's caption, the help item of its context menu and the text of the help box, UTF-8.
inline constexpr char kMainCaption[] = "功率电平转换软件";
inline constexpr char kHelpItem[] = "帮助";
inline constexpr char kHelpText[] = "50欧阻抗设备的信号功率简易计算软件!";

// The fixed credit text that the main window makes the application title, the caption of
// both boxes: the program's name and its major and minor version, "rflevel 1.0".
std::string_view CreditText();

// The client area, which the panel fills wholly.
inline constexpr int kClientWidth = 185;
inline constexpr int kClientHeight = 148;
// Constant opacity of the whole window, controls included, out of 255.
inline constexpr int kOpacity = 220;
// The window font's face where it is installed, and its character height.
inline constexpr char kFontFace[] = "MS Sans Serif";
inline constexpr int kFontPixelHeight = 11;
// The smallest character height tried, at 96 dpi, where no face fits at kFontPixelHeight.
inline constexpr int kSmallestFontPixelHeight = 8;

// A place in the parent's client area, or on the screen.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// One row of the layout, top to bottom in unit order: the entry field and the label that
// follows it, by their names (the labels' numbers skip 4), and the label's width, which is what
// the window font makes of its caption.
struct Row {
  const char* edit_name;
  const char* label_name;
  int label_width;
};
inline constexpr std::array<Row, kUnitCount> kRows = {{
    {"Edit1", "Label1", 35},  // dBμV
    {"Edit2", "Label2", 37},  // dBmV
    {"Edit3", "Label3", 30},  // dBm
    {"Edit4", "Label5", 33},  // dBW
    {"Edit5", "Label6", 22},  // μV
    {"Edit6", "Label7", 28},  // mW
}};
constexpr const Row& RowOf(Unit u) { return kRows[Index(u)]; }

// Whether a window's own table of its fields, each row with its `unit`, lists them in unit
// order, so that a unit's row is the one at the unit's index.
template <class FieldRow, std::size_t N>
constexpr bool InUnitOrder(const std::array<FieldRow, N>& rows) {
  if (N != kUnitCount) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].unit != kUnits[i]) return false;
  }
  return true;
}

// The fields stand kFieldPitch apart; each label starts 8 pixels right of its field's right edge
// and kLabelDrop lower than the field's top.
inline constexpr int kFieldLeft = 2;
inline constexpr int kFieldTop = 2;
inline constexpr int kFieldPitch = 24;
inline constexpr int kFieldWidth = 130;
inline constexpr int kFieldHeight = 21;  // the window font's line height (13) plus 8
inline constexpr int kLabelLeft = 140;
inline constexpr int kLabelDrop = 3;
inline constexpr int kLabelHeight = 13;

inline constexpr Rect kPanelPlace = {0, 0, kClientWidth, kClientHeight};

//   FieldPlace(dBuV) -> {2, 2, 130, 21};    FieldPlace(mW) -> {2, 122, 130, 21}
constexpr Rect FieldPlace(Unit u) {
  return {kFieldLeft, kFieldTop + static_cast<int>(Index(u)) * kFieldPitch, kFieldWidth,
          kFieldHeight};
}
//   LabelPlace(dBuV) -> {140, 5, 35, 13};   LabelPlace(mW) -> {140, 125, 28, 13}
constexpr Rect LabelPlace(Unit u) {
  return {kLabelLeft, FieldPlace(u).top + kLabelDrop, RowOf(u).label_width, kLabelHeight};
}

// Where a window of outer size `outer_width` x `outer_height` goes on the screen `screen`:
// centred across, its top a third of the way down the free height, so that the space above it
// is half the space below. Both divisions truncate toward zero, for a window larger than the
// screen too:
//   1024 x 768, window 193 x 182 -> 415, 195
//   160 x 120,  window 193 x 182 -> -16, -20  (not -17, -21)
constexpr Point Placement(const Rect& screen, int outer_width, int outer_height) {
  return {screen.left + (screen.width - outer_width) / 2,
          screen.top + (screen.height - outer_height) / 3};
}

}  // namespace rflevel::form

#endif  // RFLEVEL_FORM_FORM_H_
