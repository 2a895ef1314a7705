// An entry field whose every edit is judged before it stands.
//
// A typed character goes to the key-press handler first, with its 8-bit code; the field applies
// whatever code the handler leaves (0: nothing), at its caret, as it would apply the key itself.
// The numeric keypad's decimal key types the decimal separator in force, whichever of "." and
// "," the keyboard layout gives it (with the separator ",", keypad "1", decimal, "5" types 1,5);
// the main keyboard's "." and "," keep their own codes.
// A paste from the clipboard (its key, or the editing menu's item) is judged before it is
// applied, by the text it would leave: a refused paste is never applied. Every other edit (cut,
// Delete, undo, redo, drag and drop, the middle button's paste of the selection, the rest of the
// editing menu) is applied by the line edit and then put to the edit handler once, with the text
// before and after it; an edit that does not stand is taken back, so that the text, the caret
// and the selection are exactly as they were. Copying and moving the caret are not edits.
// The field's texts are 8-bit: each character of the line edit is one byte of the text that the
// handlers see, the Latin-1 characters as themselves and every other one as a byte that no
// reading accepts, so that such a text is unreadable rather than silently shortened.
//
// Shift+F10 opens the editing menu as the menu key does.
//
// An edit from outside the field's events (an assistive technology's, through the field's
// accessible interface) is judged the same way by the text it would leave, before it is applied.
//
// Assistive technology hears only of edits that stand. What the line edit tells it of an edit
// that is judged after it was applied (the text inserted or removed, the caret and the selection
// moved) is held back until the judgement: an edit that stands is then told as the line edit
// told it, one that is taken back is never told, nor is its taking back. The line edit's undo and
// redo tell nothing of the text they change; the field tells that change itself once it stands.
// So a screen reader never announces text that is not in the field, and the text it assembles
// from what it is told is always the field's. Pasting "abc" into a field holding "30" tells it
// nothing; pasting "5" tells it that "5" was inserted.
//
// Anything that escapes a handler while the field processes an event is caught here and handed
// to the fault report; nothing crosses the event loop.
#ifndef RFLEVEL_WINDOW_ADMITTING_EDIT_H_
#define RFLEVEL_WINDOW_ADMITTING_EDIT_H_

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/admission.h"
#include "rflevel/form/field_byte.h"

class QAccessibleEvent;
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
  ~AdmittingEdit() override;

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
  // refused edit is not applied, and leaves the text, caret and selection as they were. Refused,
  // too, while a modal box blocks the window. Whatever escapes the handler is reported once the
  // caller has been answered, so that the caller does not wait for the box to close.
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

  // While one lives, what the line edit tells assistive technology of the field's text, caret
  // and selection is held back; it is told once the last one ends, unless an edit is refused
  // meanwhile. Holds nest, as the events that they cover do.
  class Hold;

  bool Dispatch(QEvent* e);
  void TypeCharacters(const QKeyEvent& key);
  // Lets the line edit process `e` and judges the change of text it made, if any, unless the
  // change leaves `prejudged`, the text of an edit that stood before it was applied.
  bool ProcessJudged(EditKind kind, QEvent* e, std::optional<std::string> prejudged = std::nullopt);
  // A paste by the key event `e`, judged before the line edit applies it.
  bool PasteByKey(QEvent* e);
  // The editing menu's paste, judged before it is applied; a failure waits for the menu to end.
  void PasteFromMenu();
  // The text that a paste from the clipboard would leave.
  std::string PasteCandidate() const;
  // Whether an edit that would leave `candidate` stands, asked before it is applied.
  bool Prejudge(const std::string& candidate);
  // Applies an edit that stands by `apply`, which should leave `candidate`; whatever else the
  // line edit makes of it is judged as it stands.
  bool ApplyPrejudged(const std::string& candidate, const std::function<void()>& apply);
  // Whether the edit from `before` to the present text stands; a refused one is taken back.
  bool Judge(EditKind kind, const EditState& before);
  static void RefuseDrop(QEvent* e);
  void KeepCaretInText();
  void TakeBack(EditKind kind, const EditState& before);
  // The text that assistive technology was told an edit of `kind` from `before` left.
  QString ToldText(EditKind kind, const EditState& before) const;
  void TellAssistiveTechnology(const QString& told);
  // What the toolkit tells assistive technology passes here: held back while the field it is
  // about holds it, handed on otherwise.
  static void Announce(QAccessibleEvent* e);
  // Tells what is held: it stands.
  void ReleaseHeld();
  // Drops what the innermost hold holds: it was taken back.
  void DiscardHeld();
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
  // The text of the editing menu's paste, which stood before it was applied.
  std::optional<std::string> menu_paste_;
  // What escaped a handler while the editing menu ran, raised once it has ended.
  std::exception_ptr menu_failure_;
  // What the holds hold back, and where each began in it, innermost last.
  std::vector<std::unique_ptr<QAccessibleEvent>> held_;
  std::vector<std::size_t> hold_starts_;
  // The field lost the focus to a box, a popup or another program, and gets it back unchanged.
  bool returning_ = false;
  // A mouse press gave the focus; the press itself decides between caret and selection.
  bool mouse_entry_ = false;
};

#endif  // RFLEVEL_WINDOW_ADMITTING_EDIT_H_
