// What the window offers assistive technology through the toolkit's accessibility interfaces:
// roles, names, descriptions and label relations, the actions, and edits that are judged as the
// same paste would be. (The same seen from outside, through AT-SPI: tests/atspi.)
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "window_test_support.h"

using rflevel::Unit;

// Lets a Unit travel as a column of a test data table, where QTest stores values by metatype. The
// macro has to stand outside every namespace.
Q_DECLARE_METATYPE(rflevel::Unit)

namespace {

// What a refused edit must leave alone: the texts of all fields, and the caret and selection of
// the field that was edited.
struct FieldState {
  QStringList texts;
  int cursor = 0;
  QString selected;
  bool operator==(const FieldState& other) const {
    return texts == other.texts && cursor == other.cursor && selected == other.selected;
  }
};

// QCOMPARE finds this overload through the argument's namespace, prints the result when a
// comparison fails, and frees it. The arg calls bind to the literal alone, so a percent sign in a
// field's text is never taken for a placeholder.
char* toString(const FieldState& s) {
  return QTest::toString(s.texts.join(QLatin1Char('|')) +
                         QStringLiteral(" caret %1 selected \"%2\"").arg(s.cursor).arg(s.selected));
}

FieldState StateOf(const TForm1& form, const AdmittingEdit* field) {
  return {window_test::FieldTexts(form), field->cursorPosition(), field->selectedText()};
}

// The interface stays in the care of QAccessible, so callers use the plain pointer and delete
// nothing.
QAccessibleInterface* Accessible(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class AccessibilityTest : public window_test::MainWindowTest {
  Q_OBJECT

 private:
  // The field of `u` holding `typed`, typed key by key, with the caret after its first character.
  AdmittingEdit* Prepared(Unit u, const QString& typed) {
    AdmittingEdit* field = form_->Field(u);
    field->setFocus(Qt::TabFocusReason);
    window_test::Type(field, typed);
    // Position 1 exists in every text the tests pass, the shortest being a single digit such as
    // "2".
    field->setCursorPosition(1);
    return field;
  }

 private Q_SLOTS:
  void theWindowIsAFrameNamedByItsCaptionOverAPlainPane() {
    QAccessibleInterface* window = Accessible(form_.get());
    QAccessibleInterface* panel = Accessible(form_->Panel1);

    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString::fromUtf8(rflevel::form::kMainCaption));
    QVERIFY(window->actionInterface()->actionNames().contains(rflevel_window::kHelpActionName));
    QCOMPARE(panel->role(), QAccessible::Pane);
    QCOMPARE(panel->text(QAccessible::Name), QString());
    QVERIFY(panel->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
  }

  void eachFieldIsAnEditableTextNamedDescribedAndLabelledByItsUnitLabel() {
    // Ordered by rflevel::Index, which picks the label below. The numbering passes over Label4, so
    // index 3 is Label5.
    const std::array<QLabel*, rflevel::kUnitCount> labels = {
        form_->Label1, form_->Label2, form_->Label3, form_->Label5, form_->Label6, form_->Label7};
    for (const Unit u : rflevel::kUnits) {
      QAccessibleInterface* field = Accessible(form_->Field(u));
      QAccessibleInterface* label = Accessible(labels[rflevel::Index(u)]);
      const QString unit = QString::fromUtf8(rflevel::UnitName(u).data(),
                                             static_cast<qsizetype>(rflevel::UnitName(u).size()));

      QCOMPARE(field->role(), QAccessible::EditableText);
      QCOMPARE(field->text(QAccessible::Name), unit);
      QCOMPARE(field->text(QAccessible::Description),
               QStringLiteral("Level in %1. Typing here rewrites the other five.").arg(unit));
      QVERIFY(field->state().editable);
      QVERIFY(field->editableTextInterface() != nullptr);
      // A relation is a pair whose first part is the interface at the far end. The field asked for
      // Label gives the label, and the label asked for Labelled gives the field, so the link is
      // checked from both sides.
      const auto labelled_by = field->relations(QAccessible::Label);
      QCOMPARE(labelled_by.size(), 1);
      QCOMPARE(labelled_by.first().first->object(), labels[rflevel::Index(u)]);
      const auto label_for = label->relations(QAccessible::Labelled);
      QCOMPARE(label_for.size(), 1);
      QCOMPARE(label_for.first().first->object(), form_->Field(u));
    }
  }

  void theWindowsHelpActionOpensTheHelpBoxOnceTheCallHasReturned() {
    Accessible(form_.get())->actionInterface()->doAction(rflevel_window::kHelpActionName);
    // A box opened inside doAction would already be recorded here. The help box has to wait for
    // the event loop, which processEvents turns below.
    QVERIFY(boxes_.Take().isEmpty());

    QCoreApplication::processEvents();

    const QList<window_test::SeenBox> seen = boxes_.Take();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, QString::fromUtf8(rflevel::form::kHelpText));
  }

  void anEditThroughTheInterfaceEndsAsThePasteOverTheSameRange_data() {
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stands");
    QTest::newRow("the whole text replaced, readable")
        << Unit::kDbm << "30" << 0 << 2 << "20" << true;
    QTest::newRow("the whole text replaced, unreadable")
        << Unit::kDbm << "30" << 0 << 2 << "12abc" << false;
    QTest::newRow("inserted within, readable")
        << Unit::kDbMicrovolt << "127" << 1 << 1 << "5" << true;
    QTest::newRow("inserted at the end, unreadable")
        << Unit::kDbm << "30" << 2 << 2 << "77x" << false;
    QTest::newRow("deleted") << Unit::kDbw << "1275" << 0 << 1 << "" << true;
    // Cutting 1 to 2 out of "-5" leaves "-", which is no level yet but may stand as the start of
    // one.
    QTest::newRow("deleted to a lone minus") << Unit::kDbMillivolt << "-5" << 1 << 2 << "" << true;
    QTest::newRow("a character outside Latin-1")
        << Unit::kMicrovolt << "5" << 1 << 1 << QString(QChar(0x03bc)) << false;
    // For the text "2" the range 0 to 99 shrinks to 0 to 1, so the result is "0.5".
    QTest::newRow("a range beyond the text is cut to it")
        << Unit::kMilliwatt << "2" << 0 << 99 << "0.5" << true;
  }
  void anEditThroughTheInterfaceEndsAsThePasteOverTheSameRange() {
    QFETCH(Unit, unit);
    QFETCH(QString, typed);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(bool, stands);
    // The same edit as a paste over the range, in a window of its own.
    AdmittingEdit* pasted = Prepared(unit, typed);
    // setSelection takes a start and a length, while replaceText below takes a start and an end.
    // With "127", 1 and 1 the length is 0, which makes the paste a plain insertion giving "1527".
    pasted->setSelection(start, std::min(end, static_cast<int>(typed.size())) - start);
    QGuiApplication::clipboard()->setText(text);
    if (text.isEmpty()) {
      QTest::keyClick(pasted, Qt::Key_Delete);
    } else {
      QTest::keyClick(pasted, Qt::Key_V, Qt::ControlModifier);
    }
    const QStringList paste_texts = window_test::FieldTexts(*form_);
    // The texts of the first window have to be read before this line, since the new window takes
    // its place in form_ and `pasted` is not to be used afterwards.
    form_ = window_test::ShowMainWindow();
    AdmittingEdit* field = Prepared(unit, typed);
    // Selects the first character from right to left, with the caret at 0. The edit must go by the
    // range it is given and not by this selection, and a refused edit must bring back both caret
    // and selection.
    field->setSelection(1, -1);
    const FieldState before = StateOf(*form_, field);

    Accessible(field)->editableTextInterface()->replaceText(start, end, text);

    QCOMPARE(window_test::FieldTexts(*form_), paste_texts);
    // This works as a test of acceptance because every row that stands yields a text other than
    // the typed one, such as "275" from "1275".
    QCOMPARE(field->text() != typed, stands);
    if (!stands) QCOMPARE(StateOf(*form_, field), before);
  }

  void theValueSetAsAWholeIsJudgedToo() {
    AdmittingEdit* field = Prepared(Unit::kDbm, "30");
    QAccessibleInterface* accessible = Accessible(field);

    // An accepted value replaces the whole text whatever the caret, so "-30" below must not end up
    // as "3-300".
    accessible->setText(QAccessible::Value, QStringLiteral("3x"));
    QCOMPARE(field->text(), QString("30"));
    accessible->setText(QAccessible::Value, QStringLiteral("-30"));

    QCOMPARE(window_test::FieldTexts(*form_), window_test::CoreTexts(Unit::kDbm, -30, "-30"));
    QCOMPARE(accessible->text(QAccessible::Value), QString("-30"));
  }

  void aFaultThroughTheInterfaceIsShownOnceTheCallHasReturned() {
    AdmittingEdit* field = Prepared(Unit::kDbMicrovolt, "4942");
    const QStringList before = window_test::FieldTexts(*form_);

    Accessible(field)->editableTextInterface()->insertText(4, QStringLiteral("8"));
    QVERIFY(boxes_.Take().isEmpty());
    QCoreApplication::processEvents();

    const QList<window_test::SeenBox> seen = boxes_.Take();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, QString("Floating point overflow."));
    // dBmV to μV were written for 49428 dBμV before the mW level overflowed.
    const QStringList expected = window_test::CoreTexts(Unit::kDbMicrovolt, 49428, "4942");
    // Compares only indexes 1 to 4, the fields written before the fault. The edited field is back
    // at "4942" and the mW field still shows its earlier text, so after a fault the six fields do
    // not all belong to one level.
    QCOMPARE(window_test::FieldTexts(*form_).mid(1, 4), expected.mid(1, 4));
    QCOMPARE(form_->Edit1->text(), QString("4942"));
    QCOMPARE(form_->Edit6->text(), before[5]);
  }

  void noEditIsTakenWhileABoxBlocksTheWindow() {
    AdmittingEdit* field = Prepared(Unit::kDbm, "30");
    QString seen_while_open;
    // Queued before N1Click, which returns only after its box has closed, so the timer fires
    // inside the box's own event loop. If it did not fire by then, seen_while_open would still be
    // empty and the comparison with "30" would fail.
    QTimer::singleShot(0, field, [&] {
      Accessible(field)->editableTextInterface()->replaceText(0, 2, QStringLiteral("20"));
      seen_while_open = field->text();
    });

    form_->N1Click(form_->N1);

    QCOMPARE(boxes_.Take().size(), 1);
    QCOMPARE(seen_while_open, QString("30"));
    QCOMPARE(field->text(), QString("30"));
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
