// The window font: a field shows every text the display can write whole, without scrolling, at
// whatever scale the test runs; the labels' μ and the Chinese texts still have glyphs.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "window_font.h"
#include "window_test_support.h"

using rflevel::Unit;

namespace {

// Whether `field` shows `text` the same with the caret at its start and at its end. The line edit
// scrolls a text that does not fit to keep the caret in view, so a text shown whole is drawn in
// the same place either way. The field must lack the focus, so that no caret is drawn.
bool ShownWhole(AdmittingEdit* field, const QString& text) {
  field->setText(text);
  field->setCursorPosition(0);
  const QImage from_start = field->grab().toImage();
  field->setCursorPosition(static_cast<int>(text.size()));
  const QImage from_end = field->grab().toImage();
  field->setCursorPosition(0);
  return from_start == from_end;
}

// The characters of `text` that no font of `font`'s fallback chain has a glyph for.
QString MissingGlyphs(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QString missing;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (const quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) missing += QStringLiteral("?");
    }
  }
  return missing;
}

}  // namespace

class FontTest : public window_test::MainWindowTest {
  Q_OBJECT

 private Q_SLOTS:
  void theWidestTextsTheDisplayCanWriteFitAFieldByItsFontMetrics() {
    // State: the window as built. Action: the widest 23-character texts measured in the font of
    // each field. Expected: each fits the room the field gives its text.
    for (const Unit u : rflevel::kUnits) {
      AdmittingEdit* field = form_->Field(u);
      const QFontMetricsF metrics(field->font());
      const int room = FieldTextRoom(*field);
      for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        for (const QString& text : WidestDisplayTexts(separator)) {
          QCOMPARE(text.size(), qsizetype{rflevel::kMaxDisplayLength});
          const qreal width = metrics.horizontalAdvance(text);
          QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 needs %2 of %3 pixels in %4")
                                                 .arg(text)
                                                 .arg(width)
                                                 .arg(room)
                                                 .arg(QFontInfo(field->font()).family())));
        }
      }
    }
  }

  void theWidestTextsTheDisplayCanWriteAreShownWholeInEveryField() {
    // State: the focus in Edit6, so that the other fields draw no caret. Action: each widest text
    // in each field. Expected: it is drawn the same from its start and from its end.
    form_->Edit6->setFocus(Qt::TabFocusReason);
    for (const Unit u : rflevel::kUnits) {
      AdmittingEdit* field = form_->Field(u);
      if (field == form_->Edit6) form_->Edit1->setFocus(Qt::TabFocusReason);
      for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        for (const QString& text : WidestDisplayTexts(separator)) {
          QVERIFY2(ShownWhole(field, text), qPrintable(field->objectName() + ": " + text));
        }
      }
    }
  }

  void levelsTypedByAUserAreShownWholeInTheFieldsTheyRewrite_data() {
    QTest::addColumn<QString>("typed");
    // From one who tried the window: with a font too wide the mW field showed
    // "8.75433174180689E-1" for "8.75433174180689E-12", and μV and mW lost a digit of their
    // exponents for -24680.1234567.
    QTest::newRow("-3.57777 dBμV") << "-3.57777";
    QTest::newRow("-24680.1234567 dBμV") << "-24680.1234567";
    QTest::newRow("-98641.2345 dBμV") << "-98641.2345";
    QTest::newRow("49427.3456 dBμV") << "49427.3456";
  }
  void levelsTypedByAUserAreShownWholeInTheFieldsTheyRewrite() {
    QFETCH(QString, typed);

    window_test::Type(form_->Edit1, typed);

    QCOMPARE(form_->Edit1->text(), typed);
    for (const Unit u : rflevel::kUnits) {
      AdmittingEdit* field = form_->Field(u);
      if (field == form_->Edit1) continue;
      const QString text = field->text();
      QVERIFY(!text.isEmpty());
      QVERIFY2(ShownWhole(field, text), qPrintable(field->objectName() + ": " + text));
    }
  }

  void theFontOfTheLayoutOrANarrowFaceIsChosenAtElevenPixels() {
    // The first face, in order, that is installed here and fits, found by measuring each.
    QString installed;
    for (const QString& face : WindowFontFaces()) {
      QFont font(face);
      font.setPixelSize(kWindowFontPixelSize);
      if (QFontDatabase::hasFamily(face) &&
          WidestDisplayTextWidth(font, QChar(u'.')) <= FieldTextRoom(*form_->Edit1)) {
        installed = face;
        break;
      }
    }
    if (installed.isEmpty()) QSKIP("none of the window's faces fits here");
    const QFontInfo chosen(form_->font());

    QCOMPARE(chosen.family(), installed);
    QCOMPARE(form_->font().pixelSize(), kWindowFontPixelSize);
    for (const QWidget* child : form_->Panel1->findChildren<QWidget*>()) {
      QCOMPARE(QFontInfo(child->font()).family(), installed);
    }
  }

  void aFaceThatFitsIsPreferredToOneThatIsWiderOrMissing() {
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow"))) {
      QSKIP("Liberation Sans Narrow is not installed");
    }
    const QStringList faces = {QStringLiteral("No Such Face Anywhere"),
                               QStringLiteral("Liberation Sans Narrow"),
                               QStringLiteral("Liberation Sans")};

    const QFont font = ChooseWindowFont(QApplication::font(), faces, kWindowFontPixelSize,
                                        FieldTextRoom(*form_->Edit1), QChar(u'.'));

    QCOMPARE(QFontInfo(font).family(), QString("Liberation Sans Narrow"));
    QCOMPARE(font.pixelSize(), kWindowFontPixelSize);
  }

  void whenNoFaceFitsTheNarrowestIsTakenAsLargeAsItFits() {
    const QStringList faces = {QStringLiteral("DejaVu Sans")};
    if (!QFontDatabase::hasFamily(faces[0])) QSKIP("DejaVu Sans is not installed");
    const int room = FieldTextRoom(*form_->Edit1);

    const QFont font =
        ChooseWindowFont(QApplication::font(), faces, kWindowFontPixelSize, room, QChar(u'.'));

    QVERIFY(font.pixelSize() < kWindowFontPixelSize);
    QVERIFY(WidestDisplayTextWidth(font, QChar(u'.')) <= room);
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    QVERIFY(WidestDisplayTextWidth(larger, QChar(u'.')) > room);
  }

  void theLabelsMuAndTheChineseTextsHaveGlyphsInTheWindowFont() {
    const QString mu = QString(QChar(0x03bc));
    QVERIFY(QFontMetricsF(form_->font()).inFontUcs4(0x03bc));
    for (const QLabel* label : form_->Panel1->findChildren<QLabel*>()) {
      QCOMPARE(MissingGlyphs(label->font(), label->text()), QString());
    }
    QCOMPARE(MissingGlyphs(form_->font(), QString::fromUtf8(rflevel::form::kMainCaption)),
             QString());
    QCOMPARE(MissingGlyphs(form_->font(), QString::fromUtf8(rflevel::form::kHelpText)), QString());
    QCOMPARE(MissingGlyphs(form_->font(), QString::fromUtf8("帮助")), QString());
    QCOMPARE(MissingGlyphs(form_->font(), "dB" + mu + "V"), QString());
  }
};

QTEST_MAIN(FontTest)
#include "font_test.moc"
