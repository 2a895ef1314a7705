// The help menu, the help box and the error box: what they show, how they close, who owns them,
// where they stand, and what the main window does meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "window_test_support.h"

using rflevel::Unit;
using namespace win32_test;

namespace {

constexpr wchar_t kHelpText[] = L"50欧阻抗设备的信号功率简易计算软件!";

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool StaysOnTop(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Whether this system lets an owned window that lies just above its owner give up staying on
// top (wine 8 keeps the state; Windows gives it up).
bool OwnedWindowsCanLeaveTheTop() {
  const HWND owner = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr,
                                     nullptr, nullptr, nullptr);
  const HWND owned = CreateWindowExW(WS_EX_TOPMOST, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10,
                                     10, owner, nullptr, nullptr, nullptr);
  SetWindowPos(owned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const bool left = !StaysOnTop(owned);
  DestroyWindow(owned);
  DestroyWindow(owner);
  return left;
}

class BoxesTest : public MainWindowTest {
 protected:
  // A right click at `at` in the client area of `window`, as the system reports it to the panel.
  void RightClick(HWND window, POINT at) {
    ClientToScreen(window, &at);
    SendMessageW(form_->Panel1, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(at.x, at.y));
    Pump();
  }
};

// --- the help menu ---

TEST_F(BoxesTest, ThePopupMenuHoldsTheOneHelpItem) {
  ASSERT_EQ(GetMenuItemCount(form_->PopupMenu1), 1);
  wchar_t text[32] = {};
  GetMenuStringW(form_->PopupMenu1, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"帮助");
  EXPECT_EQ(GetMenuItemID(form_->PopupMenu1, 0), form_->N1);
  const UINT state = GetMenuState(form_->PopupMenu1, 0, MF_BYPOSITION);
  EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 0u);
}

TEST_F(BoxesTest, ARightClickOnThePanelOrALabelOpensThePopupMenuAtThePointer) {
  const struct {
    const char* name;
    HWND window;
    POINT at;
  } targets[] = {{"panel beside the labels", form_->Panel1, {180, 140}},
                 {"panel between the fields", form_->Panel1, {60, 24}},
                 {"Label1", form_->Label1, {3, 5}},
                 {"Label2", form_->Label2, {3, 5}},
                 {"Label3", form_->Label3, {3, 5}},
                 {"Label5", form_->Label5, {3, 5}},
                 {"Label6", form_->Label6, {3, 5}},
                 {"Label7", form_->Label7, {3, 5}}};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.name);
    MenuCatcher menus(false);

    RightClick(target.window, target.at);

    ASSERT_EQ(menus.positions.size(), 1u);
    POINT expected = target.at;
    ClientToScreen(target.window, &expected);
    EXPECT_EQ(menus.positions[0].x, expected.x);
    EXPECT_EQ(menus.positions[0].y, expected.y);
    EXPECT_EQ(menus.items[0], (std::vector<std::wstring>{L"帮助"}));
  }
}

TEST_F(BoxesTest, TheLabelsLetARightClickThroughToThePanel) {
  for (const Unit u : rflevel::kUnits) {
    EXPECT_EQ(SendMessageW(form_->Label(u), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  }
}

TEST_F(BoxesTest, ChoosingTheHelpItemShowsTheHelpBox) {
  {
    MenuCatcher menus(true);
    RightClick(form_->Label3, {3, 5});
    ASSERT_EQ(menus.positions.size(), 1u);
  }
  Pump();

  EXPECT_EQ(OnlyBox().text, kHelpText);
}

TEST_F(BoxesTest, F1InAnyFieldShowsTheHelpBox) {
  for (const Unit u : rflevel::kUnits) {
    SCOPED_TRACE(rflevel::UnitName(u));
    SetFocus(form_->Field(u).Handle());

    PressKey(form_->Field(u).Handle(), VK_F1);

    EXPECT_EQ(OnlyBox().text, kHelpText);
    EXPECT_EQ(form_->Field(u).Text(), L"");
  }
}

// --- the help box ---

TEST_F(BoxesTest, TheHelpBoxShowsTheHelpTextUnderTheApplicationTitleWithoutAnIcon) {
  form_->N1Click(form_->Handle());

  const SeenBox box = OnlyBox();
  EXPECT_EQ(box.text, kHelpText);
  EXPECT_EQ(box.caption, rflevel_win32::Application->Title());
  EXPECT_EQ(box.caption, rflevel_win32::CreditText());
  EXPECT_FALSE(box.has_icon);
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{L"OK"}));
}

// Every way a user closes a box.
constexpr struct {
  const char* name;
  Answer answer;
} kEveryAnswer[] = {{"OK clicked", Answer::kClickOk},
                    {"Enter", Answer::kEnter},
                    {"Escape", Answer::kEscape},
                    {"close button", Answer::kCloseButton}};

TEST_F(BoxesTest, TheHelpBoxClosesOnEachOfItsAnswers) {
  for (const auto& a : kEveryAnswer) {
    SCOPED_TRACE(a.name);
    boxes_.SetAnswer(a.answer);

    form_->N1Click(form_->Handle());

    EXPECT_TRUE(OnlyBox().closed);
  }
}

TEST_F(BoxesTest, TheHelpBoxIsOwnedByTheApplicationWindowAndCentredOnThePrimaryMonitor) {
  form_->N1Click(form_->Handle());

  const SeenBox box = OnlyBox();
  EXPECT_EQ(box.owner, rflevel_win32::Application->Handle());
  EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), rflevel_win32::Application->Handle());
  const POINT offset{Centre(box.frame).x - Centre(PrimaryMonitor()).x,
                     Centre(box.frame).y - Centre(PrimaryMonitor()).y};
  EXPECT_LE(std::abs(offset.x) + std::abs(offset.y), 40) << "the box is not centred";
}

TEST_F(BoxesTest, WhileABoxIsOpenTheMainWindowTakesNoInputAndIsNotOnTop) {
  ASSERT_TRUE(StaysOnTop(form_->Handle()));

  form_->N1Click(form_->Handle());

  const SeenBox box = OnlyBox();
  // Where the system lets the main window give up the top (Windows always), it does, and the box
  // is not put on top. Where the system keeps it on top (wine, whenever no window of this or
  // another program lies between it and its owner in the z-order, which the tests running beside
  // this one change), the box is put on top too, so that it is still above the window.
  if (OwnedWindowsCanLeaveTheTop()) {
    EXPECT_FALSE(box.main_window_on_top);
  }
  EXPECT_EQ(box.box_on_top, box.main_window_on_top);
  EXPECT_TRUE(box.above_main_window);
  EXPECT_FALSE(box.main_window_enabled);
  EXPECT_TRUE(StaysOnTop(form_->Handle()));
  EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
  EXPECT_TRUE(IsWindowEnabled(rflevel_win32::Application->Handle()));
}

// On Windows the main window gives up staying on top; wine lets it do so where another window
// lies between it and the application window in the z-order. The box is then left as the system
// places it, above the main window, and is not put on top of other programs' windows.
TEST_F(BoxesTest, WhereTheMainWindowGivesUpTheTopTheBoxLiesAboveItAndIsNotPutOnTop) {
  const HWND other = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetWindowPos(other, rflevel_win32::Application->Handle(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  form_->N1Click(form_->Handle());

  const SeenBox box = OnlyBox();
  EXPECT_FALSE(box.main_window_on_top);
  EXPECT_FALSE(box.box_on_top);
  EXPECT_TRUE(box.above_main_window);
  EXPECT_TRUE(StaysOnTop(form_->Handle()));
  DestroyWindow(other);
}

TEST_F(BoxesTest, TheFocusReturnsToTheFieldThatHadItWithItsCaretAndSelection) {
  SetFocus(form_->Edit3.Handle());
  Type(form_->Edit3, L"12345");
  SendMessageW(form_->Edit3.Handle(), EM_SETSEL, 3, 1);

  form_->N1Click(form_->Handle());
  Pump();

  EXPECT_EQ(boxes_.Take().size(), 1u);
  EXPECT_EQ(GetActiveWindow(), form_->Handle());
  EXPECT_EQ(GetFocus(), form_->Edit3.Handle());
  EXPECT_EQ(SelectionOf(form_->Edit3), (Selection{3, 1}));
}

// A window made active while the main window was disabled would take the keyboard from it: on
// Windows that is another program's window, which the program cannot activate again.
TEST_F(BoxesTest, AsEitherBoxGoesTheMainWindowIsEnabledAndTakesTheActivationBack) {
  for (const auto& a : kEveryAnswer) {
    boxes_.SetAnswer(a.answer);
    {
      SCOPED_TRACE(std::string("help box, ") + a.name);
      form_->N1Click(form_->Handle());

      const SeenBox box = OnlyBox();
      EXPECT_TRUE(box.main_window_enabled_as_it_went);
      EXPECT_EQ(box.active_as_it_went, form_->Handle());
    }
    {
      SCOPED_TRACE(std::string("error box, ") + a.name);
      form_->Edit6.SetFieldBytes("");
      Type(form_->Edit6, L"-5");

      const SeenBox box = OnlyBox();
      EXPECT_TRUE(box.main_window_enabled_as_it_went);
      EXPECT_EQ(box.active_as_it_went, form_->Handle());
    }
  }
}

// --- the error box ---

TEST_F(BoxesTest, TheErrorBoxShowsTheFaultWithTheStopIconUnderTheApplicationTitle) {
  Type(form_->Edit5, L"-");

  Type(form_->Edit5, L"5");

  const SeenBox box = OnlyBox();
  EXPECT_EQ(box.text, L"Invalid floating point operation.");
  EXPECT_EQ(box.caption, rflevel_win32::Application->Title());
  EXPECT_TRUE(box.stop_icon);
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{L"OK"}));
  EXPECT_EQ(box.owner, rflevel_win32::Application->Handle());
  EXPECT_NE(box.main_window_on_top, !box.box_on_top);
  EXPECT_FALSE(box.main_window_enabled);
  EXPECT_TRUE(StaysOnTop(form_->Handle()));
}

TEST_F(BoxesTest, AfterTheErrorBoxTheFocusIsBackInTheFieldTypedInto) {
  SetFocus(form_->Edit6.Handle());
  Type(form_->Edit6, L"-");

  Type(form_->Edit6, L"5");
  Pump();

  EXPECT_EQ(boxes_.Take().size(), 1u);
  EXPECT_EQ(GetFocus(), form_->Edit6.Handle());
  EXPECT_EQ(form_->Edit6.Text(), L"-");
  EXPECT_EQ(SelectionOf(form_->Edit6), (Selection{1, 1}));
}

TEST_F(BoxesTest, AWindowHoldingTheMouseCaptureLetsItGoBeforeTheErrorBox) {
  SetCapture(form_->Panel1);
  ASSERT_EQ(GetCapture(), form_->Panel1);

  Type(form_->Edit6, L"-5");

  EXPECT_EQ(OnlyBox().text, L"Invalid floating point operation.");
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
