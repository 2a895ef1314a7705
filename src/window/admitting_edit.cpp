#include "admitting_edit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>

#include "rflevel/decimal_separator.h"
#include "rflevel/form/fault_report.h"

namespace {

// The editing keys that the line edit carries out itself; their result is judged as an edit.
constexpr std::array kEditingKeys = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Delete,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

bool IsEditingKey(const QKeyEvent& key) {
  for (const QKeySequence::StandardKey k : kEditingKeys) {
    if (key.matches(k)) return true;
  }
  return false;
}

// A key press that types characters (the backspace among them), as opposed to an editing
// command, a move of the caret or the focus, or a key that types nothing. Control alone makes a
// command; with Alt it is how some keyboards type their third level, as the line edit takes it.
bool IsTypedCharacter(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return false;
  if (IsEditingKey(key)) return false;
  if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
    return false;
  }
  return key.key() == Qt::Key_Backspace || !key.text().isEmpty();
}

// The numeric keypad's decimal key, whichever of "." and "," the keyboard layout gives it.
bool IsKeypadDecimal(const QKeyEvent& key) {
  return (key.modifiers() & Qt::KeypadModifier) != 0 &&
         (key.text() == QLatin1String(".") || key.text() == QLatin1String(","));
}

// Whether `action` is the item of the line edit's standard menu with this object name (newer
// toolkits name them) or this caption (which the menu's caption starts with, before its keys).
bool IsMenuItem(const QAction& action, const char* name, const QString& caption) {
  return action.objectName() == QLatin1String(name) || action.text().startsWith(caption);
}

// A copy of `e` to be told later, if it is about a field's text, caret or selection; nothing
// for any other event, which is told at once.
std::unique_ptr<QAccessibleEvent> HeldCopy(const QAccessibleEvent& e) {
  QObject* const object = e.object();
  std::unique_ptr<QAccessibleEvent> copy;
  switch (e.type()) {
    case QAccessible::TextInserted: {
      const auto& inserted = static_cast<const QAccessibleTextInsertEvent&>(e);
      auto c = std::make_unique<QAccessibleTextInsertEvent>(object, inserted.changePosition(),
                                                            inserted.textInserted());
      c->setCursorPosition(inserted.cursorPosition());
      copy = std::move(c);
      break;
    }
    case QAccessible::TextRemoved: {
      const auto& removed = static_cast<const QAccessibleTextRemoveEvent&>(e);
      auto c = std::make_unique<QAccessibleTextRemoveEvent>(object, removed.changePosition(),
                                                            removed.textRemoved());
      c->setCursorPosition(removed.cursorPosition());
      copy = std::move(c);
      break;
    }
    case QAccessible::TextUpdated: {
      const auto& updated = static_cast<const QAccessibleTextUpdateEvent&>(e);
      auto c = std::make_unique<QAccessibleTextUpdateEvent>(
          object, updated.changePosition(), updated.textRemoved(), updated.textInserted());
      c->setCursorPosition(updated.cursorPosition());
      copy = std::move(c);
      break;
    }
    case QAccessible::TextCaretMoved:
      copy = std::make_unique<QAccessibleTextCursorEvent>(
          object, static_cast<const QAccessibleTextCursorEvent&>(e).cursorPosition());
      break;
    case QAccessible::TextSelectionChanged: {
      const auto& selection = static_cast<const QAccessibleTextSelectionEvent&>(e);
      auto c = std::make_unique<QAccessibleTextSelectionEvent>(object, selection.selectionStart(),
                                                               selection.selectionEnd());
      c->setCursorPosition(selection.cursorPosition());
      copy = std::move(c);
      break;
    }
    case QAccessible::ValueChanged:
      copy = std::make_unique<QAccessibleValueChangeEvent>(
          object, static_cast<const QAccessibleValueChangeEvent&>(e).value());
      break;
    default:
      return nullptr;
  }
  copy->setChild(e.child());
  return copy;
}

// Where the toolkit's events went before the fields' handler was installed: a handler of its own
// (a test's), or none, and then the platform's accessibility bridge.
QAccessible::UpdateHandler next_announce = nullptr;

void TellOnwards(QAccessibleEvent* e, QAccessible::UpdateHandler self) {
  if (next_announce != nullptr) {
    next_announce(e);
    return;
  }
  // The toolkit hands an event to the platform only while no handler is installed. (A table's
  // change of model, which the toolkit applies before any handler, would be applied twice; the
  // program shows no table.)
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(e);
  QAccessible::installUpdateHandler(self);
}

}  // namespace

class AdmittingEdit::Hold {
 public:
  explicit Hold(AdmittingEdit& field) : field_(field) {
    field_.hold_starts_.push_back(field_.held_.size());
  }
  ~Hold() {
    field_.hold_starts_.pop_back();
    if (field_.hold_starts_.empty()) field_.ReleaseHeld();
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  AdmittingEdit& field_;
};

std::string ToFieldBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) bytes.push_back(rflevel::form::FieldByte(c.unicode()));
  return bytes;
}

QString FromFieldBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

AdmittingEdit::AdmittingEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  // An input method could commit text that no key press announced; the fields take keys only.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  ShowSelection(false);
  settled_ = Capture();
  static const bool announcing = [] {
    next_announce = QAccessible::installUpdateHandler(&AdmittingEdit::Announce);
    return true;
  }();
  static_cast<void>(announcing);
}

AdmittingEdit::~AdmittingEdit() = default;

void AdmittingEdit::SetFieldBytes(std::string_view bytes) {
  setText(FromFieldBytes(bytes));
  // Show a written number from its first digit, as it reads.
  setCursorPosition(0);
  Settle();
}

rflevel::TextSelection AdmittingEdit::Selection() const {
  if (hasSelectedText()) {
    return {static_cast<std::size_t>(selectionStart()),
            static_cast<std::size_t>(selectionLength())};
  }
  return {static_cast<std::size_t>(cursorPosition()), 0};
}

bool AdmittingEdit::event(QEvent* e) {
  try {
    return Dispatch(e);
  } catch (...) {
    if (fault_report_) fault_report_(FailureText());
  }
  e->accept();
  return true;
}

QString AdmittingEdit::FailureText() {
  return QString::fromStdString(rflevel::form::FailureText());
}

bool AdmittingEdit::EditFromOutside(int start, int end, const QString& text) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != window()) return false;
  const int length = static_cast<int>(this->text().size());
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  try {
    const std::string candidate = rflevel::InsertionCandidate(
        FieldBytes(), ToFieldBytes(text),
        {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    if (candidate == FieldBytes()) return true;
    if (!Prejudge(candidate)) return false;
    // As a paste over the range: the line edit's own editing, so that it can be undone.
    return ApplyPrejudged(candidate, [&] {
      if (end > start) {
        setSelection(start, end - start);
      } else {
        deselect();
        setCursorPosition(start);
      }
      insert(text);
    });
  } catch (...) {
    const QString failure = FailureText();
    if (fault_report_) {
      QMetaObject::invokeMethod(
          this, [report = fault_report_, failure] { report(failure); }, Qt::QueuedConnection);
    }
    return false;
  }
}

QRect AdmittingEdit::CharacterRect(int offset) const {
  const QString t = text();
  offset = std::clamp(offset, 0, static_cast<int>(t.size()));
  const QFontMetrics metrics(font());
  // The caret's rectangle is centred on the caret, wherever the text has scrolled to.
  const QRect caret = cursorRect();
  const int origin = caret.center().x() - metrics.horizontalAdvance(t.left(cursorPosition()));
  return {origin + metrics.horizontalAdvance(t.left(offset)), caret.top(),
          std::max(1, metrics.horizontalAdvance(t.mid(offset, 1))), caret.height()};
}

bool AdmittingEdit::Dispatch(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto& key = static_cast<QKeyEvent&>(*e);
    if (IsTypedCharacter(key)) {
      key.accept();
      TypeCharacters(key);
      return true;
    }
    if (key.matches(QKeySequence::Paste)) return PasteByKey(e);
    if (key.matches(QKeySequence::Undo)) return ProcessJudged(EditKind::kUndo, e);
    if (key.matches(QKeySequence::Redo)) return ProcessJudged(EditKind::kRedo, e);
    if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier) {
      // The keyboard's other way to the editing menu, beside the menu key; not every platform
      // turns it into a request for the menu.
      key.accept();
      const QPoint at = cursorRect().center();
      QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), key.modifiers());
      ProcessJudged(EditKind::kOther, &menu);
      return true;
    }
  }
  return ProcessJudged(EditKind::kOther, e);
}

void AdmittingEdit::TypeCharacters(const QKeyEvent& key) {
  // The keypad's decimal key means the decimal separator in force, wherever it is pressed.
  const std::string codes = key.key() == Qt::Key_Backspace ? std::string(1, rflevel::kBackspace)
                            : IsKeypadDecimal(key) ? std::string(1, rflevel::DecimalSeparator())
                                                   : ToFieldBytes(key.text());
  for (char code : codes) {
    if (key_press_) key_press_(this, code);
    if (code == rflevel::kRefusedKey) continue;
    if (code == rflevel::kBackspace) {
      backspace();
    } else {
      insert(FromFieldBytes(std::string_view(&code, 1)));
    }
    Settle();
  }
}

bool AdmittingEdit::ProcessJudged(EditKind kind, QEvent* e, std::optional<std::string> prejudged) {
  const Hold hold(*this);
  EditState before = Capture();
  const std::uint64_t serial = serial_;
  menu_choice_.reset();
  menu_paste_.reset();
  const bool handled = QLineEdit::event(e);
  KeepCaretInText();
  if (menu_failure_) std::rethrow_exception(std::exchange(menu_failure_, nullptr));
  if (menu_choice_) kind = *std::exchange(menu_choice_, std::nullopt);
  if (menu_paste_) prejudged = std::exchange(menu_paste_, std::nullopt);
  if (serial_ != serial) before = settled_;
  if (text() == before.text) return handled;
  if (prejudged && FieldBytes() == *prejudged) {
    ReleaseHeld();
    Settle();
    return handled;
  }
  bool stands = false;
  try {
    stands = Judge(kind, before);
  } catch (...) {
    RefuseDrop(e);
    throw;
  }
  if (!stands) RefuseDrop(e);
  return handled;
}

bool AdmittingEdit::PasteByKey(QEvent* e) {
  const std::string candidate = PasteCandidate();
  if (candidate != FieldBytes() && !Prejudge(candidate)) {
    e->accept();
    return true;
  }
  return ProcessJudged(EditKind::kOther, e, candidate);
}

void AdmittingEdit::PasteFromMenu() {
  try {
    const std::string candidate = PasteCandidate();
    if (candidate != FieldBytes() && !Prejudge(candidate)) return;
    menu_paste_ = candidate;
    paste();
  } catch (...) {
    // Nothing may cross the menu's event loop.
    menu_failure_ = std::current_exception();
  }
}

// Where the line edit's paste puts the clipboard's text: over the selection, else at the caret.
std::string AdmittingEdit::PasteCandidate() const {
  return rflevel::InsertionCandidate(
      FieldBytes(), ToFieldBytes(QGuiApplication::clipboard()->text()), Selection());
}

bool AdmittingEdit::Prejudge(const std::string& candidate) {
  return !edit_ || edit_(this, FieldBytes(), candidate);
}

bool AdmittingEdit::ApplyPrejudged(const std::string& candidate,
                                   const std::function<void()>& apply) {
  const EditState before = Capture();
  const Hold hold(*this);
  apply();
  KeepCaretInText();
  if (FieldBytes() != candidate) return Judge(EditKind::kOther, before);
  ReleaseHeld();
  Settle();
  return true;
}

// The line edit's redo can leave a caret and a selection that do not fit the text it brings
// back: the caret one past the end (the separator that opens an insertion in its history records
// the caret after the first inserted character), or the selection from -1 to 1 (recorded by the
// steps that delete a selection holding the caret). The next key would then go where no edit
// handler judged it, after a padding blank or over the wrong characters. Such a state becomes a
// plain caret, at the end when it was beyond.
void AdmittingEdit::KeepCaretInText() {
  const int end = static_cast<int>(text().size());
  const bool caret_fits = cursorPosition() >= 0 && cursorPosition() <= end;
  const bool selection_fits =
      !hasSelectedText() || (selectionStart() >= 0 && selectionEnd() <= end);
  if (caret_fits && selection_fits) return;
  // Placing the caret also drops the selection, before the line edit reports either change.
  setCursorPosition(std::clamp(cursorPosition(), 0, end));
}

// A refused drop tells the drag's source so, so that a moved text stays where it came from.
void AdmittingEdit::RefuseDrop(QEvent* e) {
  if (e->type() != QEvent::Drop) return;
  auto& drop = static_cast<QDropEvent&>(*e);
  drop.setDropAction(Qt::IgnoreAction);
  drop.ignore();
}

bool AdmittingEdit::Judge(EditKind kind, const EditState& before) {
  bool stands = true;
  if (edit_) {
    try {
      stands = edit_(this, ToFieldBytes(before.text), FieldBytes());
    } catch (...) {
      TakeBack(kind, before);
      Settle();
      throw;
    }
  }
  if (stands) {
    TellAssistiveTechnology(ToldText(kind, before));
    ReleaseHeld();
  } else {
    TakeBack(kind, before);
  }
  Settle();
  return stands;
}

// Brings back the text, caret and selection of `before`, through the field's own history where
// it can, so that what could be undone before can still be undone. Assistive technology was told
// nothing of the edit, and is told nothing of its taking back.
void AdmittingEdit::TakeBack(EditKind kind, const EditState& before) {
  if (kind == EditKind::kUndo) {
    redo();
  } else {
    undo();
  }
  if (text() != before.text) setText(before.text);
  RestoreCaret(before);
  DiscardHeld();
}

// The line edit tells assistive technology of each change of text it makes, but not of the
// changes its undo and redo make: after either, a screen reader still holds the text as it was.
QString AdmittingEdit::ToldText(EditKind kind, const EditState& before) const {
  return kind == EditKind::kOther ? text() : before.text;
}

// Tells assistive technology that the text changed from `told` to the present text, as the one
// stretch between their common start and their common end that was replaced.
void AdmittingEdit::TellAssistiveTechnology(const QString& told) {
#if QT_CONFIG(accessibility)
  if (!QAccessible::isActive()) return;
  const QString now = text();
  if (now == told) return;
  qsizetype start = 0;
  const qsizetype shorter = std::min(told.size(), now.size());
  while (start < shorter && told[start] == now[start]) ++start;
  qsizetype told_end = told.size();
  qsizetype now_end = now.size();
  while (told_end > start && now_end > start && told[told_end - 1] == now[now_end - 1]) {
    --told_end;
    --now_end;
  }
  QAccessibleTextUpdateEvent change(this, static_cast<int>(start),
                                    told.mid(start, told_end - start),
                                    now.mid(start, now_end - start));
  QAccessible::updateAccessibility(&change);
#else
  static_cast<void>(told);
#endif
}

void AdmittingEdit::Announce(QAccessibleEvent* e) {
  auto* field = qobject_cast<AdmittingEdit*>(e->object());
  if (field != nullptr && !field->hold_starts_.empty()) {
    if (std::unique_ptr<QAccessibleEvent> copy = HeldCopy(*e)) {
      field->held_.push_back(std::move(copy));
      return;
    }
  }
  TellOnwards(e, &AdmittingEdit::Announce);
}

// Everything held so far stands, for the holds that go on too: what they may still take back
// comes after it.
void AdmittingEdit::ReleaseHeld() {
  const std::vector<std::unique_ptr<QAccessibleEvent>> held = std::exchange(held_, {});
  std::fill(hold_starts_.begin(), hold_starts_.end(), std::size_t{0});
  for (const std::unique_ptr<QAccessibleEvent>& e : held) TellOnwards(e.get(), &Announce);
}

void AdmittingEdit::DiscardHeld() {
  if (hold_starts_.empty()) return;
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(hold_starts_.back()), held_.end());
}

void AdmittingEdit::RestoreCaret(const EditState& before) {
  const int length = before.selection_length;
  if (length > 0 && before.cursor == before.selection_start) {
    setSelection(before.selection_start + length, -length);
  } else if (length > 0) {
    setSelection(before.selection_start, length);
  } else {
    deselect();
    setCursorPosition(before.cursor);
  }
}

AdmittingEdit::EditState AdmittingEdit::Capture() const {
  return {text(), cursorPosition(), selectionStart(), selectionLength()};
}

void AdmittingEdit::Settle() {
  settled_ = Capture();
  ++serial_;
}

void AdmittingEdit::focusInEvent(QFocusEvent* e) {
  const bool returning = std::exchange(returning_, false);
  QLineEdit::focusInEvent(e);
  ShowSelection(true);
  if (e->reason() == Qt::MouseFocusReason) {
    mouse_entry_ = true;
  } else if (!returning) {
    selectAll();
  }
}

void AdmittingEdit::focusOutEvent(QFocusEvent* e) {
  returning_ = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
  mouse_entry_ = false;
  QLineEdit::focusOutEvent(e);
  ShowSelection(false);
}

void AdmittingEdit::mousePressEvent(QMouseEvent* e) {
  const bool entering = std::exchange(mouse_entry_, false);
  QLineEdit::mousePressEvent(e);
  // Only a left click that gives the focus places the caret; any other button selects all.
  if (entering && e->button() != Qt::LeftButton) selectAll();
}

// The field's standard editing menu, run to its end here so that the edit it makes is judged
// with the rest of the event that opened it.
void AdmittingEdit::contextMenuEvent(QContextMenuEvent* e) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  for (QAction* item : menu->actions()) {
    if (!IsMenuItem(*item, "edit-paste", QLineEdit::tr("&Paste"))) continue;
    // The paste is judged before it is applied, as the paste key's is.
    disconnect(item, nullptr, this, nullptr);
    connect(item, &QAction::triggered, this, [this] { PasteFromMenu(); });
  }
  const QAction* chosen = menu->exec(e->globalPos());
  if (chosen == nullptr) return;
  if (IsMenuItem(*chosen, "edit-undo", QLineEdit::tr("&Undo"))) {
    menu_choice_ = EditKind::kUndo;
  } else if (IsMenuItem(*chosen, "edit-redo", QLineEdit::tr("&Redo"))) {
    menu_choice_ = EditKind::kRedo;
  }
}

// Hides the selection while the field lacks the focus by painting it in the field's own colours.
void AdmittingEdit::ShowSelection(bool shown) {
  if (shown) {
    setPalette(QPalette());
    return;
  }
  QPalette colours = palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Highlight, colours.color(group, QPalette::Base));
    colours.setColor(group, QPalette::HighlightedText, colours.color(group, QPalette::Text));
  }
  setPalette(colours);
}
