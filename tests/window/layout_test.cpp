// The main window as built: its components by name, kind, parent, geometry and text; its caption,
// pinned size, placement, stay-on-top state, opacity, colours, font and icon; and the choice of
// windowing platform.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "platform_choice.h"
#include "rflevel/form/form.h"
#include "window_test_support.h"

// Compares the built form with the layout constants and with literal values, looking both at the
// widgets and at the native window behind them, since a setting can reach one and not the other.
// Table-driven tests take their rows from the function of the same name ending in _data. Placement
// and platform choice are checked by calling their functions with made-up screens and variables,
// so those results do not depend on the machine. The slots run in the order they are declared,
// which matters for the last one.
class LayoutTest : public window_test::MainWindowTest {
  Q_OBJECT

 private Q_SLOTS:
  void eachComponentHasTheNameKindParentGeometryAndTextOfTheLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // Names and places as the form describes them (its own tests pin them to the pixel).
    const auto geometry = [](const rflevel::form::Rect& r) {
      return QRect(r.left, r.top, r.width, r.height);
    };
    const QString mu = QString(QChar(0x03bc));
    // Indexed by rflevel::Index, so the order must follow the units. The three trailing spaces are
    // part of each caption and are compared too.
    const QString captions[] = {"dB" + mu + "V   ", "dBmV   ",   "dBm   ",
                                "dBW   ",           mu + "V   ", "mW   "};
    // The panel's text column is only a filler: the test compares text for labels and line edits
    // alone.
    QTest::newRow("Panel1") << "Panel1"
                            << "QFrame"
                            << "Form1" << geometry(rflevel::form::kPanelPlace) << "";
    // Each unit adds a row for its field and one for its label, named after the component so that
    // a failure tells which one differs.
    for (const rflevel::Unit u : rflevel::kUnits) {
      const rflevel::form::Row& row = rflevel::form::RowOf(u);
      QTest::newRow(row.edit_name) << row.edit_name << "QLineEdit"
                                   << "Panel1" << geometry(rflevel::form::FieldPlace(u)) << "";
      QTest::newRow(row.label_name)
          << row.label_name << "QLabel"
          << "Panel1" << geometry(rflevel::form::LabelPlace(u)) << captions[rflevel::Index(u)];
    }
  }
  void eachComponentHasTheNameKindParentGeometryAndTextOfTheLayout() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // The search goes through all depths, so finding the name says nothing about nesting; the
    // parent is compared separately below.
    const auto* widget = form_->findChild<QWidget*>(name);

    QVERIFY(widget != nullptr);
    // Accepts subclasses, which the fields need: they are AdmittingEdit objects listed as
    // QLineEdit.
    QVERIFY(widget->inherits(kind.toLatin1().constData()));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // True only if the ancestors are shown as well, so this also covers the panel and the form.
    QVERIFY(widget->isVisible());
    // QLabel is itself a QFrame, so the cast, not the kind column, separates labels from the
    // panel, which enters neither branch.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      QCOMPARE(label->text(), text);
      QCOMPARE(label->textFormat(), Qt::PlainText);
      QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
    } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
      QCOMPARE(field->text(), text);
      QVERIFY(field->hasFrame());
      QVERIFY(!field->isReadOnly());
      QCOMPARE(field->echoMode(), QLineEdit::Normal);
    }
  }

  void theMembersAreTheNamedComponents() {
    QCOMPARE(form_->objectName(), QString("Form1"));
    QCOMPARE(form_->Panel1, form_->findChild<QFrame*>("Panel1"));
    // Members and names are paired by position, so both lists must change together. The label
    // numbers skip from 3 to 5.
    const QList<QWidget*> members = {form_->Edit1, form_->Label1, form_->Edit2, form_->Label2,
                                     form_->Edit3, form_->Label3, form_->Edit4, form_->Label5,
                                     form_->Edit5, form_->Label6, form_->Edit6, form_->Label7};
    const QStringList names = {"Edit1", "Label1", "Edit2", "Label2", "Edit3", "Label3",
                               "Edit4", "Label5", "Edit5", "Label6", "Edit6", "Label7"};
    for (qsizetype i = 0; i < members.size(); ++i) QCOMPARE(members[i]->objectName(), names[i]);
    QCOMPARE(form_->PopupMenu1->objectName(), QString("PopupMenu1"));
    QCOMPARE(form_->PopupMenu1->parentWidget(), form_.get());
    QCOMPARE(form_->N1->objectName(), QString("N1"));
  }

  void theCaptionIsExactlyTheProgramsCaption() {
    QCOMPARE(form_->windowTitle(), QString::fromUtf8("功率电平转换软件"));
    QCOMPARE(form_->windowHandle()->title(), QString::fromUtf8("功率电平转换软件"));
    // A display name of the application would be appended to the caption by the platform.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  }

  void theApplicationTitleIsTheFixedCreditText() {
    QCOMPARE(ApplicationTitle(), CreditText());
    QCOMPARE(CreditText(), QString("rflevel 1.0"));
  }

  void theClientAreaIsPinnedAt185By148() {
    const QSize pinned(185, 148);
    QCOMPARE(form_->size(), pinned);
    QCOMPARE(form_->minimumSize(), pinned);
    QCOMPARE(form_->maximumSize(), pinned);
    // The native window carries its own limits, and these are what the window manager is told.
    QCOMPARE(form_->windowHandle()->minimumSize(), pinned);
    QCOMPARE(form_->windowHandle()->maximumSize(), pinned);

    // The equal minimum and maximum clamp this request, so the size must come back unchanged.
    form_->resize(300, 250);

    QCOMPARE(form_->size(), pinned);
  }

  void theWindowIsCentredAcrossAndAThirdOfTheWayDown() {
    const QScreen* primary = QGuiApplication::primaryScreen();

    // Placement goes by the size with the window frame, not by the client area of 185 by 148.
    QCOMPARE(form_->pos(), PlacementFor(primary->geometry(), form_->frameGeometry().size()));
  }

  void thePlacementDividesTruncatingTowardZero_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");
    // With the 193 by 182 frame used below, x is (1024 - 193) / 2 = 415.5, cut to 415, and y is
    // (768 - 182) / 3 = 195.3, cut to 195.
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QPoint(415, 195);
    QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << QPoint(543, 280);
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QPoint(863, 299);
    // Negative room tells truncation from rounding down: -33 / 2 gives -16, not -17, and -62 / 3
    // gives -20, not -21.
    QTest::newRow("smaller than the window") << QRect(0, 0, 160, 120) << QPoint(-16, -20);
    // The screen's own origin is added after the division: 1920 + 415 = 2335.
    QTest::newRow("primary screen right of another")
        << QRect(1920, 0, 1024, 768) << QPoint(2335, 195);
  }
  void thePlacementDividesTruncatingTowardZero() {
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);

    QCOMPARE(PlacementFor(screen, QSize(193, 182)), expected);
  }

  void theWindowStaysOnTopAndIsTranslucent() {
    QVERIFY(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Opacity is a fraction, here about 0.863, so it is scaled back to 0..255 and rounded before
    // comparing. The L suffix matches the long that lround returns, as QCOMPARE wants equal types.
    QCOMPARE(std::lround(form_->windowOpacity() * 255), 220L);
  }

  void theWindowShowsTheButtonFace() {
    QCOMPARE(form_->backgroundRole(), QPalette::Button);
    QCOMPARE(form_->Panel1->backgroundRole(), QPalette::Button);
    QVERIFY(form_->Panel1->autoFillBackground());
    QCOMPARE(form_->Panel1->frameShape(), QFrame::NoFrame);
    const QImage image = form_->grab().toImage();
    // A point just inside the bottom right corner, whose last pixel is (184, 147), must show the
    // plain background colour.
    QCOMPARE(image.pixelColor(182, 145), form_->palette().color(QPalette::Button));
  }

  void everyControlTakesTheElevenPixelWindowFont() {
    // pixelSize() is -1 for a font sized in points, so this also proves that the size was set in
    // pixels.
    QCOMPARE(form_->font().pixelSize(), 11);
    for (const QWidget* child : form_->Panel1->findChildren<QWidget*>()) {
      QCOMPARE(child->font().pixelSize(), 11);
      QCOMPARE(child->font().families(), form_->font().families());
    }
  }

  void theWindowHasNoMenuBarStatusBarScrollBarsOrHints() {
    QVERIFY(form_->findChildren<QMenuBar*>().isEmpty());
    QVERIFY(form_->findChildren<QStatusBar*>().isEmpty());
    QVERIFY(form_->findChildren<QScrollBar*>().isEmpty());
    QList<QWidget*> widgets = form_->findChildren<QWidget*>();
    // findChildren leaves out the form itself, so it is added to have its own hints checked.
    widgets.append(form_.get());
    for (const QWidget* widget : widgets) {
      QVERIFY(widget->toolTip().isEmpty());
      QVERIFY(widget->statusTip().isEmpty());
      QVERIFY(widget->whatsThis().isEmpty());
    }
  }

  void theWindowHasTheProgramsIconInItsSizes() {
#ifdef RFLEVEL_WINDOW_HAS_ICON
    const QList<QSize> sizes = form_->windowIcon().availableSizes();
    // Other sizes may be present too; only these three are required.
    for (const int size : {16, 32, 48}) QVERIFY(sizes.contains(QSize(size, size)));
#else
    QSKIP("built without the icon's images");
#endif
  }

  void theLogicalSizeStaysPinnedWhateverTheScale() {
    const qreal scale = form_->devicePixelRatioF();
    // The scale is compared only when the environment sets one; otherwise the checks below take
    // whatever the screen gives.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
      QCOMPARE(scale, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }

    QCOMPARE(form_->size(), QSize(185, 148));
    QCOMPARE(form_->grab().deviceIndependentSize(), QSizeF(185, 148));
    // Only the pixel image grows with the scale: at 1.5 the width is 277.5, rounded to 278, and
    // the height 222, while the logical size stays 185 by 148.
    QCOMPARE(form_->grab().toImage().size(), QSize(qRound(185 * scale), qRound(148 * scale)));
    QCOMPARE(form_->font().pixelSize(), 11);
  }

  void x11IsPreferredWhereAWaylandSessionAlsoOffersIt_data() {
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland_display");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("expected");
    // An empty string stands for a variable that is not set.
    QTest::newRow("Wayland session with X11") << ""
                                              << ":0"
                                              << "wayland-0"
                                              << "wayland"
                                              << "xcb;wayland";
    QTest::newRow("Wayland display alone names the session") << ""
                                                             << ":0"
                                                             << "wayland-0"
                                                             << ""
                                                             << "xcb;wayland";
    QTest::newRow("session type alone names it") << ""
                                                 << ":0"
                                                 << ""
                                                 << "wayland"
                                                 << "xcb;wayland";
    // With no X11 display there is nothing to prefer, so the expected answer is empty and Qt's own
    // choice is left alone.
    QTest::newRow("Wayland without X11") << ""
                                         << ""
                                         << "wayland-0"
                                         << "wayland"
                                         << "";
    QTest::newRow("X11 session") << ""
                                 << ":0"
                                 << ""
                                 << "x11"
                                 << "";
    // The same session as the first row, except that a platform is already named; that alone turns
    // the answer empty.
    QTest::newRow("the user's choice stands") << "wayland"
                                              << ":0"
                                              << "wayland-0"
                                              << "wayland"
                                              << "";
  }
  void x11IsPreferredWhereAWaylandSessionAlsoOffersIt() {
    QFETCH(QString, qpa);
    QFETCH(QString, display);
    QFETCH(QString, wayland_display);
    QFETCH(QString, session);
    QFETCH(QString, expected);
    // Gives null for an unset variable, as getenv does, and otherwise a pointer into the array
    // passed in, which must therefore outlive its use.
    const auto variable = [](const QByteArray& value) {
      return value.isEmpty() ? nullptr : value.constData();
    };
    const QByteArray q = qpa.toLatin1(), d = display.toLatin1(), w = wayland_display.toLatin1(),
                     s = session.toLatin1();

    const char* chosen =
        rflevel_window::PreferredPlatform(variable(q), variable(d), variable(w), variable(s));

    // A null pointer becomes a null QString, which compares equal to the empty one, so "no
    // preference" matches the rows that expect "".
    QCOMPARE(QString::fromLatin1(chosen), expected);
  }

  // Last, since it ends the application's event loop.
  void closingTheWindowEndsTheEventLoopWithStatusZero() {
    QVERIFY(form_->testAttribute(Qt::WA_QuitOnClose));
    // The zero timer fires only once the loop runs. Closing the form before exec() would quit a
    // loop that had not started, and exec() would then wait on.
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    // Only if closing failed to end the loop: end it, and the test, with a failure.
    QTimer failure;
    failure.setSingleShot(true);
    connect(&failure, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    // Thirty seconds bound the wait, and status 1 tells this way out from the expected 0.
    failure.start(30000);

    const int status = QCoreApplication::exec();

    QCOMPARE(status, 0);
    QVERIFY(!form_->isVisible());
  }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
