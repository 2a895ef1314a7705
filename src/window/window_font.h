// The window font, chosen so that every number the program writes into a field is shown whole.
//
// The layout was drawn for one face at 11 pixels. Where that face is missing, a field 130 pixels
// wide must still show the longest text the display writes (23 characters, such as
// "-1.23456789012345E-4932") without scrolling: a cut exponent reads as a level wrong by a power
// of ten. So the face is chosen by measurement, the first installed face of a short list whose
// widest possible text fits the room a field gives its text:
//   "MS Sans Serif", "Liberation Sans Narrow", "Arial Narrow", "Nimbus Sans Narrow",
//   "DejaVu Sans Condensed".
// At 11 pixels "Liberation Sans Narrow" needs about 110 of the 123 pixels a field offers, where
// "DejaVu Sans" needs 151. Should none of the installed faces fit, the narrowest of them (the
// system's sans-serif face among them) is taken at the largest pixel size at which it fits.
//
// Fonts are measured in the window's logical pixels, which is what the line edit lays its text
// out in whatever the scale factor; the faces that fit do so with several pixels to spare.
#ifndef RFLEVEL_WINDOW_WINDOW_FONT_H_
#define RFLEVEL_WINDOW_WINDOW_FONT_H_

#include <QFont>
#include <QString>
#include <QStringList>

#include "rflevel/form/form.h"

class QLineEdit;

inline constexpr int kWindowFontPixelSize = rflevel::form::kFontPixelHeight;

// The faces tried, in order of preference.
QStringList WindowFontFaces();

// The widest texts the display can write with `separator`: 23 characters, a sign, 15 digits,
// the separator, "E", a sign and 4 digits, once for each digit, so that the face's widest digit
// is among them.
QStringList WidestDisplayTexts(QChar separator);

// The widest of WidestDisplayTexts in `font`, for the separators "." and "," and `separator`,
// in logical pixels (ink included where it reaches beyond the advance).
qreal WidestDisplayTextWidth(const QFont& font, QChar separator);

// The pixels that `field` gives a text before it scrolls: its contents less the line edit's
// margins and one pixel for the caret.
int FieldTextRoom(const QLineEdit& field);

// `base` (the application's font) with the first installed face of `faces` in which the widest
// display text fits `room`, at `pixel_size`; failing that, the narrowest installed face of
// `faces` or of `base`, at the largest pixel size at which it fits (8 at the least).
QFont ChooseWindowFont(const QFont& base, const QStringList& faces, int pixel_size, int room,
                       QChar separator);

#endif  // RFLEVEL_WINDOW_WINDOW_FONT_H_
