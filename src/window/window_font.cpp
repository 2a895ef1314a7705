/*
 * Lets the form's font rule work with Qt's fonts. ChooseWindowFont hands the rule a QtFontProbe,
 * which answers whether a face is installed and how many pixels a field has left beside its widest
 * text. FieldTextRoom works out such a room from a line edit and its style. Face names cross
 * between Qt and the rule as UTF-8, display texts as Latin-1.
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
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/form/window_font.h"

namespace {

// The line edit keeps this many pixels free on either side of its text.
constexpr int kLineEditMargin = 2;

// Keeps the weight and other attributes of `base`, but replaces its whole family list and its
// size, so that no second family of `base` stands in for `face`.
QFont WithFace(const QFont& base, const QString& face, int pixel_size) {
  QFont font = base;
  font.setFamilies({face});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  return font;
}

QString Face(std::string_view face) {
  return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

// Measures the form's faces with Qt's fonts, in a field with `room` pixels.
class QtFontProbe final : public rflevel::form::FontProbe {
 public:
  QtFontProbe(const QFont& base, int room, QChar separator)
      : base_(base), room_(room), separator_(separator) {}
  bool Installed(std::string_view face) override { return QFontDatabase::hasFamily(Face(face)); }
  // A fraction of a pixel counts as a whole one: with 100 pixels of room, a width of 92.3 leaves 7
  // and one of 100.2 leaves -1, so a negative result means the text does not fit.
  double Spare(std::string_view face, int pixel_height) override {
    return room_ -
           std::ceil(WidestDisplayTextWidth(WithFace(base_, Face(face), pixel_height), separator_));
  }

 private:
  QFont base_;
  int room_;
  QChar separator_;
};

}  // namespace

QStringList WindowFontFaces() {
  QStringList faces;
  for (const std::string_view face : rflevel::form::kWindowFontFaces) faces.append(Face(face));
  return faces;
}

// `separator` has to be a Latin-1 character, as toLatin1 turns any other into 0.
QStringList WidestDisplayTexts(QChar separator) {
  QStringList texts;
  for (const std::string& text : rflevel::form::WidestDisplayTexts(separator.toLatin1())) {
    texts.append(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  }
  return texts;
}

qreal WidestDisplayTextWidth(const QFont& font, QChar separator) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (const std::string& bytes :
       rflevel::form::WidestDisplayTextsOfEverySeparator(separator.toLatin1())) {
    const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The right edge is measured from where the text starts, so it exceeds the advance when the
    // last glyph leans past it.
    const qreal ink = metrics.boundingRect(text).right();
    widest = std::max({widest, metrics.horizontalAdvance(text), ink});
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
  // Contents 100 pixels wide without text margins give 100 - 4 - 1 = 95.
  return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin - 1;
}

QFont ChooseWindowFont(const QFont& base, const QStringList& faces, int pixel_size, int room,
                       QChar separator) {
  std::vector<std::string> names;
  for (const QString& face : faces) names.push_back(face.toStdString());
  names.push_back(base.family().toStdString());
  // These views point into `names`, which therefore must be complete by now and outlive the call
  // below.
  const std::vector<std::string_view> tried(names.begin(), names.end());
  QtFontProbe probe(base, room, separator);
  const auto chosen = rflevel::form::ChooseWindowFont(probe, tried, pixel_size,
                                                      rflevel::form::kSmallestFontPixelHeight);
  if (!chosen) return WithFace(base, base.family(), pixel_size);
  return WithFace(base, Face(chosen->face), chosen->pixel_height);
}
