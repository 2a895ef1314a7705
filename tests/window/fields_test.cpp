// The six fields driven by keys and edits: what each field applies, what the others show, and
// what a fault leaves. Expected texts come from the conversion core itself, where the core's own
// tests pin them to the digit.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "rflevel/decimal_separator.h"
#include "window_test_support.h"

using rflevel::Unit;
using window_test::CoreText;
using window_test::CoreTexts;
using window_test::FieldTexts;
using window_test::MenuCatcher;
using window_test::PressStandardKey;
using window_test::Type;

namespace {

using Texts = QStringList;

// Building the events by hand allows pairs that a simulated key click would not give, such as
// Ctrl+5 carrying the text "5" or an unknown key carrying "€". sendEvent delivers them before it
// returns, so a test can compare the fields straight away.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Goes through the real clipboard, whose former content is lost, and the platform's own paste
// shortcut. The text lands at the caret or over the selection, so tests that mean to replace a
// text select it first.
void Paste(QWidget* widget, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  PressStandardKey(widget, QKeySequence::Paste);
}

}  // namespace

// QTest runs the private slots as tests and pairs a slot ending in _data with the slot of the same
// name, which then runs once per row. The two names have to change together.
class FieldsTest : public window_test::MainWindowTest {
  Q_OBJECT

 private:
  AdmittingEdit* field(Unit u) const { return form_->Field(u); }
  // Puts a text into a field that no level would give, so that any write shows.
  void MarkStale(Unit u) { field(u)->SetFieldBytes("stale"); }

 private Q_SLOTS:
  // --- typed keys ---

  void typingIntoAFieldRewritesTheOtherFiveWithTheCoreTexts_data() {
    // The unit is passed as its position in rflevel::kUnits, so this table needs no metatype for
    // Unit. The rows follow that order, from 0 for dBμV to 5 for mW.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("level");
    QTest::newRow("dBμV 25") << 0 << "25" << 25.0;
    QTest::newRow("dBmV -3.5") << 1 << "-3.5" << -3.5;
    QTest::newRow("dBm 0") << 2 << "0" << 0.0;
    QTest::newRow("dBW -30") << 3 << "-30" << -30.0;
    QTest::newRow("μV 1") << 4 << "1" << 1.0;
    QTest::newRow("mW 2.5") << 5 << "2.5" << 2.5;
  }
  void typingIntoAFieldRewritesTheOtherFiveWithTheCoreTexts() {
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(double, level);
    const Unit u = rflevel::kUnits[static_cast<std::size_t>(unit)];
    field(u)->setFocus();

    Type(field(u), typed);

    // The keys are applied one at a time, so "-3.5" passes through "-" and "-3" on its way. Only
    // the final state is compared: the edited field keeps the text as typed, the others show the
    // core's texts.
    QCOMPARE(FieldTexts(*form_), CoreTexts(u, level, typed));
  }

  void typingFourIntoTheEmptyDbMicrovoltFieldGivesTheKnownTexts() {
    Type(form_->Edit1, "4");

    // Written out as literals, so a change in the core shows here even where comparisons with
    // CoreTexts would follow it. The values can be checked by hand: 4 - 60 = -56, -103 - 30 =
    // -133, 10^(4/20) = 1.5848... and 10^(-103/10) = 5.01...E-11.
    const Texts expected = {"4", "-56", "-103", "-133", "1.58489319246111", "5.01187233627272E-11"};
    QCOMPARE(FieldTexts(*form_), expected);
  }

  void keysOutsideTheNumberAlphabetAreRefusedAndWriteNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a";
    QTest::newRow("exponent mark") << int(Qt::Key_E) << 0 << "e";
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << " ";
    QTest::newRow("plus") << int(Qt::Key_Plus) << 0 << "+";
    // The comma is refused only as long as it is not the current decimal separator. With the
    // separator set to ',' the same key is admitted, as theCurrentSeparatorIsTypedAsTheSeparator
    // shows.
    QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << ",";
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b";
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "\x11";
    // The text is a digit that would be admitted by itself, so here the modifier alone must cause
    // the refusal.
    QTest::newRow("Ctrl+5") << int(Qt::Key_5) << int(Qt::ControlModifier) << "5";
    QTest::newRow("outside Latin-1") << int(Qt::Key_unknown) << 0 << "€";
  }
  void keysOutsideTheNumberAlphabetAreRefusedAndWriteNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    Type(form_->Edit1, "5");
    // Has to follow the typing, which would otherwise overwrite the mark with the level for "5".
    MarkStale(Unit::kDbMillivolt);

    SendKey(form_->Edit1, key, Qt::KeyboardModifiers(modifiers), text);

    QCOMPARE(form_->Edit1->text(), QString("5"));
    QCOMPARE(form_->Edit1->cursorPosition(), 1);
    QCOMPARE(form_->Edit2->text(), QString("stale"));
  }

  void anAdmittedKeyThatLeavesAnUnreadableTextHandsOnThePresentLevel() {
    Type(form_->Edit1, "5");
    MarkStale(Unit::kDbMillivolt);

    // The minus belongs to the number alphabet, but "5-" is no number. The field stays at "5" and
    // level 5 is written to the others again, which removes the stale mark. A key outside the
    // alphabet leaves the mark in place.
    Type(form_->Edit1, "-");

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 5, "5"));
  }

  void typingWithTheCaretInTheMiddleAppliesTheKeyAtTheCaret() {
    Type(form_->Edit1, "5");
    QTest::keyClick(form_->Edit1, Qt::Key_Home);

    Type(form_->Edit1, "1");

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 15, "15"));
    // The caret stands after the inserted "1", not at the end of "15", where setting the whole
    // text anew would have left it.
    QCOMPARE(form_->Edit1->cursorPosition(), 1);
  }

  void typingOverASelectionReplacesIt() {
    Type(form_->Edit1, "123");
    form_->Edit1->selectAll();

    Type(form_->Edit1, "4");

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 4, "4"));
  }

  void backspaceDeletesTheCharacterBeforeTheCaret() {
    Type(form_->Edit1, "123");
    // Between "2" and "3", so Backspace removes the "2", leaving "13" with the caret at 1.
    form_->Edit1->setCursorPosition(2);

    QTest::keyClick(form_->Edit1, Qt::Key_Backspace);

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 13, "13"));
    QCOMPARE(form_->Edit1->cursorPosition(), 1);
  }

  void backspaceToALoneMinusIsAppliedAndWritesNothing() {
    Type(form_->Edit1, "-5");
    const Texts before = FieldTexts(*form_);

    QTest::keyClick(form_->Edit1, Qt::Key_Backspace);

    // The lone minus stands in the edited field while the others go on showing the level for "-5".
    // They are neither cleared nor rewritten until the text is a number again.
    Texts expected = before;
    expected[0] = "-";
    QCOMPARE(FieldTexts(*form_), expected);
  }

  void zeroThenPointThenDigitsInTheMilliwattFieldReachMinusThirtyDbm() {
    Type(form_->Edit6, "0");
    // Zero power has no level in decibels, so "0" and "0." are accepted without a write and the
    // other fields remain empty.
    Texts expected = {"", "", "", "", "", "0"};
    QCOMPARE(FieldTexts(*form_), expected);

    Type(form_->Edit6, ".");
    expected[5] = "0.";
    QCOMPARE(FieldTexts(*form_), expected);

    // The text stays at zero through "0.0" and "0.00" and gets a level with the last key: 10 *
    // log10(0.001) = -30 dBm.
    Type(form_->Edit6, "001");
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kMilliwatt, 0.001, "0.001"));
    QCOMPARE(form_->Edit3->text(), QString("-30"));
  }

  void aTypedLevelOfNoValuesOwnNumberIsPropagatedLikeAnyOther() {
    Type(form_->Edit5, "4294967295");

    // A double holds this integer exactly, so the expected texts are computed from the very level
    // that was typed.
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kMicrovolt, 4294967295.0, "4294967295"));
  }

  // --- edits that are not typed keys ---

  void pastingAReadableTextAppliesItAndRewritesTheOthers() {
    Type(form_->Edit1, "7");
    form_->Edit1->selectAll();

    Paste(form_->Edit1, "20");

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 20, "20"));
  }

  void pastingAnUnreadableTextKeepsTextCaretAndSelection_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("cursor");
    QTest::newRow("caret only") << 1 << 0 << 1;
    QTest::newRow("selected rightwards") << 1 << 1 << 2;
    // Selects the same "2" as the row above but ends with the caret on its left, at 1 instead of
    // 2. The selected text and its start are equal in both rows, so only the caret position tells
    // the directions apart.
    QTest::newRow("selected leftwards") << 2 << -1 << 1;
  }
  void pastingAnUnreadableTextKeepsTextCaretAndSelection() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, cursor);
    Type(form_->Edit1, "123");
    if (length == 0) {
      form_->Edit1->setCursorPosition(start);
    } else {
      form_->Edit1->setSelection(start, length);
    }
    // Read before the paste, because a refused paste must bring back exactly this selection.
    const QString selected = form_->Edit1->selectedText();
    const int selection_start = form_->Edit1->selectionStart();
    MarkStale(Unit::kDbMillivolt);

    Paste(form_->Edit1, "abc");

    QCOMPARE(form_->Edit1->text(), QString("123"));
    QCOMPARE(form_->Edit1->cursorPosition(), cursor);
    QCOMPARE(form_->Edit1->selectedText(), selected);
    QCOMPARE(form_->Edit1->selectionStart(), selection_start);
    // As for a refused key, the level of the present text is handed on.
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 123, "123"));
  }

  void pastingTextOutsideLatin1IsUnreadable_data() {
    QTest::addColumn<QString>("pasted");
    // Each text begins with a readable 5, so an empty field afterwards shows that a paste is taken
    // whole or not at all.
    QTest::newRow("euro sign") << QString::fromUtf8("5€");
    QTest::newRow("digit beyond the basic plane") << QString::fromUtf8("5\xf0\x9d\x9f\x93");
    // This sign does lie within Latin-1. It is refused because it is no part of a number.
    QTest::newRow("Latin-1 micro sign") << QString::fromUtf8("5µ");
  }
  void pastingTextOutsideLatin1IsUnreadable() {
    QFETCH(QString, pasted);
    MarkStale(Unit::kDbMillivolt);

    Paste(form_->Edit1, pasted);

    QCOMPARE(form_->Edit1->text(), QString());
    // The mark survives because the field was empty and had no level to hand on. After a refused
    // paste over "123" the other fields are rewritten.
    QCOMPARE(form_->Edit2->text(), QString("stale"));
  }

  void pastingFromTheEditingMenuIsJudgedLikeCtrlV() {
    Type(form_->Edit1, "12");
    form_->Edit1->selectAll();
    QGuiApplication::clipboard()->setText("abc");
    {
      // The catcher has to exist before the event is sent. Its scope ends before the second menu,
      // so one catcher is at work at a time.
      const MenuCatcher catcher("&Paste");
      QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                 form_->Edit1->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(form_->Edit1, &menu_key);
      QCOMPARE(catcher.menus().size(), 1);
    }
    QCOMPARE(form_->Edit1->text(), QString("12"));
    QCOMPARE(form_->Edit1->selectedText(), QString("12"));

    // Relies on the refused paste having kept "12" selected: the new text replaces it and gives
    // "30", not "1230".
    QGuiApplication::clipboard()->setText("30");
    {
      const MenuCatcher catcher("&Paste");
      QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                 form_->Edit1->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(form_->Edit1, &menu_key);
    }
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 30, "30"));
  }

  void deletingACharacterRewritesTheOthersFromTheRest() {
    Type(form_->Edit1, "123");
    QTest::keyClick(form_->Edit1, Qt::Key_Home);

    PressStandardKey(form_->Edit1, QKeySequence::Delete);

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 23, "23"));
  }

  void aDeleteThatLeavesAnUnreadableTextIsRefused() {
    // Pasted, since the "e" cannot be typed. Deleting at position 1 would take that "e" and leave
    // "1-5", which is no number.
    Paste(form_->Edit1, "1e-5");
    form_->Edit1->setCursorPosition(1);

    PressStandardKey(form_->Edit1, QKeySequence::Delete);

    QCOMPARE(form_->Edit1->text(), QString("1e-5"));
    QCOMPARE(form_->Edit1->cursorPosition(), 1);
    // A refused delete must not leave behind a selection of the character it was going to remove.
    QVERIFY(!form_->Edit1->hasSelectedText());
  }

  void cuttingTheSelectionRewritesTheOthersFromTheRest() {
    Type(form_->Edit1, "123");
    form_->Edit1->setSelection(1, 2);

    PressStandardKey(form_->Edit1, QKeySequence::Cut);

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 1, "1"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("23"));
  }

  void copyingOnlyCopies() {
    Type(form_->Edit1, "123");
    form_->Edit1->selectAll();
    // Copying changes no text and so must not hand on the level either, unlike a refused paste,
    // which would overwrite the mark.
    MarkStale(Unit::kDbMillivolt);

    PressStandardKey(form_->Edit1, QKeySequence::Copy);

    QCOMPARE(QGuiApplication::clipboard()->text(), QString("123"));
    QCOMPARE(form_->Edit1->text(), QString("123"));
    QCOMPARE(form_->Edit2->text(), QString("stale"));
  }

  void undoAndRedoBringBackTheirTextsAndRewriteTheOthers() {
    Paste(form_->Edit1, "12");
    form_->Edit1->selectAll();
    Paste(form_->Edit1, "7");
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 7, "7"));

    // One undo brings back "12" in full: replacing the selection by "7" counts as a single step,
    // and the other fields follow the text that returns.
    PressStandardKey(form_->Edit1, QKeySequence::Undo);
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 12, "12"));

    PressStandardKey(form_->Edit1, QKeySequence::Redo);
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 7, "7"));
  }

  void aRefusedEditLeavesTheEarlierEditsUndoable() {
    Paste(form_->Edit1, "12");
    Paste(form_->Edit1, "abc");
    QCOMPARE(form_->Edit1->text(), QString("12"));

    // A refused "abc" must leave no step of its own in the history. This one undo therefore takes
    // back the paste of "12" and empties the field.
    PressStandardKey(form_->Edit1, QKeySequence::Undo);

    QCOMPARE(form_->Edit1->text(), QString());
  }

  // The line edit's own redo can leave the caret past the end of the text it brings back, or a
  // selection that starts before it; the next key must still go where the core judged it.
  void aKeyTypedAfterARedoGoesWhereTheCoreJudgedIt_data() {
    QTest::addColumn<bool>("drop_taken_back");
    QTest::addColumn<QString>("redone");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("level");
    // "12" all selected, "8" typed over it, the caret moved to the start, a refused drop after
    // the "8" taken back, then undo and redo.
    QTest::newRow("caret past the end") << true << "8"
                                        << "85" << 85.0;
    // "12" with "2" selected from the caret, "9" typed over it, then undo and redo.
    QTest::newRow("selection from before the text") << false << "19"
                                                    << "195" << 195.0;
  }
  void aKeyTypedAfterARedoGoesWhereTheCoreJudgedIt() {
    QFETCH(bool, drop_taken_back);
    QFETCH(QString, redone);
    QFETCH(QString, typed);
    QFETCH(double, level);
    Paste(form_->Edit1, "12");
    if (drop_taken_back) {
      form_->Edit1->selectAll();
      Type(form_->Edit1, "8");
      QTest::keyClick(form_->Edit1, Qt::Key_Home);
      // Dropped near the right edge, so the "x" falls behind the "8" while the caret stands at the
      // start. "8x" is no number, and the drop is taken back.
      window_test::Drop(form_->Edit1, "x", QPoint(form_->Edit1->width() - 5, 5));
    } else {
      // Selects the "2" and leaves the caret at 1, so the "9" typed next gives "19".
      QTest::keyClick(form_->Edit1, Qt::Key_Left, Qt::ShiftModifier);
      Type(form_->Edit1, "9");
    }
    PressStandardKey(form_->Edit1, QKeySequence::Undo);
    QCOMPARE(form_->Edit1->text(), QString("12"));

    PressStandardKey(form_->Edit1, QKeySequence::Redo);
    QCOMPARE(form_->Edit1->text(), redone);
    // The caret must be at the end of the text brought back, at 1 for "8" and 2 for "19", with
    // nothing selected. Only then does the "5" below give "85" and "195".
    QCOMPARE(form_->Edit1->cursorPosition(), redone.size());
    QVERIFY(!form_->Edit1->hasSelectedText());

    Type(form_->Edit1, "5");
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, level, typed));
  }

  void aDroppedTextIsJudgedLikeAPaste() {
    // The drop action is what the source of the drag gets to see. IgnoreAction reports that
    // nothing was taken, so a source that moves its text keeps it.
    QCOMPARE(window_test::Drop(form_->Edit1, "abc"), Qt::IgnoreAction);
    QCOMPARE(form_->Edit1->text(), QString());

    QCOMPARE(window_test::Drop(form_->Edit1, "25"), Qt::MoveAction);
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 25, "25"));
  }

  void theFieldsTakeNoInputMethod() {
    for (const Unit u : rflevel::kUnits) {
      QVERIFY(!field(u)->testAttribute(Qt::WA_InputMethodEnabled));
    }
  }

  void whatAnInputMethodCommitsIsJudgedLikeAnyEdit() {
    // The attribute checked above keeps input methods away from the fields, but an event sent
    // directly still reaches the handler. The commit has to pass the same judgement there: "5" is
    // applied, and "5x" is refused.
    QInputMethodEvent readable;
    readable.setCommitString("5");
    QApplication::sendEvent(form_->Edit1, &readable);
    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 5, "5"));

    QInputMethodEvent unreadable;
    unreadable.setCommitString("x");
    QApplication::sendEvent(form_->Edit1, &unreadable);
    QCOMPARE(form_->Edit1->text(), QString("5"));
  }

  // --- faults ---

  void anOverflowShowsOneErrorBoxAndKeepsTheFieldsWrittenBeforeIt() {
    Type(form_->Edit1, "4942");
    // Read after "4942" has been applied and before the key that faults, because the mW field must
    // still show this text at the end.
    const QString mw_before = form_->Edit6->text();

    Type(form_->Edit1, "8");

    const QList<window_test::SeenBox> boxes = boxes_.Take();
    QCOMPARE(boxes.size(), 1);
    const window_test::SeenBox& box = boxes.first();
    QCOMPARE(box.text, QString("Floating point overflow."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, ApplicationTitle());
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(box.closed_by_answer);
    // For 49428 dBμV the μV level is 10^(49428/20), about 10^2471, and can still be written. The
    // mW level, near 10^4932, overflows. The edited field returns to "4942" while the four fields
    // between keep the texts of the refused level.
    const Texts expected = {"4942",
                            CoreText(Unit::kDbMillivolt, Unit::kDbMicrovolt, 49428),
                            CoreText(Unit::kDbm, Unit::kDbMicrovolt, 49428),
                            CoreText(Unit::kDbw, Unit::kDbMicrovolt, 49428),
                            CoreText(Unit::kMicrovolt, Unit::kDbMicrovolt, 49428),
                            mw_before};
    QCOMPARE(FieldTexts(*form_), expected);
    QCOMPARE(form_->Edit1->cursorPosition(), 4);
  }

  void theKeyAfterAFaultIsProcessedNormally() {
    Type(form_->Edit1, "4942");
    Type(form_->Edit1, "8");
    QCOMPARE(boxes_.Take().size(), 1);

    // Starts from the "4942" that the fault left and gives "494". All six fields, mW included,
    // must then agree on one level again.
    QTest::keyClick(form_->Edit1, Qt::Key_Backspace);

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 494, "494"));
  }

  void aNegativeLevelInALinearFieldShowsTheInvalidOperationBox() {
    // A lone minus is admitted in a linear field as well. The fault comes with the "5", because -5
    // mW has no logarithm.
    Type(form_->Edit6, "-");

    Type(form_->Edit6, "5");

    const QList<window_test::SeenBox> boxes = boxes_.Take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QString("Invalid floating point operation."));
    // Unlike the overflow, this fault comes before the first field is written, so the others are
    // still empty and the edited field is back at "-".
    const Texts expected = {"", "", "", "", "", "-"};
    QCOMPARE(FieldTexts(*form_), expected);
  }

  void aPasteThatFaultsIsRefusedAndShowsTheErrorBox() {
    Paste(form_->Edit1, "49428");

    const QList<window_test::SeenBox> boxes = boxes_.Take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QString("Floating point overflow."));
    QCOMPARE(form_->Edit1->text(), QString());
    // The paste is refused and its own field is empty again, yet μV keeps the text computed from
    // 49428, since it was written before mW overflowed.
    QCOMPARE(form_->Edit5->text(), CoreText(Unit::kMicrovolt, Unit::kDbMicrovolt, 49428));
    QCOMPARE(form_->Edit6->text(), QString());
  }

  // --- the decimal separator ---

  void theCurrentSeparatorIsTypedAsTheSeparator() {
    // Has to come before the typing, as it decides both which key is admitted and how the other
    // fields are written: 1.5 - 60 gives "-58,5".
    rflevel::SetDecimalSeparator(',');

    Type(form_->Edit1, "1,5");

    QCOMPARE(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 1.5, "1,5"));
    QCOMPARE(form_->Edit2->text(), QString("-58,5"));
  }

  void aLocaleChangeReloadsTheSeparatorAndRewritesNoField() {
    rflevel::SetDecimalSeparator(',');
    Type(form_->Edit1, "1,5");
    const Texts before = FieldTexts(*form_);

    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form_.get(), &change);

    // The tests run with LC_ALL=C.UTF-8, whose separator is ".".
    QCOMPARE(rflevel::DecimalSeparator(), '.');
    // The fields keep their commas although the separator is now a point. The change of locale by
    // itself converts no text that is already shown.
    QCOMPARE(FieldTexts(*form_), before);
  }
};

// The test class is defined in this source, so the moc file included after this line has to supply
// its meta-object, through which QTest finds the slots.
QTEST_MAIN(FieldsTest)
#include "fields_test.moc"
