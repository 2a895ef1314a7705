// An entry field whose every edit is judged before it stands.
//
// A typed character goes to the key-press handler first, with its 8-bit code; the field applies
// whatever code the handler leaves (0: nothing), at its caret, as it would apply the key itself.
// The numeric keypad's decimal key types the decimal separator in force, whichever of "." and
// "," the keyboard layout gives it (with the separator ",", keypad "1", decimal, "5" types 1,5);
// the main keyboard's "." and "," keep their own codes.
// Every other edit (paste, cut, Delete, undo, redo, drag and drop, an input method's commit, the
// editing menu) is applied by the line edit and then put to the edit handler once, with the text
// before and after it; an edit that does not stand is taken back, so that the text, the caret
// and the selection are exactly as they were. Copying and moving the caret are not edits.
//
// The field's texts are 8-bit: each character of the line edit is one byte of the text that the
// handlers see, the Latin-1 characters as themselves and every other one as a byte that no
// reading accepts, so that such a text is unreadable rather than silently shortened.
//
// Shift+F10 opens the editing menu as the menu key does.
//
// An edit from outside the field's events (an assistive technology's, through the field's
// accessible interface) is applied the same way, as a paste over the given range would be, and
// judged once by the edit handler.
//
// Assistive technology is told of every change of the text, the taking back of a refused edit and
// an undo or redo included (which the line edit itself does not tell of), so that the text a
// screen reader assembles from what it is told is always the field's. Pasting "abc" into a field
// holding "30" tells it that "abc" was inserted at 2 and, once the paste is refused, that "abc"
// was removed at 2.
//
// Anything that escapes a handler while the field processes an event is caught here and handed
// to the fault report; nothing crosses the event loop.
#ifndef RFLEVEL_WINDOW_ADMITTING_EDIT_H_
#define RFLEVEL_WINDOW_ADMITTING_EDIT_H_

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rflevel/admission.h"
#include "rflevel/form/field_byte.h"

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

// The byte a character outside Latin-1 becomes in a field text.
using rflevel::form::kUnreadableByte;

// A field text as the conversion core reads it, and back.
std::string ToFieldBytes(const QString& text);
QString FromFieldBytes(std::string_view bytes);

class AdmittingEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Raised for each typed character before the field applies it. `key` is the character's code,
  // in and out: left unchanged the field applies it, set to 0 the field never receives it.
  using KeyPressHandler = std::function<void(QObject* sender, char& key)>;
  // Raised for every other edit, with the field's text before it and the text it would leave.
  // Returns whether the edit stands.
  using EditHandler = std::function<bool(QObject* sender, const std::string& present,
                                         const std::string& candidate)>;
  // Shows what escaped a handler, as the text of the error box.
  using FaultReport = std::function<void(const QString& text)>;

  explicit AdmittingEdit(QWidget* parent = nullptr);

  void SetKeyPressHandler(KeyPressHandler handler) { key_press_ = std::move(handler); }
  void SetEditHandler(EditHandler handler) { edit_ = std::move(handler); }
  void SetFaultReport(FaultReport report) { fault_report_ = std::move(report); }

  // The text as the handlers see it.
  std::string FieldBytes() const { return ToFieldBytes(text()); }
  // A write by the program itself: it raises no handler.
  void SetFieldBytes(std::string_view bytes);
  // The caret and selection in bytes of the text.
  rflevel::TextSelection Selection() const;

  // An edit from outside: the characters from `start` up to `end` (clamped to the text)
  // replaced by `text`, judged like a paste. Returns whether the text is now the edited one; a
  // refused edit leaves the text, caret and selection as they were. Refused, too, while a modal
  // box blocks the window. Whatever escapes the handler is reported once the caller has been
  // answered, so that the caller does not wait for the box to close.
  bool EditFromOutside(int start, int end, const QString& text);
  // Where the character at `offset` is drawn, in the field's coordinates.
  QRect CharacterRect(int offset) const;

 protected:
  bool event(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  // What a refused edit must bring back.
  struct EditState {
    QString text;
    int cursor = 0;
    int selection_start = -1;
    int selection_length = 0;
  };
  // Undo and redo are taken back by their opposite; every other edit by undo.
  enum class EditKind { kOther, kUndo, kRedo };

  bool Dispatch(QEvent* e);
  void TypeCharacters(const QKeyEvent& key);
  bool ProcessJudged(EditKind kind, QEvent* e);
  // Whether the edit from `before` to the present text stands; a refused one is taken back.
  bool Judge(EditKind kind, const EditState& before);
  static void RefuseDrop(QEvent* e);
  void KeepCaretInText();
  void TakeBack(EditKind kind, const EditState& before);
  // The text that assistive technology was told an edit of `kind` from `before` left.
  QString ToldText(EditKind kind, const EditState& before) const;
  void TellAssistiveTechnology(const QString& told);
  void RestoreCaret(const EditState& before);
  // The text of the error box for the exception being handled; only inside a catch block.
  static QString FailureText();
  EditState Capture() const;
  void Settle();
  void ShowSelection(bool shown);

  KeyPressHandler key_press_;
  EditHandler edit_;
  FaultReport fault_report_;

  // The state after the last judged edit or program write, and a count of them, so that an event
  // whose processing ran nested ones (a drag that drops into its own field) judges only the rest.
  EditState settled_;
  std::uint64_t serial_ = 0;
  std::optional<EditKind> menu_choice_;
  // The field lost the focus to a box, a popup or another program, and gets it back unchanged.
  bool returning_ = false;
  // A mouse press gave the focus; the press itself decides between caret and selection.
  bool mouse_entry_ = false;
};

#endif  // RFLEVEL_WINDOW_ADMITTING_EDIT_H_
