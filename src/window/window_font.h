// The Qt window's font: the choice of rflevel/form/window_font.h, measured with Qt's fonts.
//
// Fonts are measured in the window's logical pixels, which is what the line edit lays its text
// out in whatever the scale factor; the faces that fit do so with several pixels to spare. Should
// none of the form's faces be installed, the application's own font (the system's sans-serif
// face) is tried last.
#ifndef RFLEVEL_WINDOW_WINDOW_FONT_H_
#define RFLEVEL_WINDOW_WINDOW_FONT_H_

#include <QFont>
#include <QString>
#include <QStringList>

#include "rflevel/form/form.h"

class QLineEdit;

inline constexpr int kWindowFontPixelSize = rflevel::form::kFontPixelHeight;

// The faces tried, in order of preference: the form's.
QStringList WindowFontFaces();

// The widest texts the display can write with `separator` (the form's).
QStringList WidestDisplayTexts(QChar separator);

// The widest of WidestDisplayTexts in `font`, for the separators "." and "," and `separator`,
// in logical pixels (ink included where it reaches beyond the advance).
qreal WidestDisplayTextWidth(const QFont& font, QChar separator);

// The pixels that `field` gives a text before it scrolls: its contents less the line edit's
// margins and one pixel for the caret.
int FieldTextRoom(const QLineEdit& field);

// `base` (the application's font) with the face and pixel size that the form's rule chooses among
// `faces` and then the face of `base`, for a field with `room` pixels; `base` at `pixel_size` where
// none of them is installed.
QFont ChooseWindowFont(const QFont& base, const QStringList& faces, int pixel_size, int room,
                       QChar separator);

#endif  // RFLEVEL_WINDOW_WINDOW_FONT_H_
