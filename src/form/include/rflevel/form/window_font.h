// The window font, chosen by measurement so that every number the program writes into a field is
// shown whole, whatever draws it: the faces tried, the texts measured and the rule of the choice.
// Each window measures with its own toolkit (FontProbe); the rule is this one.
//
// The layout was drawn for one face at 11 pixels. Where that face is missing, a field 130 pixels
// wide must still show the longest text the display writes (23 characters, such as
// "-1.23456789012345E-4932") without scrolling: a cut exponent reads as a level wrong by a power
// of ten. So the face is the first of a short list that is installed and in which the widest
// written text fits a field; at 11 pixels "Liberation Sans Narrow" needs about 110 of the 123
// pixels a field offers, where "DejaVu Sans" needs 151.
#ifndef RFLEVEL_FORM_WINDOW_FONT_H_
#define RFLEVEL_FORM_WINDOW_FONT_H_

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/form/form.h"

namespace rflevel::form {

// The faces tried, in order of preference: the form's own face and its TrueType twin; narrow
// faces, which fit where the others do not at the form's height; then the common sans-serif
// faces of Windows and of Linux desktops.
inline constexpr std::array<std::string_view, 10> kWindowFontFaces = {kFontFace,
                                                                      "Microsoft Sans Serif",
                                                                      "Liberation Sans Narrow",
                                                                      "Arial Narrow",
                                                                      "Nimbus Sans Narrow",
                                                                      "DejaVu Sans Condensed",
                                                                      "Tahoma",
                                                                      "Segoe UI",
                                                                      "Arial",
                                                                      "Liberation Sans"};

// The widest texts the display can write with `separator`: 23 characters, a sign, 15 digits, the
// separator, "E", a sign and 4 digits, once for each digit, so that the face's widest digit is
// among them:
//   '.' -> "-0.00000000000000E-0000", "-1.11111111111111E-1111", ... "-9.99999999999999E-9999"
std::vector<std::string> WidestDisplayTexts(char separator);

// The widest texts for every separator a field may come to show: "." and "," (the regional
// settings may change while the program runs) and `in_force`, each separator once.
std::vector<std::string> WidestDisplayTextsOfEverySeparator(char in_force);

// What a window measures for the choice, with its own toolkit.
class FontProbe {
 public:
  // Whether `face` is installed, in the kind the window can use.
  virtual bool Installed(std::string_view face) = 0;
  // The pixels a field leaves free beside the widest of WidestDisplayTextsOfEverySeparator in
  // `face` at `pixel_height`; below 0 where it does not fit. Asked only of installed faces.
  virtual double Spare(std::string_view face, int pixel_height) = 0;

 protected:
  ~FontProbe() = default;
};

struct FontChoice {
  std::string_view face;
  int pixel_height = 0;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// The window font: at the largest height from `pixel_height` down to `smallest` at which some
// installed face of `faces` fits, the first such face in order. Where none fits even at
// `smallest`, the installed face with the most room left (the narrowest) at `smallest`; none
// where no face of `faces` is installed. Each face's installation is asked once, when it comes
// to its turn, so that the usual choice, the first face at `pixel_height`, measures that alone.
std::optional<FontChoice> ChooseWindowFont(FontProbe& probe,
                                           std::span<const std::string_view> faces,
                                           int pixel_height, int smallest);

}  // namespace rflevel::form

#endif  // RFLEVEL_FORM_WINDOW_FONT_H_
