/*
 * Drives a real main window from inside its own thread and reads back what it, its message boxes
 * and its popup menus show. Input goes in as sent or posted messages, and Pump empties the queue
 * so that posted ones take effect before a helper returns. A box or menu runs its own modal loop
 * while the calling test waits, so two thread hooks do the looking and answering from within that
 * loop. The hooks find their catcher through file-level pointers, so no two catchers of one kind
 * may be alive together. Simulated key states and the clipboard text last beyond the call that
 * sets them.
 */
#include "window_test_support.h"

#include <windowsx.h>

#include <cstring>
#include <utility>

#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "unit_relations.h"
#include "wide_text.h"

namespace win32_test {

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  // One character more for the terminating null, which the count from GetWindowTextW leaves out:
  // "rflevel" needs a buffer of 8 and is cut back to 7. An empty text gives 1, then 0.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

RECT PrimaryMonitor() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

void MainWindowTest::SetUp() {
  rflevel::SetDecimalSeparator('.');
  form_ = ShowMainWindow();
  ASSERT_NE(form_->Handle(), nullptr);
}

void MainWindowTest::TearDown() {
  EXPECT_TRUE(boxes_.Take().empty()) << "a box was shown that the test did not expect";
  form_.reset();
  // Takes what the destroyed window left in the queue, a WM_QUIT included, so that the next test's
  // Pump does not meet it.
  Pump();
  rflevel::SetDecimalSeparator('.');
}

SeenBox MainWindowTest::OnlyBox() {
  std::vector<SeenBox> boxes = boxes_.Take();
  // EXPECT, since ASSERT cannot be used in a function that returns a value. With no box the caller
  // gets a default SeenBox instead of front() of an empty vector.
  EXPECT_EQ(boxes.size(), 1u);
  return boxes.empty() ? SeenBox{} : boxes.front();
}

namespace {

BoxCatcher* current_boxes = nullptr;
MenuCatcher* current_menus = nullptr;

}  // namespace

rflevel_win32::TApplication& TestApplication() {
  static rflevel_win32::TApplication application(GetModuleHandleW(nullptr), L"rflevel");
  rflevel_win32::Application = &application;
  return application;
}

std::unique_ptr<TForm1> ShowMainWindow(int show, rflevel_win32::Framing framing) {
  auto form = std::make_unique<TForm1>(TestApplication(), framing);
  // Set before Show, because BoxCatcher reads the main window's state through Form1 and a box may
  // open during Show. The caller owns the form; Form1 only points to it.
  rflevel_win32::Form1 = form.get();
  TestApplication().SetMainWindow(form->Handle());
  form->Show(show);
  Pump();
  return form;
}

bool Pump(int* quit_code) {
  bool quit = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      if (quit_code != nullptr) *quit_code = static_cast<int>(message.wParam);
      // Goes on with the messages behind it. WM_QUIT is used up here, so a second Pump does not
      // report it again.
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return quit;
}

Texts FieldTexts(const TForm1& form) {
  Texts texts;
  for (const rflevel::Unit u : rflevel::kUnits) texts.push_back(form.Field(u).Text());
  return texts;
}

std::wstring CoreText(rflevel::Unit target, rflevel::Unit source, double level) {
  const rflevel::Checked<double> b = rflevel::ToReference(source, level);
  const rflevel::Checked<long double> value = rflevel::FromReference(target, b.value);
  return rflevel_win32::WideFromFieldBytes(rflevel::DisplayText(value.value));
}

Texts CoreTexts(rflevel::Unit source, double level, const std::wstring& source_text) {
  Texts texts;
  for (const rflevel::Unit u : rflevel::kUnits) {
    // The source field is expected to keep the text as typed, not a formatted one. The order is
    // that of kUnits, as in FieldTexts, so the two lists compare element by element.
    texts.push_back(u == source ? source_text : CoreText(u, source, level));
  }
  return texts;
}

void Type(AdmittingEdit& field, std::wstring_view text) {
  for (const wchar_t c : text) SendMessageW(field.Handle(), WM_CHAR, c, 1);
}

namespace {

// A key message's parameter: one repeat, the key's scan code, and for its release the previous
// state and the transition bits.
LPARAM KeyParameter(UINT virtual_key, bool up = false) {
  const UINT scan_code = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  // For a key with scan code 0x1C the press gives 0x001C0001 and the release 0xC01C0001.
  return static_cast<LPARAM>(1u | (scan_code & 0xffu) << 16 | (up ? 0xC0000000u : 0u));
}

}  // namespace

void PressKey(HWND window, UINT virtual_key) {
  MSG down{window, WM_KEYDOWN, virtual_key, KeyParameter(virtual_key), 0, {}};
  // TranslateMessage makes the character from the thread's key state, as for a real key.
  TranslateMessage(&down);
  DispatchMessageW(&down);
  // TranslateMessage only posts the WM_CHAR; without this Pump the key's release would arrive
  // before its character.
  Pump();
  SendMessageW(window, WM_KEYUP, virtual_key, KeyParameter(virtual_key, true));
}

void TypeWithKey(HWND window, wchar_t character, UINT virtual_key) {
  SendMessageW(window, WM_CHAR, character, KeyParameter(virtual_key));
}

void HoldShift(bool held) {
  BYTE keys[256] = {};
  // Reads the whole table first, so that the other keys keep their state. The high bit, 0x80,
  // means held down, and it stays set until a call with false.
  GetKeyboardState(keys);
  keys[VK_SHIFT] = held ? 0x80 : 0;
  keys[VK_LSHIFT] = held ? 0x80 : 0;
  SetKeyboardState(keys);
}

void SetNumLock(bool on) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The low bit is the toggle state; the key itself counts as up.
  keys[VK_NUMLOCK] = on ? 0x01 : 0;
  SetKeyboardState(keys);
}

void SetClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // After a successful call the block belongs to the system, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
  }
  CloseClipboard();
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    // The block stays the clipboard's, so the text is copied before CloseClipboard and the handle
    // is not freed.
    text = static_cast<const wchar_t*>(GlobalLock(memory));
    GlobalUnlock(memory);
  }
  CloseClipboard();
  return text;
}

Selection SelectionOf(const AdmittingEdit& field) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  POINT caret{};
  // EM_GETSEL gives the lower position first, whichever end the caret is at. Selecting leftwards
  // from 4 to 1 reads as 1 and 4; the caret standing at character 1 turns that into {4, 1}. The
  // caret tells this only while the field has the focus. Only x is compared, which suits a single
  // line.
  if (start != end && GetFocus() == field.Handle() && GetCaretPos(&caret)) {
    const LRESULT at = SendMessageW(field.Handle(), EM_POSFROMCHAR, start, 0);
    if (at != -1 && GET_X_LPARAM(at) == caret.x) return {end, start};
  }
  return {start, end};
}

BoxCatcher::BoxCatcher() {
  current_boxes = this;
  // This kind of hook runs after the window procedure has handled a message, so at WM_INITDIALOG
  // the box already has its texts and buttons.
  hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, &BoxCatcher::Hook, nullptr, GetCurrentThreadId());
}

BoxCatcher::~BoxCatcher() {
  UnhookWindowsHookEx(hook_);
  current_boxes = nullptr;
}

std::vector<SeenBox> BoxCatcher::Take() { return std::exchange(boxes_, {}); }

LRESULT CALLBACK BoxCatcher::Hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && current_boxes != nullptr) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (ClassOf(sent->hwnd) == L"#32770") {
      if (sent->message == WM_INITDIALOG) current_boxes->Seen(sent->hwnd);
      if (sent->message == WM_ACTIVATE && LOWORD(sent->wParam) != WA_INACTIVE) {
        current_boxes->Activated(sent->hwnd);
      }
      // The message also reports moves and size changes; only the one that hides the box counts.
      if (sent->message == WM_WINDOWPOSCHANGED &&
          (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_HIDEWINDOW) != 0) {
        current_boxes->Hidden(sent->hwnd);
      }
      if (sent->message == WM_DESTROY) current_boxes->Ended(sent->hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void BoxCatcher::Seen(HWND box) {
  SeenBox seen;
  seen.caption = TextOf(box);
  seen.owner = GetWindow(box, GW_OWNER);
  GetWindowRect(box, &seen.frame);
  if (rflevel_win32::Form1 != nullptr) {
    const HWND main = rflevel_win32::Form1->Handle();
    seen.main_window_on_top = (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    seen.main_window_enabled = IsWindowEnabled(main) != FALSE;
  }
  HWND ok = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // The box is not shown yet: its parts that will show are those marked visible.
    if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    const std::wstring kind = ClassOf(child);
    if (kind == L"Button") {
      seen.buttons.push_back(TextOf(child));
      if (GetDlgCtrlID(child) == IDOK) ok = child;
    } else if (kind == L"Static") {
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        seen.has_icon = icon != nullptr;
        // System icons are shared, so loading the same one again gives the same handle and
        // comparing handles is enough.
        seen.stop_icon = icon != nullptr && icon == LoadIconW(nullptr, IDI_HAND);
      } else if (!TextOf(child).empty()) {
        seen.text = TextOf(child);
      }
    }
  }
  boxes_.push_back(seen);
  open_ = box;
  // Posted, not sent: the box is still being initialised, and its own loop takes the answer once
  // it runs. Keys go to the OK button, or to the box itself if no visible button has the id IDOK.
  switch (answer_) {
    case Answer::kClickOk:
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
      break;
    case Answer::kEnter:
      PostMessageW(ok != nullptr ? ok : box, WM_KEYDOWN, VK_RETURN, 1);
      break;
    case Answer::kEscape:
      PostMessageW(ok != nullptr ? ok : box, WM_KEYDOWN, VK_ESCAPE, 1);
      break;
    case Answer::kCloseButton:
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

void BoxCatcher::Activated(HWND box) {
  // The list is empty if Take was called while the box was open; there is then no entry to add to.
  if (box != open_ || boxes_.empty()) return;
  if ((GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) boxes_.back().box_on_top = true;
}

void BoxCatcher::Hidden(HWND box) {
  if (box != open_ || boxes_.empty() || rflevel_win32::Form1 == nullptr) return;
  const HWND main = rflevel_win32::Form1->Handle();
  boxes_.back().main_window_enabled_as_it_went = IsWindowEnabled(main) != FALSE;
  // A hidden window keeps its place in the z-order: the place it had while it was open.
  for (HWND below = GetWindow(box, GW_HWNDNEXT); below != nullptr;
       below = GetWindow(below, GW_HWNDNEXT)) {
    // The walk goes down the z-order from the box, so meeting the main window means that the box
    // was above it.
    if (below == main) boxes_.back().above_main_window = true;
  }
}

void BoxCatcher::Ended(HWND box) {
  if (box == open_ && !boxes_.empty()) {
    boxes_.back().closed = true;
    boxes_.back().active_as_it_went = GetActiveWindow();
    // A last look at the topmost style, for a box that got it after its activation. It must come
    // before open_ is cleared, since Activated ignores a window that is not open_.
    Activated(box);
  }
  open_ = nullptr;
}

MenuCatcher::MenuCatcher(bool choose_first_item) : choose_(choose_first_item) {
  current_menus = this;
  hook_ = SetWindowsHookExW(WH_MSGFILTER, &MenuCatcher::Hook, nullptr, GetCurrentThreadId());
  // The menu's loop calls the hook for each message it takes: let one be waiting.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

// The hook tests the mnemonic before choose_, so the true passed on matters only for a mnemonic of
// 0, which chooses the first item.
MenuCatcher::MenuCatcher(wchar_t mnemonic) : MenuCatcher(true) { mnemonic_ = mnemonic; }

MenuCatcher::~MenuCatcher() {
  UnhookWindowsHookEx(hook_);
  current_menus = nullptr;
}

LRESULT CALLBACK MenuCatcher::Hook(int code, WPARAM wparam, LPARAM lparam) {
  MenuCatcher* self = current_menus;
  // handled_ is never reset, so a catcher notes and answers one menu. Without it the hook would
  // answer again for each message that it posts itself.
  if (code == MSGF_MENU && self != nullptr && !self->handled_) {
    if (const HWND menu_window = FindWindowW(L"#32768", nullptr)) {
      self->handled_ = true;
      RECT r{};
      GetWindowRect(menu_window, &r);
      self->positions.push_back({r.left, r.top});
      std::vector<std::wstring> items;
      const auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
      for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        items.emplace_back(text);
      }
      // Added even when no menu handle came back, so that items and positions keep the same length
      // and index.
      self->items.push_back(items);
      if (self->mnemonic_ != 0) {
        PostMessageW(menu_window, WM_CHAR, self->mnemonic_, 1);
      } else if (self->choose_) {
        // A newly opened menu has no item marked: Down marks the first and Enter chooses it.
        PostMessageW(menu_window, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(menu_window, WM_KEYDOWN, VK_RETURN, 1);
      } else {
        EndMenu();
      }
    } else {
      // No menu window was found yet: another empty message makes the menu's loop call the hook
      // again.
      PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace win32_test
