// Shared pieces of the window tests: a shown main window, the core's texts to expect, and
// catchers that answer message boxes and menus from inside their own event loops, so that no
// test waits for a box to time out.
#ifndef RFLEVEL_TESTS_WINDOW_TEST_SUPPORT_H_
#define RFLEVEL_TESTS_WINDOW_TEST_SUPPORT_H_

#include <QKeySequence>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Unit1.h"
#include "admitting_edit.h"
#include "rflevel/unit.h"

class QMenu;
class QScreen;

namespace window_test {

// A main window, shown and active, with the focus in Edit1; also the program's Form1.
std::unique_ptr<TForm1> ShowMainWindow();

// The six field texts, in field order.
QStringList FieldTexts(const TForm1& form);

// The item texts of a plain line edit's standard editing menu, separators left out: the menu
// every field must keep.
QStringList StandardEditingMenuTexts();

// The text the core writes into the field of `target` for `level` given in `source`.
QString CoreText(rflevel::Unit target, rflevel::Unit source, double level);

// The six texts after `level` was entered into the field of `source` as `source_text`.
QStringList CoreTexts(rflevel::Unit source, double level, const QString& source_text);

// Types `text` key by key into `field`, as the keyboard would.
void Type(AdmittingEdit* field, const QString& text);

// Presses the first key combination that the platform binds to `key`.
void PressStandardKey(QWidget* widget, QKeySequence::StandardKey key);

// Drags `text` from outside the program over `widget` and drops it at `at`; returns the action
// that the drop reports back to the drag's source.
Qt::DropAction Drop(QWidget* widget, const QString& text, QPoint at = QPoint(5, 5));

// How a catcher answers a box.
enum class Answer { kClickOk, kEnter, kEscape, kCloseButton };

// What a box showed while it was open.
struct SeenBox {
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool ok_is_default = false;
  bool ok_is_escape = false;
  bool application_modal = false;
  const QWidget* owner = nullptr;
  QRect frame;
  const QScreen* screen = nullptr;
  bool main_window_on_top = false;  // the main window's stay-on-top state meanwhile
  bool closed_by_answer = false;    // the answer alone closed the box
};

// Answers every message box shown while it lives and records what each showed. A test fixture
// holds one for the whole run, so that a box no test expected cannot stop the run either.
class BoxCatcher : public QObject {
  Q_OBJECT

 public:
  BoxCatcher();
  ~BoxCatcher() override;
  void SetAnswer(Answer answer) { answer_ = answer; }
  // The boxes seen since the last call.
  QList<SeenBox> Take() { return std::exchange(boxes_, {}); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Respond(QMessageBox* box);
  Answer answer_ = Answer::kClickOk;
  QList<SeenBox> boxes_;
};

// The fixture of the window tests: each test gets a new main window, shown and active, with the
// decimal separator ".", and boxes answered with `answer`; after it no box may have been shown
// that the test did not take, and the clipboard is empty again. Derived test classes declare
// only their own test slots.
class MainWindowTest : public QObject {
  Q_OBJECT

 protected:
  explicit MainWindowTest(Answer answer = Answer::kClickOk) : answer_(answer) {}

  BoxCatcher boxes_;
  std::unique_ptr<TForm1> form_;

 private Q_SLOTS:
  void init();
  void cleanup();

 private:
  Answer answer_;
};

// Chooses the item whose caption starts with `choice` (the line edit's own caption such as
// "&Paste", as translated; empty: none) in every menu shown while it lives, and records the
// captions of the items each offered.
class MenuCatcher : public QObject {
  Q_OBJECT

 public:
  explicit MenuCatcher(QString choice);
  ~MenuCatcher() override;
  const QList<QStringList>& menus() const { return menus_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Choose(QMenu* menu);
  QString choice_;
  QList<QStringList> menus_;
};

}  // namespace window_test

#endif  // RFLEVEL_TESTS_WINDOW_TEST_SUPPORT_H_
