// The window with the keyboard alone: a level entered in every field, the keypad's decimal key
// in either locale, the help box opened and closed from every field, every field's editing menu
// reached and used.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "rflevel/decimal_separator.h"
#include "window_test_support.h"

using rflevel::Unit;
using window_test::Answer;
using window_test::MenuCatcher;

class KeyboardTest : public window_test::MainWindowTest {
  Q_OBJECT

 public:
  KeyboardTest() : MainWindowTest(Answer::kEscape) {}

 private:
  static QWidget* Focused() { return QApplication::focusWidget(); }
  // The offscreen platform does not give the activation back once a popup menu has closed, as a
  // window manager does.
  void ReturnFromPopup() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

 private Q_SLOTS:
  void aLevelIsEnteredInEveryFieldByTabAndTyping() {
    // State: the window as started, the focus in Edit1. Action: in each field in turn, "12"
    // typed over whatever the field shows, then Tab. Expected: each time the other five fields
    // show 12 in the field's unit.
    for (const Unit u : rflevel::kUnits) {
      QCOMPARE(Focused(), form_->Field(u));

      QTest::keyClicks(Focused(), "12");

      QCOMPARE(window_test::FieldTexts(*form_), window_test::CoreTexts(u, 12, "12"));
      QTest::keyClick(Focused(), Qt::Key_Tab);
    }
    QCOMPARE(Focused(), form_->Edit1);
  }

  void theKeypadsDecimalKeyTypesTheSeparatorInForce_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("decimal_key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("level");
    // clang-format off
    QTest::newRow("'.' locale, keypad '.'") << '.' << int(Qt::Key_Period) << "1.5" << 1.5;
    QTest::newRow("'.' locale, keypad ','") << '.' << int(Qt::Key_Comma) << "1.5" << 1.5;
    QTest::newRow("',' locale, keypad '.'") << ',' << int(Qt::Key_Period) << "1,5" << 1.5;
    QTest::newRow("',' locale, keypad ','") << ',' << int(Qt::Key_Comma) << "1,5" << 1.5;
    // clang-format on
  }
  void theKeypadsDecimalKeyTypesTheSeparatorInForce() {
    // State: the separator in force, the keypad's decimal key typing "." or "," as the keyboard
    // layout has it. Action: "1", the decimal key, "5" on the keypad. Expected: the field reads
    // 1.5 in the separator in force, and the other five fields show 1.5.
    QFETCH(char, separator);
    QFETCH(int, decimal_key);
    QFETCH(QString, typed);
    QFETCH(double, level);
    rflevel::SetDecimalSeparator(separator);

    QTest::keyClick(Focused(), Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(Focused(), static_cast<Qt::Key>(decimal_key), Qt::KeypadModifier);
    QTest::keyClick(Focused(), Qt::Key_5, Qt::KeypadModifier);

    QCOMPARE(window_test::FieldTexts(*form_),
             window_test::CoreTexts(Unit::kDbMicrovolt, level, typed));
  }

  void theMainKeyboardsOtherSeparatorStaysRefused_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("other_key");
    QTest::newRow("'.' locale, ','") << '.' << int(Qt::Key_Comma);
    QTest::newRow("',' locale, '.'") << ',' << int(Qt::Key_Period);
  }
  void theMainKeyboardsOtherSeparatorStaysRefused() {
    // A "." in a "," locale may be meant as a thousands mark: the main keyboard's key keeps its
    // meaning, and "1", that key, "5" gives 15.
    QFETCH(char, separator);
    QFETCH(int, other_key);
    rflevel::SetDecimalSeparator(separator);

    QTest::keyClick(Focused(), Qt::Key_1);
    QTest::keyClick(Focused(), static_cast<Qt::Key>(other_key));
    QTest::keyClick(Focused(), Qt::Key_5);

    QCOMPARE(window_test::FieldTexts(*form_), window_test::CoreTexts(Unit::kDbMicrovolt, 15, "15"));
  }

  void f1OpensTheHelpBoxFromEveryFieldAndEscapeBringsTheFocusBack() {
    window_test::Type(form_->Edit1, "-20");
    for (const Unit u : rflevel::kUnits) {
      AdmittingEdit* field = form_->Field(u);
      QCOMPARE(Focused(), field);
      const QString selected = field->selectedText();

      QTest::keyClick(Focused(), Qt::Key_F1);

      const QList<window_test::SeenBox> seen = boxes_.Take();
      QCOMPARE(seen.size(), 1);
      QCOMPARE(seen.first().text, QString::fromUtf8(rflevel::form::kHelpText));
      QVERIFY(seen.first().closed_by_answer);
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
      QCOMPARE(Focused(), field);
      QCOMPARE(field->selectedText(), selected);
      QTest::keyClick(Focused(), Qt::Key_Tab);
    }
  }

  void shiftF10OpensTheEditingMenuOfEveryField() {
    const QStringList expected = window_test::StandardEditingMenuTexts();
    for (const Unit u : rflevel::kUnits) {
      const MenuCatcher menus{QString()};

      QTest::keyClick(Focused(), Qt::Key_F10, Qt::ShiftModifier);

      QCOMPARE(menus.menus().size(), 1);
      QCOMPARE(menus.menus().first(), expected);
      ReturnFromPopup();
      QCOMPARE(Focused(), form_->Field(u));
      QTest::keyClick(Focused(), Qt::Key_Tab);
    }
  }

  void aPasteChosenFromTheEditingMenuByKeysIsJudgedAsAnyPaste() {
    QGuiApplication::clipboard()->setText(QStringLiteral("-30"));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QCOMPARE(Focused(), form_->Edit3);
    {
      const MenuCatcher menus{QStringLiteral("&Paste")};

      QTest::keyClick(Focused(), Qt::Key_F10, Qt::ShiftModifier);
    }

    QCOMPARE(window_test::FieldTexts(*form_), window_test::CoreTexts(Unit::kDbm, -30, "-30"));
    ReturnFromPopup();
    QCOMPARE(Focused(), form_->Edit3);

    // An unreadable paste is refused, and the field keeps its text.
    QGuiApplication::clipboard()->setText(QStringLiteral("3x"));
    {
      const MenuCatcher menus{QStringLiteral("&Paste")};

      QTest::keyClick(Focused(), Qt::Key_F10, Qt::ShiftModifier);
    }

    QCOMPARE(window_test::FieldTexts(*form_), window_test::CoreTexts(Unit::kDbm, -30, "-30"));
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
