// An EDIT control whose every edit is judged before it stands, through its window procedure.
//
// A typed character (WM_CHAR, backspace among them) goes to the key-press handler first, with
// its 8-bit code; the control applies whatever code the handler leaves (0: nothing), at its
// caret and over its selection, as it would apply the key itself. The numeric keypad's decimal
// key types the decimal separator in force, whichever of "." and "," the keyboard layout gives
// it (with the separator ",", keypad "1", decimal, "5" types 1,5); the main keyboard's "." and
// "," keep their own codes.
//
// Every other edit is put to the edit handler once, with the text before and after it, before
// the field shows it: paste (WM_PASTE, Ctrl+V, Shift+Insert), cut, clear, Delete,
// Ctrl+Backspace, WM_SETTEXT and EM_REPLACESEL sent by another program are first made on a
// scratch copy of the field (a hidden EDIT control of its own, made at the first such edit), so
// that the field itself takes only an edit that stands. An input method's characters come back
// to the field as typed ones.
// Undo (WM_UNDO, EM_UNDO, Ctrl+Z, Alt+Backspace) is the field's own: one step that undoes
// itself, as the control's is, whose result is judged before it is shown. The editing menu is
// the system's own, with its commands sent to the field as those messages. What the control
// still applies by itself (an input method's composition, a message the program does not know)
// is judged afterwards, and an edit that does not stand is taken back, so that the text, the
// caret and the selection are exactly as they were.
//
// Accessibility clients hear of a field's new value (EVENT_OBJECT_VALUECHANGE) only once the
// edit stands: from the system's control where it announces its own edits (Windows), else from
// the field (wine's control announces none). A refused edit is never announced. Copying and
// moving the caret are not edits, and neither are the program's own writes (SetFieldBytes).
//
// Tab and Shift+Tab go to the navigation handler, F1 to the help handler; a right click that
// enters the field selects its whole text, a left click places the caret.
//
// Anything that escapes a handler while the control processes a message is caught here and
// handed to the fault report; nothing crosses the system's code.
#ifndef RFLEVEL_WIN32_ADMITTING_EDIT_H_
#define RFLEVEL_WIN32_ADMITTING_EDIT_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rflevel/admission.h"

namespace rflevel_win32 {

class AdmittingEdit {
 public:
  // Raised for each typed character before the control applies it. `key` is the character's
  // code, in and out: left unchanged the control applies it, set to 0 it never receives it.
  using KeyPressHandler = std::function<void(HWND sender, char& key)>;
  // Raised for every other edit, with the field's text before it and the text it would leave.
  // Returns whether the edit stands.
  using EditHandler =
      std::function<bool(HWND sender, const std::string& present, const std::string& candidate)>;
  // Shows what escaped a handler, as the text of the error box.
  using FaultReport = std::function<void(const std::wstring& text)>;
  // Tab (forward) and Shift+Tab (backward).
  using NavigationHandler = std::function<void(HWND sender, bool backward)>;
  using HelpHandler = std::function<void(HWND sender)>;
  // Raised when an accessibility client first asks the field for its accessible object.
  using AccessibilityHandler = std::function<void(HWND sender)>;

  AdmittingEdit() = default;
  AdmittingEdit(const AdmittingEdit&) = delete;
  AdmittingEdit& operator=(const AdmittingEdit&) = delete;
  ~AdmittingEdit();

  // Takes `edit` over: replaces its window procedure, and keeps this object in its user data
  // (GWLP_USERDATA), until it is destroyed or Detach is called.
  void Attach(HWND edit);
  void Detach();
  HWND Handle() const { return hwnd_; }

  void SetKeyPressHandler(KeyPressHandler handler) { key_press_ = std::move(handler); }
  void SetEditHandler(EditHandler handler) { edit_ = std::move(handler); }
  void SetFaultReport(FaultReport report) { fault_report_ = std::move(report); }
  void SetNavigationHandler(NavigationHandler handler) { navigate_ = std::move(handler); }
  void SetHelpHandler(HelpHandler handler) { help_ = std::move(handler); }
  void SetAccessibilityHandler(AccessibilityHandler handler) {
    accessibility_ = std::move(handler);
  }

  std::wstring Text() const;
  // The text as the handlers see it.
  std::string FieldBytes() const;
  // A write by the program itself: it raises no handler.
  void SetFieldBytes(std::string_view bytes);
  // The caret and selection in bytes of the text.
  rflevel::TextSelection Selection() const;
  // Selects the whole text, as entering the field from the keyboard does.
  void SelectAll();

 private:
  // What a refused edit must bring back. The anchor is where the selection started, the caret
  // where it ends; they are equal when nothing is selected.
  struct EditState {
    std::wstring text;
    DWORD anchor = 0;
    DWORD caret = 0;
    bool operator==(const EditState&) const = default;
  };
  static LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Guarded(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Process(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnChar(WPARAM wparam, LPARAM lparam);
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnRightButtonDown(WPARAM wparam, LPARAM lparam);
  void TypeCharacter(wchar_t unit, LPARAM lparam);
  LRESULT ProcessJudged(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Trial(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Undo();
  LRESULT OnContextMenu(WPARAM wparam, LPARAM lparam);
  bool Stands(const EditState& before, const EditState& after);
  void Apply(const EditState& before, const EditState& after);
  void Judge(const EditState& before);
  void TakeBack(const EditState& before);
  EditState Capture() const;
  static EditState CaptureOf(HWND edit);
  void Restore(const EditState& state) const;
  HWND Scratch();
  // After an edit of the user's that stands: its undo step, and the announcement.
  void Stood(const EditState& before, bool typed);
  void Settle();
  void Report(const std::wstring& text) const;

  HWND hwnd_ = nullptr;
  // The control's own window procedure, which FieldProc hands on to.
  WNDPROC control_proc_ = nullptr;
  KeyPressHandler key_press_;
  EditHandler edit_;
  FaultReport fault_report_;
  NavigationHandler navigate_;
  HelpHandler help_;
  AccessibilityHandler accessibility_;

  // While the program writes the control itself, nothing it does is judged.
  bool writing_ = false;
  // The state after the last judged edit or program write, and a count of them, so that a
  // message whose processing ran nested ones (Ctrl+V sends WM_PASTE) judges only the rest.
  EditState settled_;
  std::uint64_t serial_ = 0;
  // What undo brings back: the state before the last edit that stood, none after a write of
  // the program's. A run of typed keys is one step, as in the control.
  std::optional<EditState> undo_;
  bool typing_ = false;
  // The scratch copy of the field, made at the first edit that needs it.
  HWND scratch_ = nullptr;
};

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_ADMITTING_EDIT_H_
