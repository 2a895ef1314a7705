// Focus and selection: where the focus starts, how Tab moves it, what entering a field selects,
// and that a field's selection shows only while it has the focus.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "window_test_support.h"

using rflevel::Unit;
using window_test::MenuCatcher;

namespace {

// The pixels of `widget` painted in its selection colour, active or inactive.
int SelectionPixels(QWidget* widget) {
  // Rendering the widget off screen gives the pixels to count. The alpha byte is forced to 0xff on
  // both sides of the comparison, so only red, green and blue decide. Only exact matches count, so
  // pixels blended at glyph edges are left out.
  const QImage image = widget->grab().toImage();
  const QRgb active = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
  const QRgb inactive =
      QApplication::palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y) | 0xff000000u;
      if (pixel == (active | 0xff000000u) || pixel == (inactive | 0xff000000u)) ++count;
    }
  }
  return count;
}

// Another program's window takes the activation from the main window.
std::unique_ptr<QWidget> ActivateOtherWindow() {
  // The caller must hold the returned window for as long as the main window is to stay inactive,
  // since destroying it closes it. Null means it never became active within the wait.
  auto other = std::make_unique<QWidget>();
  other->setGeometry(10, 10, 50, 50);
  other->show();
  other->activateWindow();
  if (!QTest::qWaitForWindowActive(other.get())) return nullptr;
  return other;
}

}  // namespace

// Drives the form with simulated keys and clicks, then reads the result from the application's
// focus widget and from each field's text, selection and caret. The tests count on the form being
// active with the focus in Edit1 when they begin, so one Tab leads to Edit2 and one Shift+Tab to
// Edit6. Those about losing the activation bring up a second window and let its lifetime decide
// when the form can have it back.
class FocusTest : public window_test::MainWindowTest {
  Q_OBJECT

 private:
  static QWidget* Focused() { return QApplication::focusWidget(); }

 private Q_SLOTS:
  void edit1HasTheFocusOnceTheWindowIsShown() { QCOMPARE(Focused(), form_->Edit1); }

  void aDigitTypedRightAfterTheStartGoesIntoEdit1() {
    // A null widget sends the key to wherever the focus is, as real typing would; the cast picks
    // the widget overload.
    QTest::keyClick(static_cast<QWidget*>(nullptr), '7');

    QCOMPARE(form_->Edit1->text(), QString("7"));
    // 7 dBμV less 60 is -53 dBmV, so the digit was converted as well as entered.
    QCOMPARE(form_->Edit2->text(), QString("-53"));
  }

  void tabMovesTheFocusThroughTheSixFieldsAndBackToEdit1() {
    // Edit1 comes last, which proves that the sixth Tab closes the cycle.
    const QList<QWidget*> expected = {form_->Edit2, form_->Edit3, form_->Edit4,
                                      form_->Edit5, form_->Edit6, form_->Edit1};
    for (QWidget* next : expected) {
      QTest::keyClick(Focused(), Qt::Key_Tab);
      QCOMPARE(Focused(), next);
    }
  }

  void shiftTabMovesTheFocusBackwardThroughTheSameCycle() {
    const QList<QWidget*> expected = {form_->Edit6, form_->Edit5, form_->Edit4,
                                      form_->Edit3, form_->Edit2, form_->Edit1};
    for (QWidget* next : expected) {
      QTest::keyClick(Focused(), Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(Focused(), next);
    }
  }

  void thePanelAndTheLabelsNeverTakeTheFocus() {
    const QList<QWidget*> others = {form_->Panel1, form_->Label1, form_->Label2, form_->Label3,
                                    form_->Label5, form_->Label6, form_->Label7};
    for (QWidget* widget : others) QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
  }

  void enteringAFieldByTabSelectsItsWholeText() {
    form_->Edit2->SetFieldBytes("123");

    QTest::keyClick(Focused(), Qt::Key_Tab);

    QCOMPARE(Focused(), form_->Edit2);
    QCOMPARE(form_->Edit2->selectedText(), QString("123"));
  }

  void enteringAFieldByShiftTabSelectsItsWholeText() {
    form_->Edit6->SetFieldBytes("0.5");

    QTest::keyClick(Focused(), Qt::Key_Tab, Qt::ShiftModifier);

    QCOMPARE(Focused(), form_->Edit6);
    QCOMPARE(form_->Edit6->selectedText(), QString("0.5"));
  }

  void aLeftClickThatEntersAFieldPlacesTheCaretAndSelectsNothing() {
    form_->Edit3->SetFieldBytes("12345");

    // The point lies at the left edge, ahead of the first character's middle, so the caret lands
    // at position 0.
    QTest::mouseClick(form_->Edit3, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));

    QCOMPARE(Focused(), form_->Edit3);
    QVERIFY(!form_->Edit3->hasSelectedText());
    QCOMPARE(form_->Edit3->cursorPosition(), 0);
  }

  void aRightClickThatEntersAFieldSelectsItsWholeText() {
    // Set up before the click, to be ready for a menu that the right button may open.
    const MenuCatcher menus{QString()};
    form_->Edit4->SetFieldBytes("-133");

    QTest::mouseClick(form_->Edit4, Qt::RightButton, Qt::NoModifier, QPoint(4, 10));

    QCOMPARE(Focused(), form_->Edit4);
    QCOMPARE(form_->Edit4->selectedText(), QString("-133"));
  }

  void theFirstActivationSelectsTheWholeTextOfEdit1() {
    // The fixture's form has already been activated, so a first activation needs a new one, with
    // its text set before it is shown.
    form_.reset();
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->Edit1->SetFieldBytes("42");

    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    QCOMPARE(Focused(), form->Edit1);
    QCOMPARE(form->Edit1->selectedText(), QString("42"));
  }

  void theFocusComingBackToTheWindowKeepsTheCaretAndSelection() {
    window_test::Type(form_->Edit1, "12345");
    // The negative length selects backward from 3 to 1: "23" is selected and the caret stands at
    // 1. Selecting everything again on return would change both.
    form_->Edit1->setSelection(3, -2);
    {
      // The inner scope destroys the other window before the form asks for the activation.
      const std::unique_ptr<QWidget> other = ActivateOtherWindow();
      QVERIFY(other != nullptr);
    }

    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));

    QCOMPARE(Focused(), form_->Edit1);
    QCOMPARE(form_->Edit1->selectedText(), QString("23"));
    QCOMPARE(form_->Edit1->cursorPosition(), 1);
  }

  void theSelectionShowsOnlyWhileTheFieldHasTheFocus() {
    window_test::Type(form_->Edit1, "888");
    form_->Edit1->selectAll();
    // Shows that the count does find a drawn selection; without this the zero below would prove
    // nothing.
    QVERIFY(SelectionPixels(form_->Edit1) > 0);

    // Held to the end of the test, so the form is still inactive when it is painted again.
    const std::unique_ptr<QWidget> other = ActivateOtherWindow();
    QVERIFY(other != nullptr);

    QVERIFY(form_->Edit1->hasSelectedText());
    QCOMPARE(SelectionPixels(form_->Edit1), 0);
  }

  void eachFieldHasItsUnitAsItsAccessibleName() {
    // Listed in the order of rflevel::Index, which picks the name for each unit.
    const QStringList names = {"dB\u03bcV", "dBmV", "dBm", "dBW", "\u03bcV", "mW"};
    for (const Unit u : rflevel::kUnits) {
      QCOMPARE(form_->Field(u)->accessibleName(), names[static_cast<qsizetype>(rflevel::Index(u))]);
    }
  }

  void eachFieldKeepsItsStandardEditingMenu() {
    const QStringList expected = window_test::StandardEditingMenuTexts();
    for (const Unit u : rflevel::kUnits) {
      // A new catcher for each field keeps the expected count at one menu.
      const MenuCatcher menus{QString()};
      QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                 form_->Field(u)->mapToGlobal(QPoint(5, 5)));

      QApplication::sendEvent(form_->Field(u), &menu_key);

      QCOMPARE(menus.menus().size(), 1);
      QCOMPARE(menus.menus().first(), expected);
    }
  }
};

QTEST_MAIN(FocusTest)
#include "focus_test.moc"
