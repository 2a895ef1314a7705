#include "admitting_edit.h"

#include <commctrl.h>
#include <imm.h>
#include <oleacc.h>
#include <windowsx.h>

#include <utility>

#include "rflevel/decimal_separator.h"
#include "rflevel/form/fault_report.h"
#include "wide_text.h"

namespace rflevel_win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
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

}  // namespace

AdmittingEdit::~AdmittingEdit() { Detach(); }

void AdmittingEdit::Attach(HWND edit) {
  Detach();
  hwnd_ = edit;
  // No length limit of the field's own.
  SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  // An input method could commit text that no key announced; the fields take keys only.
  ImmAssociateContextEx(hwnd_, nullptr, 0);
  SetWindowSubclass(hwnd_, &AdmittingEdit::SubclassProc, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
  Settle();
}

void AdmittingEdit::Detach() {
  if (hwnd_ == nullptr) return;
  RemoveWindowSubclass(hwnd_, &AdmittingEdit::SubclassProc, kSubclassId);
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
  Settle();
}

rflevel::TextSelection AdmittingEdit::Selection() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end - start};
}

void AdmittingEdit::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

LRESULT CALLBACK AdmittingEdit::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                             UINT_PTR, DWORD_PTR self) {
  auto* field = reinterpret_cast<AdmittingEdit*>(self);
  if (message == WM_NCDESTROY) {
    field->Detach();
    return DefSubclassProc(hwnd, message, wparam, lparam);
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
    case WM_SYSCHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_SETTEXT:
    case WM_CONTEXTMENU:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      return ProcessJudged(message, wparam, lparam);
    default:
      return Default(message, wparam, lparam);
  }
}

LRESULT AdmittingEdit::Default(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefSubclassProc(hwnd_, message, wparam, lparam);
}

LRESULT AdmittingEdit::OnChar(WPARAM wparam, LPARAM lparam) {
  const auto unit = static_cast<wchar_t>(wparam);
  // Tab moved the focus on its key-down; its character types nothing.
  if (unit == kTab) return 0;
  if (!IsTypedCharacter(unit)) return ProcessJudged(WM_CHAR, wparam, lparam);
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
  // Delete, Shift+Delete and Shift+Insert edit on their key-down.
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
  writing_ = true;
  Default(WM_CHAR, applied, lparam);
  writing_ = false;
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
  if (!stands) TakeBack(before);
  Settle();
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

AdmittingEdit::EditState AdmittingEdit::Capture() const {
  EditState state;
  state.text = Text();
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  state.anchor = start;
  state.caret = end;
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

void AdmittingEdit::Restore(const EditState& state) {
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
