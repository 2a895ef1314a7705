// What the Win32 window tests share: the main window made and shown as at start-up, the fields'
// texts and the core's own texts to compare them with, keys and clipboard texts sent the way
// the system sends them, and a catcher that sees every message box and answers it.
#ifndef RFLEVEL_TESTS_WIN32_WINDOW_TEST_SUPPORT_H_
#define RFLEVEL_TESTS_WIN32_WINDOW_TEST_SUPPORT_H_

#include <windows.h>
// The headers that need <windows.h> first:
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "rflevel/unit.h"

namespace win32_test {

using rflevel_win32::AdmittingEdit;
using rflevel_win32::TForm1;
using Texts = std::vector<std::wstring>;

// The application object of the test program, made once.
rflevel_win32::TApplication& TestApplication();
// A new main window, shown as a plain start shows it, and active; framed as on this system, or
// as `framing` asks.
std::unique_ptr<TForm1> ShowMainWindow(
    int show = SW_SHOWNORMAL,
    rflevel_win32::Framing framing = rflevel_win32::FramingOfThisSystem());
// Handles every message that is waiting; returns whether one of them was WM_QUIT, and its code.
bool Pump(int* quit_code = nullptr);

Texts FieldTexts(const TForm1& form);
// A window's class name and its whole text.
std::wstring ClassOf(HWND hwnd);
std::wstring TextOf(HWND hwnd);
// The rectangle of the primary monitor, in screen coordinates.
RECT PrimaryMonitor();
// The text the core shows in `target` for `level` given in `source`.
std::wstring CoreText(rflevel::Unit target, rflevel::Unit source, double level);
// The six texts after `source_text` was typed into `source` and read as `level`.
Texts CoreTexts(rflevel::Unit source, double level, const std::wstring& source_text);

// Each character as the system delivers a typed one: WM_CHAR to the field.
void Type(AdmittingEdit& field, std::wstring_view text);
// A key press as the message loop delivers it: WM_KEYDOWN, WM_CHAR where it types, WM_KEYUP,
// each with the key's scan code.
void PressKey(HWND window, UINT virtual_key);
// The character that another keyboard layout types with `virtual_key`, as the system delivers
// it: WM_CHAR with the key's scan code.
void TypeWithKey(HWND window, wchar_t character, UINT virtual_key);
// Holds Shift (or lets it go) for the keys that follow, as GetKeyState reports it.
void HoldShift(bool held);
// Turns Num Lock on (or off) for the keys that follow, as GetKeyState reports it: the keypad
// types digits and its decimal key only with it on.
void SetNumLock(bool on);
void SetClipboardText(const std::wstring& text);
std::wstring ClipboardText();

// The selection as anchor and caret, as the field's caret shows it.
struct Selection {
  DWORD start = 0;
  DWORD end = 0;
  bool operator==(const Selection&) const = default;
};
Selection SelectionOf(const AdmittingEdit& field);

// What a box showed, noted as it opened.
struct SeenBox {
  std::wstring text;
  std::wstring caption;
  bool has_icon = false;
  // The icon, where the box has one: MB_ICONSTOP's.
  bool stop_icon = false;
  std::vector<std::wstring> buttons;
  HWND owner = nullptr;
  bool main_window_on_top = false;
  bool box_on_top = false;         // at some time while it was open
  bool above_main_window = false;  // in the z-order, as it was closed
  bool main_window_enabled = false;
  RECT frame{};
  bool closed = false;  // the box ended after the answer
  // As the box was hidden: whether the main window was enabled again, and the window the system
  // had made active once the box was gone, before the program activated one itself.
  bool main_window_enabled_as_it_went = false;
  HWND active_as_it_went = nullptr;
};
enum class Answer { kClickOk, kEnter, kEscape, kCloseButton };

// Notes each message box of this thread as it opens and answers it at once; no timers.
class BoxCatcher {
 public:
  BoxCatcher();
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;
  ~BoxCatcher();
  void SetAnswer(Answer answer) { answer_ = answer; }
  std::vector<SeenBox> Take();

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
  void Seen(HWND box);
  void Activated(HWND box);
  void Hidden(HWND box);
  void Ended(HWND box);

  HHOOK hook_ = nullptr;
  Answer answer_ = Answer::kClickOk;
  std::vector<SeenBox> boxes_;
  HWND open_ = nullptr;
};

// The fixture of the window tests: each test gets a new main window, shown and active, with the
// decimal separator "."; after it no box may have been shown that the test did not take.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The one box that the last action showed.
  SeenBox OnlyBox();

  BoxCatcher boxes_;
  std::unique_ptr<TForm1> form_;
};

// Notes each popup menu of this thread as its loop runs, and then either ends it or chooses
// its first item with the keys Down and Enter.
class MenuCatcher {
 public:
  explicit MenuCatcher(bool choose_first_item);
  // Chooses the item whose accelerator character is `mnemonic`, as its key does.
  explicit MenuCatcher(wchar_t mnemonic);
  MenuCatcher(const MenuCatcher&) = delete;
  MenuCatcher& operator=(const MenuCatcher&) = delete;
  ~MenuCatcher();
  // The top-left corners of the menus seen, and their items.
  std::vector<POINT> positions;
  std::vector<std::vector<std::wstring>> items;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
  HHOOK hook_ = nullptr;
  bool choose_;
  wchar_t mnemonic_ = 0;
  bool handled_ = false;
};

}  // namespace win32_test

#endif  // RFLEVEL_TESTS_WIN32_WINDOW_TEST_SUPPORT_H_
