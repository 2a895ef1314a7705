// The help menu, the help box and the error box: what they show, how they close, where they
// stand, and what the main window does meanwhile.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "window_test_support.h"

using window_test::Answer;
using window_test::SeenBox;

// Makes Answer usable as a data column; like the specialisation it expands to, it belongs at
// global scope.
Q_DECLARE_METATYPE(window_test::Answer)

namespace {

// The flag must be set on the widget and, once a native window exists, on its QWindow too. Before
// that the handle is null and the widget's flag decides alone.
bool StaysOnTop(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
         (handle == nullptr || handle->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// QRect::center() works from the inclusive right edge and gives 49 for a width of 100 starting at
// 0; this gives 50. Box and screen are measured the same way.
QPoint Centre(const QRect& r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }

}  // namespace

// N1Click, and a key that causes a fault, come back after the box has closed. The tests therefore
// cannot look at an open box: boxes_ answers it and records its properties, and the checks read
// that record afterwards. An answer other than the default must be set before the box opens.
class BoxesTest : public window_test::MainWindowTest {
  Q_OBJECT

 private:
  // The one box that the last action showed.
  SeenBox OnlyBox() {
    // QCOMPARE returns without a value on failure and cannot be used in a function that returns a
    // box. A wrong count is therefore reported as a warning, and a default box keeps first() from
    // being called on an empty list.
    const QList<SeenBox> boxes = boxes_.Take();
    if (boxes.size() != 1) {
      qWarning("expected one box, saw %lld", static_cast<long long>(boxes.size()));
      return {};
    }
    return boxes.first();
  }

  // A right click on `widget` at `pos`, as the platform reports it.
  void RightClick(QWidget* widget, const QPoint& pos) {
    // The event carries the position twice, in widget and in screen coordinates. The menu is later
    // expected at the screen position.
    QContextMenuEvent click(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &click);
  }

 private Q_SLOTS:
  // --- the help menu ---

  void thePopupMenuHoldsTheOneHelpItem() {
    QCOMPARE(form_->PopupMenu1->actions(), QList<QAction*>{form_->N1});
    QCOMPARE(form_->N1->text(), QString::fromUtf8("帮助"));
    QVERIFY(form_->N1->isEnabled());
    QVERIFY(!form_->N1->isCheckable());
    QVERIFY(form_->N1->shortcut().isEmpty());
  }

  void aRightClickOnThePanelOrALabelOpensThePopupMenuAtThePointer_data() {
    // The targets are object names, looked up with findChild, and the positions are relative to
    // that widget.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("panel beside the labels") << "Panel1" << QPoint(180, 140);
    QTest::newRow("panel between the fields") << "Panel1" << QPoint(60, 24);
    for (const char* label : {"Label1", "Label2", "Label3", "Label5", "Label6", "Label7"}) {
      QTest::newRow(label) << label << QPoint(3, 5);
    }
  }
  void aRightClickOnThePanelOrALabelOpensThePopupMenuAtThePointer() {
    QFETCH(QString, target);
    QFETCH(QPoint, pos);
    auto* widget = form_->findChild<QWidget*>(target);
    QVERIFY(widget != nullptr);

    RightClick(widget, pos);

    // The menu is visible although sending the event has returned, so opening it does not block.
    QVERIFY(form_->PopupMenu1->isVisible());
    QCOMPARE(form_->PopupMenu1->pos(), widget->mapToGlobal(pos));
    // An open popup takes mouse and keyboard input, so it is closed before the next test.
    form_->PopupMenu1->hide();
  }

  void choosingTheHelpItemShowsTheHelpBox() {
    RightClick(form_->Label3, QPoint(3, 5));
    QVERIFY(form_->PopupMenu1->isVisible());

    // Marks the item as the keyboard would, so that Return triggers it. The key click returns once
    // the help box has been answered.
    form_->PopupMenu1->setActiveAction(form_->N1);
    QTest::keyClick(form_->PopupMenu1, Qt::Key_Return);

    QCOMPARE(OnlyBox().text, QString::fromUtf8("50欧阻抗设备的信号功率简易计算软件!"));
    QVERIFY(!form_->PopupMenu1->isVisible());
  }

  // --- the help box ---

  void theHelpBoxShowsTheHelpTextUnderTheApplicationTitleWithoutAnIcon() {
    form_->N1Click(form_->N1);

    const SeenBox box = OnlyBox();
    QCOMPARE(box.text, QString::fromUtf8("50欧阻抗设备的信号功率简易计算软件!"));
    QCOMPARE(box.caption, ApplicationTitle());
    QCOMPARE(box.caption, CreditText());
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Enter and Escape both lead to the single OK button, which the next test tries out along with
    // the mouse and the close button.
    QVERIFY(box.ok_is_default);
    QVERIFY(box.ok_is_escape);
  }

  void theHelpBoxClosesOnEachOfItsAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("OK clicked") << Answer::kClickOk;
    QTest::newRow("Enter") << Answer::kEnter;
    QTest::newRow("Escape") << Answer::kEscape;
    QTest::newRow("close button") << Answer::kCloseButton;
  }
  void theHelpBoxClosesOnEachOfItsAnswers() {
    QFETCH(Answer, answer);
    // This has to come first, since N1Click blocks until the box is answered.
    boxes_.SetAnswer(answer);

    form_->N1Click(form_->N1);

    QVERIFY(OnlyBox().closed_by_answer);
  }

  void theHelpBoxIsModalOwnedByTheMainWindowAndCentredOnItsScreen() {
    form_->N1Click(form_->N1);

    const SeenBox box = OnlyBox();
    QVERIFY(box.application_modal);
    QCOMPARE(box.owner, form_.get());
    QCOMPARE(box.screen, form_->screen());
    // The centre is that of the full screen geometry, not of the area left free by panels. Two
    // pixels in total allow for halving odd sizes.
    const QPoint offset = Centre(box.frame) - Centre(form_->screen()->geometry());
    QVERIFY2(offset.manhattanLength() <= 2, "the box is not centred on the screen");
  }

  void theMainWindowGivesUpStayingOnTopWhileABoxIsOpen() {
    QVERIFY(StaysOnTop(*form_));

    form_->N1Click(form_->N1);

    // This was recorded while the box stood open. The flag must be off then and back on once
    // N1Click has returned.
    QVERIFY(!OnlyBox().main_window_on_top);
    QVERIFY(StaysOnTop(*form_));
  }

  void theFocusReturnsToTheFieldThatHadItWithItsCaretAndSelection() {
    form_->Edit3->setFocus(Qt::TabFocusReason);
    window_test::Type(form_->Edit3, "12345");
    // Selects "23" and leaves the caret at 3, a state that differs from both an untouched field
    // and one selected as a whole by focus.
    form_->Edit3->setSelection(1, 2);

    form_->N1Click(form_->N1);

    QCOMPARE(boxes_.Take().size(), 1);
    // The window system hands activation back asynchronously, and the focus widget can be relied
    // on only after that.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(QApplication::focusWidget(), form_->Edit3);
    QCOMPARE(form_->Edit3->selectedText(), QString("23"));
    QCOMPARE(form_->Edit3->cursorPosition(), 3);
  }

  // --- the error box ---

  void theErrorBoxIsModalOwnedByTheMainWindowAndCentredOnItsScreen() {
    // A lone minus shows no box, as OnlyBox confirms below by finding just one. The "5" makes it
    // -5 μV, which has no logarithm.
    window_test::Type(form_->Edit5, "-");

    window_test::Type(form_->Edit5, "5");

    const SeenBox box = OnlyBox();
    QCOMPARE(box.text, QString("Invalid floating point operation."));
    QCOMPARE(box.caption, ApplicationTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.application_modal);
    QCOMPARE(box.owner, form_.get());
    QCOMPARE(box.screen, form_->screen());
    const QPoint offset = Centre(box.frame) - Centre(form_->screen()->geometry());
    QVERIFY2(offset.manhattanLength() <= 2, "the box is not centred on the screen");
    QVERIFY(!box.main_window_on_top);
    QVERIFY(StaysOnTop(*form_));
  }

  void afterTheErrorBoxTheFocusIsBackInTheFieldTypedInto() {
    form_->Edit6->setFocus(Qt::TabFocusReason);
    window_test::Type(form_->Edit6, "-");

    window_test::Type(form_->Edit6, "5");

    QCOMPARE(boxes_.Take().size(), 1);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(QApplication::focusWidget(), form_->Edit6);
    // The key that caused the fault is taken back, so the minus stands alone again with the caret
    // behind it.
    QCOMPARE(form_->Edit6->text(), QString("-"));
    QCOMPARE(form_->Edit6->cursorPosition(), 1);
    QVERIFY(!form_->Edit6->hasSelectedText());
  }
};

QTEST_MAIN(BoxesTest)
#include "boxes_test.moc"
