#include "admitting_edit.h"

#include <commctrl.h>
#include <imm.h>
#include <oleacc.h>
#include <windowsx.h>

#include <initializer_list>
#include <utility>

#include "rflevel/decimal_separator.h"
#include "rflevel/form/fault_report.h"
#include "wide_text.h"

namespace rflevel_win32 {

namespace {

constexpr wchar_t kTab = L'\t';
constexpr wchar_t kDelete = L'\x7f';  // what Ctrl+Backspace types

// A character that types into the field (the backspace among them), as opposed to the control
// codes of Ctrl+letter, which the control takes as editing commands (Ctrl+V pastes, Ctrl+Z
// undoes) or ignores, and Ctrl+Backspace's DEL, which the control may take as a command too.
bool IsTypedCharacter(wchar_t unit) {
  return unit == static_cast<wchar_t>(rflevel::kBackspace) || (unit >= L' ' && unit != kDelete);
}

bool IsDown(int virtual_key) { return GetKeyState(virtual_key) < 0; }

// Whether a typed "." or "," comes from the numeric keypad's decimal key: its character carries
// the key's scan code, which the main keyboard's "." and "," keys do not have (nor the grey
// Delete key, which shares it but is an extended key and types nothing). The keyboard layout
// decides which of the two that key types; wherever it is pressed, it means the decimal
// separator.
bool IsKeypadDecimal(wchar_t unit, LPARAM lparam) {
  if (unit != L'.' && unit != L',') return false;
  const auto scan_code = static_cast<UINT>((lparam >> 16) & 0xff);
  const bool extended = (lparam & (LPARAM{1} << 24)) != 0;
  return scan_code != 0 && !extended && scan_code == MapVirtualKeyW(VK_DECIMAL, MAPVK_VK_TO_VSC);
}

// The decimal separator in force, as the field's character.
wchar_t SeparatorUnit() {
  return static_cast<wchar_t>(static_cast<unsigned char>(rflevel::DecimalSeparator()));
}

constexpr wchar_t kUndoCharacter = L'\x1a';  // what Ctrl+Z types

// Whether the system's edit control announces its own changes of value to accessibility clients,
// as Windows' does; wine's (to version 8 at least) announces none.
bool SystemAnnouncesEdits() {
  static const bool announces = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
  }();
  return announces;
}

// The system's editing menu of edit controls, as the control itself shows it, or none where the
// system's libraries do not hold it.
HMENU LoadEditMenu() {
  for (const wchar_t* library : {L"user32.dll", L"comctl32.dll"}) {
    const HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) continue;
    const wchar_t* const names[] = {L"EDITMENU", MAKEINTRESOURCEW(1)};
    for (const wchar_t* name : names) {
      const HMENU menu = LoadMenuW(module, name);
      if (menu == nullptr) continue;
      const HMENU items = GetSubMenu(menu, 0);
      if (items != nullptr &&
          GetMenuState(items, WM_PASTE, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        return menu;
      }
      DestroyMenu(menu);
    }
  }
  return nullptr;
}

}  // namespace

AdmittingEdit::~AdmittingEdit() { Detach(); }

void AdmittingEdit::Attach(HWND edit) {
  Detach();
  hwnd_ = edit;
  // No length limit of the field's own.
  SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  // An input method could commit text that no key announced; the fields take keys only.
  ImmAssociateContextEx(hwnd_, nullptr, 0);
  // The field's own procedure is replaced, the field keeping this object in its user data: under
  // wine the common controls' subclassing asks the server for the window's property at every
  // message, which costs a start a few milliseconds.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  control_proc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AdmittingEdit::FieldProc)));
  Settle();
}

void AdmittingEdit::Detach() {
  if (scratch_ != nullptr) DestroyWindow(std::exchange(scratch_, nullptr));
  if (hwnd_ == nullptr) return;
  // Where another program has replaced the procedure in turn, putting the control's back would
  // cut that one off: the field's procedure then stays, handing every message to the control.
  if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) ==
      reinterpret_cast<LONG_PTR>(&AdmittingEdit::FieldProc)) {
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control_proc_));
  }
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
}

std::wstring AdmittingEdit::Text() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return text;
}

std::string AdmittingEdit::FieldBytes() const { return rflevel_win32::FieldBytes(Text()); }

void AdmittingEdit::SetFieldBytes(std::string_view bytes) {
  writing_ = true;
  SetWindowTextW(hwnd_, WideFromFieldBytes(bytes).c_str());
  // Show a written number from its first digit, as it reads.
  SendMessageW(hwnd_, EM_SETSEL, 0, 0);
  writing_ = false;
  undo_.reset();
  typing_ = false;
  Settle();
}

rflevel::TextSelection AdmittingEdit::Selection() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end - start};
}

void AdmittingEdit::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

LRESULT CALLBACK AdmittingEdit::FieldProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* field = reinterpret_cast<AdmittingEdit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (field == nullptr) {
    const auto control_proc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    return CallWindowProcW(control_proc, hwnd, message, wparam, lparam);
  }
  if (message == WM_NCDESTROY) {
    const WNDPROC control_proc = field->control_proc_;
    field->Detach();
    return CallWindowProcW(control_proc, hwnd, message, wparam, lparam);
  }
  return field->Guarded(message, wparam, lparam);
}

LRESULT AdmittingEdit::Guarded(UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    return Process(message, wparam, lparam);
  } catch (...) {
    Report(WideFromUtf8(rflevel::form::FailureText()));
  }
  return 0;
}

LRESULT AdmittingEdit::Process(UINT message, WPARAM wparam, LPARAM lparam) {
  if (writing_) return Default(message, wparam, lparam);
  switch (message) {
    case WM_CHAR:
      return OnChar(wparam, lparam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(message, wparam, lparam);
    case WM_RBUTTONDOWN:
      return OnRightButtonDown(wparam, lparam);
    case WM_GETOBJECT:
      if (static_cast<LONG>(lparam) == OBJID_CLIENT && accessibility_) {
        std::exchange(accessibility_, nullptr)(hwnd_);
      }
      return Default(WM_GETOBJECT, wparam, lparam);
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case EM_REPLACESEL:
    case WM_SETTEXT:
      return Trial(message, wparam, lparam);
    case WM_UNDO:
    case EM_UNDO:
      return Undo();
    case EM_CANUNDO:
      return undo_.has_value() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      undo_.reset();
      return Default(message, wparam, lparam);
    case WM_CONTEXTMENU:
      return OnContextMenu(wparam, lparam);
    case WM_SYSCHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      return ProcessJudged(message, wparam, lparam);
    default:
      return Default(message, wparam, lparam);
  }
}

LRESULT AdmittingEdit::Default(UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(control_proc_, hwnd_, message, wparam, lparam);
}

LRESULT AdmittingEdit::OnChar(WPARAM wparam, LPARAM lparam) {
  const auto unit = static_cast<wchar_t>(wparam);
  // Tab moved the focus on its key-down; its character types nothing.
  if (unit == kTab) return 0;
  if (unit == kUndoCharacter) return Undo();
  if (!IsTypedCharacter(unit)) return Trial(WM_CHAR, wparam, lparam);
  TypeCharacter(IsKeypadDecimal(unit, lparam) ? SeparatorUnit() : unit, lparam);
  return 0;
}

LRESULT AdmittingEdit::OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_TAB && !IsDown(VK_CONTROL) && !IsDown(VK_MENU)) {
    if (navigate_) navigate_(hwnd_, IsDown(VK_SHIFT));
    return 0;
  }
  if (message == WM_KEYDOWN && wparam == VK_F1) {
    if (help_) help_(hwnd_);
    return 0;
  }
  // Alt+Backspace undoes; Delete, Shift+Delete, Shift+Insert and Ctrl+Backspace edit on their
  // key-down, the other keys move the caret.
  if (wparam == VK_BACK && message == WM_SYSKEYDOWN) return Undo();
  if (message == WM_KEYDOWN && (wparam == VK_DELETE || wparam == VK_INSERT || wparam == VK_BACK)) {
    return Trial(message, wparam, lparam);
  }
  return ProcessJudged(message, wparam, lparam);
}

// A right click that enters the field selects its whole text; the click's menu follows.
LRESULT AdmittingEdit::OnRightButtonDown(WPARAM wparam, LPARAM lparam) {
  if (GetFocus() != hwnd_) {
    SetFocus(hwnd_);
    SelectAll();
  }
  return Default(WM_RBUTTONDOWN, wparam, lparam);
}

void AdmittingEdit::TypeCharacter(wchar_t unit, LPARAM lparam) {
  const char typed =
      unit == static_cast<wchar_t>(rflevel::kBackspace) ? rflevel::kBackspace : FieldByte(unit);
  char code = typed;
  if (key_press_) key_press_(hwnd_, code);
  if (code == rflevel::kRefusedKey) return;
  const auto applied =
      code == typed ? unit : static_cast<wchar_t>(static_cast<unsigned char>(code));
  const EditState before = Capture();
  writing_ = true;
  Default(WM_CHAR, applied, lparam);
  writing_ = false;
  if (Text() != before.text) Stood(before, true);
  Settle();
}

// Lets the control process the message and judges the change of text it made, if any.
LRESULT AdmittingEdit::ProcessJudged(UINT message, WPARAM wparam, LPARAM lparam) {
  EditState before = Capture();
  const std::uint64_t serial = serial_;
  const LRESULT result = Default(message, wparam, lparam);
  if (serial_ != serial) before = settled_;
  if (Text() != before.text) Judge(before);
  return result;
}

// Makes the edit of `message` on the scratch copy first, judges what it left there and shows it
// in the field only where it stands; a change of the selection alone is shown as it is.
LRESULT AdmittingEdit::Trial(UINT message, WPARAM wparam, LPARAM lparam) {
  const EditState before = Capture();
  const HWND scratch = Scratch();
  if (scratch == nullptr) return ProcessJudged(message, wparam, lparam);
  SetWindowTextW(scratch, before.text.c_str());
  SendMessageW(scratch, EM_SETSEL, before.anchor, static_cast<LPARAM>(before.caret));
  const LRESULT result = SendMessageW(scratch, message, wparam, lparam);
  const EditState after = CaptureOf(scratch);
  if (after.text == before.text) {
    if (after.anchor != before.anchor || after.caret != before.caret) Restore(after);
    Settle();
  } else if (Stands(before, after)) {
    Apply(before, after);
  }
  return result;
}

// Brings back the state before the last edit that stood, where that stands in its turn; the
// state it replaces is then what the next undo brings back.
LRESULT AdmittingEdit::Undo() {
  if (!undo_) return FALSE;
  const EditState before = Capture();
  const EditState target = *undo_;
  if (target.text != before.text && Stands(before, target)) Apply(before, target);
  return TRUE;
}

// The system's editing menu, its commands sent to the field, so that each goes the way of the
// same edit from the keyboard. Where the system lacks the menu, the control shows its own.
LRESULT AdmittingEdit::OnContextMenu(WPARAM wparam, LPARAM lparam) {
  const HMENU menu = LoadEditMenu();
  if (menu == nullptr) return ProcessJudged(WM_CONTEXTMENU, wparam, lparam);
  if (GetFocus() != hwnd_) SetFocus(hwnd_);
  const HMENU items = GetSubMenu(menu, 0);
  const rflevel::TextSelection selection = Selection();
  const std::size_t length = Text().size();
  const bool selected = selection.length != 0;
  for (int i = GetMenuItemCount(items) - 1; i >= 0; --i) {
    const UINT command = GetMenuItemID(items, i);
    bool enabled = false;
    switch (command) {
      case 0:  // a separator
        continue;
      case EM_UNDO:
      case WM_UNDO:
        enabled = undo_.has_value();
        break;
      case WM_CUT:
      case WM_COPY:
      case WM_CLEAR:
        enabled = selected;
        break;
      case WM_PASTE:
        enabled = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
        break;
      case EM_SETSEL:
        enabled = length != 0 && selection.length != length;
        break;
      default:
        // A command of the system's that is not an edit the field knows (reading order, the
        // input method): left out.
        DeleteMenu(items, static_cast<UINT>(i), MF_BYPOSITION);
        continue;
    }
    EnableMenuItem(items, static_cast<UINT>(i), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  }
  POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (lparam == -1) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    at = {client.right / 2, client.bottom / 2};
    ClientToScreen(hwnd_, &at);
  }
  const auto command = static_cast<UINT>(
      TrackPopupMenu(items, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                     at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (command == EM_SETSEL) {
    SelectAll();
  } else if (command != 0) {
    SendMessageW(hwnd_, command, 0, 0);
  }
  return 0;
}

bool AdmittingEdit::Stands(const EditState& before, const EditState& after) {
  if (!edit_) return true;
  return edit_(hwnd_, rflevel_win32::FieldBytes(before.text),
               rflevel_win32::FieldBytes(after.text));
}

// Shows an edit that stands: the changed stretch of the text replaced, so that the field draws
// and scrolls as after an edit of its own, and the edit's selection.
void AdmittingEdit::Apply(const EditState& before, const EditState& after) {
  std::size_t prefix = 0;
  while (prefix < before.text.size() && prefix < after.text.size() &&
         before.text[prefix] == after.text[prefix]) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < before.text.size() - prefix && suffix < after.text.size() - prefix &&
         before.text[before.text.size() - 1 - suffix] ==
             after.text[after.text.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::wstring inserted = after.text.substr(prefix, after.text.size() - prefix - suffix);
  writing_ = true;
  SendMessageW(hwnd_, EM_SETSEL, prefix, static_cast<LPARAM>(before.text.size() - suffix));
  SendMessageW(hwnd_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
  Restore(after);
  writing_ = false;
  Stood(before, false);
  Settle();
}

void AdmittingEdit::Judge(const EditState& before) {
  bool stands = true;
  if (edit_) {
    try {
      stands = edit_(hwnd_, rflevel_win32::FieldBytes(before.text), FieldBytes());
    } catch (...) {
      TakeBack(before);
      throw;
    }
  }
  if (stands) {
    Stood(before, false);
  } else {
    TakeBack(before);
  }
  Settle();
}

void AdmittingEdit::Stood(const EditState& before, bool typed) {
  if (!typed || !typing_ || !(before == settled_)) undo_ = before;
  typing_ = typed;
  if (!SystemAnnouncesEdits()) {
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
  }
}

// The scratch copy: an EDIT control of the field's kind with no limit of its own, made once and
// never shown (a window that only takes messages).
HWND AdmittingEdit::Scratch() {
  if (scratch_ == nullptr) {
    scratch_ = CreateWindowExW(0, WC_EDITW, L"", ES_LEFT | ES_AUTOHSCROLL, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, nullptr, nullptr);
    if (scratch_ != nullptr) SendMessageW(scratch_, EM_SETLIMITTEXT, 0, 0);
  }
  return scratch_;
}

// Brings back the text, caret and selection of `before`: through the control's own undo where
// that gives the text back (the control's undo is one step that toggles, so it also takes back
// an undo), else by writing it.
void AdmittingEdit::TakeBack(const EditState& before) {
  writing_ = true;
  SendMessageW(hwnd_, EM_UNDO, 0, 0);
  if (Text() != before.text) SetWindowTextW(hwnd_, before.text.c_str());
  Restore(before);
  writing_ = false;
  Settle();
}

// The text and the selection of `edit`, from its start to its end.
AdmittingEdit::EditState AdmittingEdit::CaptureOf(HWND edit) {
  EditState state;
  const int length = GetWindowTextLengthW(edit);
  state.text.resize(static_cast<std::size_t>(length) + 1);
  const int copied = GetWindowTextW(edit, state.text.data(), length + 1);
  state.text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&state.anchor),
               reinterpret_cast<LPARAM>(&state.caret));
  return state;
}

AdmittingEdit::EditState AdmittingEdit::Capture() const {
  EditState state = CaptureOf(hwnd_);
  const DWORD start = state.anchor;
  const DWORD end = state.caret;
  // The control reports a selection by its ends only; the caret shows which end it is at.
  POINT caret{};
  if (start != end && GetFocus() == hwnd_ && GetCaretPos(&caret)) {
    const LRESULT at = SendMessageW(hwnd_, EM_POSFROMCHAR, start, 0);
    if (at != -1 && GET_X_LPARAM(at) == caret.x) {
      state.anchor = end;
      state.caret = start;
    }
  }
  return state;
}

void AdmittingEdit::Restore(const EditState& state) const {
  SendMessageW(hwnd_, EM_SETSEL, state.anchor, static_cast<LPARAM>(state.caret));
  SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void AdmittingEdit::Settle() {
  settled_ = Capture();
  ++serial_;
}

void AdmittingEdit::Report(const std::wstring& text) const {
  if (fault_report_) fault_report_(text);
}

}  // namespace rflevel_win32
