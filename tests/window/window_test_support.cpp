/*
 * Helpers that let window tests drive the real form through Qt events and compare its fields with
 * texts computed by the core. The fixture builds a new window before each test and drops it
 * afterwards. The two catchers are application-wide event filters: when a box or menu is shown, a
 * zero timer queues the answer, which then runs inside that widget's own event loop. Recorded
 * boxes wait in a list until taken, and cleanup fails on leftovers.
 */
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "unit_relations.h"

namespace window_test {

// The caller owns the window; Form1 is only a second pointer to it. Null means the window never
// became active, which init() turns into a failed test.
std::unique_ptr<TForm1> ShowMainWindow() {
  auto form = std::make_unique<TForm1>();
  Form1 = form.get();
  form->show();
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
  return form;
}

QStringList StandardEditingMenuTexts() {
  QLineEdit plain;
  // The caller must delete this menu. Declared after the line edit, it is destroyed before it.
  const std::unique_ptr<QMenu> standard(plain.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : standard->actions()) {
    if (!action->isSeparator()) texts.append(action->text());
  }
  return texts;
}

QStringList FieldTexts(const TForm1& form) {
  QStringList texts;
  for (const rflevel::Unit u : rflevel::kUnits) texts.append(form.Field(u)->text());
  return texts;
}

QString CoreText(rflevel::Unit target, rflevel::Unit source, double level) {
  const rflevel::Checked<double> b = rflevel::ToReference(source, level);
  const rflevel::Checked<long double> value = rflevel::FromReference(target, b.value);
  return QString::fromStdString(rflevel::DisplayText(value.value));
}

QStringList CoreTexts(rflevel::Unit source, double level, const QString& source_text) {
  QStringList texts;
  for (const rflevel::Unit u : rflevel::kUnits) {
    // The source field is expected to keep what was typed, so "1.50" stays "1.50" there, while the
    // other fields are computed from the level.
    texts.append(u == source ? source_text : CoreText(u, source, level));
  }
  return texts;
}

void Type(AdmittingEdit* field, const QString& text) {
  // Characters outside Latin-1 become 0 here, so the text must stay within Latin-1.
  for (const QChar c : text) QTest::keyClick(field, c.toLatin1());
}

void PressStandardKey(QWidget* widget, QKeySequence::StandardKey key) {
  const QKeyCombination combination = QKeySequence::keyBindings(key).value(0)[0];
  QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
}

Qt::DropAction Drop(QWidget* widget, const QString& text, QPoint at) {
  QMimeData data;
  data.setText(text);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  // Only a move is offered here, after copy in the enter and move events. A widget that merely
  // accepts the proposal therefore reports a move, and one that insists on copying reports a copy.
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

BoxCatcher::BoxCatcher() { QApplication::instance()->installEventFilter(this); }

BoxCatcher::~BoxCatcher() { QApplication::instance()->removeEventFilter(this); }

bool BoxCatcher::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Show) {
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      // Answered from the box's own loop, once it has been laid out and placed.
      QTimer::singleShot(0, box, [this, box] { Respond(box); });
    }
  }
  return false;
}

void BoxCatcher::Respond(QMessageBox* box) {
  // Everything is read before the answer, because the answer may close the box.
  SeenBox seen;
  seen.text = box->text();
  seen.caption = box->windowTitle();
  seen.icon = box->icon();
  seen.buttons = box->standardButtons();
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  seen.ok_is_default = ok != nullptr && box->defaultButton() == ok;
  seen.ok_is_escape = ok != nullptr && box->escapeButton() == ok;
  seen.application_modal = box->windowModality() == Qt::ApplicationModal;
  seen.owner = box->parentWidget();
  seen.frame = box->frameGeometry();
  seen.screen = box->screen();
  if (Form1 != nullptr) {
    const QWindow* window = Form1->windowHandle();
    // Both are asked because the native window's flags can be changed without the widget's flags
    // following.
    seen.main_window_on_top =
        Form1->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
        (window != nullptr && window->flags().testFlag(Qt::WindowStaysOnTopHint));
  }
  switch (answer_) {
    case Answer::kClickOk:
      if (ok != nullptr) ok->click();
      break;
    case Answer::kEnter:
      QTest::keyClick(box, Qt::Key_Return);
      break;
    case Answer::kEscape:
      QTest::keyClick(box, Qt::Key_Escape);
      break;
    case Answer::kCloseButton:
      box->close();
      break;
  }
  // Must be read before the forced close below, which would make every box look closed by its
  // answer.
  seen.closed_by_answer = !box->isVisible();
  // A box that the answer left open would stop the test; close it and let the test fail.
  if (box->isVisible()) box->done(QMessageBox::Cancel);
  boxes_.append(seen);
}

MenuCatcher::MenuCatcher(QString choice) : choice_(std::move(choice)) {
  QApplication::instance()->installEventFilter(this);
}

MenuCatcher::~MenuCatcher() { QApplication::instance()->removeEventFilter(this); }

bool MenuCatcher::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Show) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      QTimer::singleShot(0, menu, [this, menu] { Choose(menu); });
    }
  }
  return false;
}

void MenuCatcher::Choose(QMenu* menu) {
  QStringList names;
  QAction* chosen = nullptr;
  // The choice is looked up among QLineEdit's own translations, so it must be the untranslated
  // source text.
  const QString caption =
      choice_.isEmpty() ? QString() : QLineEdit::tr(choice_.toUtf8().constData());
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    names.append(action->text());
    // A prefix match, since the text may carry a shortcut, as in "&Paste" followed by a tab and
    // "Ctrl+V". An empty prefix would match every item, hence the first test.
    if (!caption.isEmpty() && action->text().startsWith(caption)) chosen = action;
  }
  menus_.append(names);
  if (chosen != nullptr && chosen->isEnabled()) {
    // Through the menu's own keys, so that the menu reports the item as its choice.
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
  }
  // With no item chosen, or a disabled one, the menu is still open and would keep its loop
  // running.
  if (menu->isVisible()) menu->hide();
}

void MainWindowTest::init() {
  rflevel::SetDecimalSeparator('.');
  boxes_.SetAnswer(answer_);
  form_ = ShowMainWindow();
  QVERIFY(form_ != nullptr);
}

void MainWindowTest::cleanup() {
  // Taking the boxes also empties the list, so one test's box is not blamed on the next.
  QVERIFY2(boxes_.Take().isEmpty(), "a box was shown that the test did not expect");
  form_.reset();
  QGuiApplication::clipboard()->clear();
  rflevel::SetDecimalSeparator('.');
}

}  // namespace window_test
