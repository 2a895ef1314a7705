/*
 * Measures the widest number the display can write and picks a font in which a field shows it
 * whole. FieldTextRoom gives the room, WidestDisplayTextWidth the need, and ChooseWindowFont
 * compares the two through Fits: first face by face at the wanted size, then by shrinking the
 * narrowest face. The application object must exist first, since the font database depends on it.
 */
#include "window_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QRectF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <optional>

#include "rflevel/form/form.h"
#include "rflevel/number_display.h"

namespace {

// The line edit keeps this many pixels free on either side of its text.
constexpr int kLineEditMargin = 2;

QFont WithFace(const QFont& base, const QString& face, int pixel_size) {
  QFont font = base;
  font.setFamilies({face});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  return font;
}

bool Fits(const QFont& font, int room, QChar separator) {
  // Rounded up, so a width of 110.2 counts as 111 whole pixels.
  return std::ceil(WidestDisplayTextWidth(font, separator)) <= room;
}

}  // namespace

QStringList WindowFontFaces() {
  return {QString::fromLatin1(rflevel::form::kFontFace), QStringLiteral("Liberation Sans Narrow"),
          QStringLiteral("Arial Narrow"), QStringLiteral("Nimbus Sans Narrow"),
          QStringLiteral("DejaVu Sans Condensed")};
}

QStringList WidestDisplayTexts(QChar separator) {
  QStringList texts;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const QChar d = QLatin1Char(digit);
    // 1 + 1 + 1 + 14 + 2 + 4 = 23 characters.
    const QString text =
        QStringLiteral("-") + d + separator + QString(14, d) + QStringLiteral("E-") + QString(4, d);
    Q_ASSERT(text.size() == rflevel::kMaxDisplayLength);
    texts.append(text);
  }
  return texts;
}

qreal WidestDisplayTextWidth(const QFont& font, QChar separator) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  // Measuring both usual separators keeps the result the same whichever of them is in force; a
  // repeated one cannot change a maximum.
  for (const QChar s : {QChar(QLatin1Char('.')), QChar(QLatin1Char(',')), separator}) {
    for (const QString& text : WidestDisplayTexts(s)) {
      const qreal ink = metrics.boundingRect(text).right();
      widest = std::max({widest, metrics.horizontalAdvance(text), ink});
    }
  }
  return widest;
}

int FieldTextRoom(const QLineEdit& field) {
  QStyleOptionFrame frame;
  frame.initFrom(&field);
  frame.rect = field.rect();
  frame.lineWidth = field.hasFrame()
                        ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &field)
                        : 0;
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &field);
  const QMargins margins = field.textMargins();
  // Contents 128 pixels wide without text margins leave 128 - 4 - 1 = 123.
  return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin - 1;
}

QFont ChooseWindowFont(const QFont& base, const QStringList& faces, int pixel_size, int room,
                       QChar separator) {
  QStringList installed;
  for (const QString& face : faces) {
    if (!QFontDatabase::hasFamily(face)) continue;
    const QFont font = WithFace(base, face, pixel_size);
    if (Fits(font, room, separator)) return font;
    installed.append(face);
  }
  // None fits at the layout's size: the narrowest face, as large as it fits.
  installed.append(base.family());
  std::optional<QFont> narrowest;
  qreal narrowest_width = 0;
  for (const QString& face : installed) {
    const QFont font = WithFace(base, face, pixel_size);
    const qreal width = WidestDisplayTextWidth(font, separator);
    // A strict comparison keeps the earlier, preferred face on a tie.
    if (!narrowest || width < narrowest_width) {
      narrowest = font;
      narrowest_width = width;
    }
  }
  // The base family was appended above, so the loop ran at least once and a font is present.
  QFont font = *narrowest;
  // At the smallest size the loop ends even if the text is still too wide.
  while (font.pixelSize() > rflevel::form::kSmallestFontPixelHeight &&
         !Fits(font, room, separator)) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}
