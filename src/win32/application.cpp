#include "application.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "program_icons.h"
#include "window_object.h"

namespace rflevel_win32 {

TApplication* Application = nullptr;

namespace {

constexpr wchar_t kClassName[] = L"TApplication";
// The window class of the system's message boxes.
constexpr wchar_t kBoxClass[] = L"#32770";

POINT Centre(const RECT& r) {
  return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// Every visible and enabled top-level window of this thread, disabled; returns them.
std::vector<HWND> DisableThreadWindows() {
  std::vector<HWND> disabled;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM list) -> BOOL {
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  for (HWND hwnd : disabled) EnableWindow(hwnd, FALSE);
  return disabled;
}

// Whether `window` is a message box owned by `owner`.
bool IsBoxOf(HWND window, HWND owner) {
  if (GetWindow(window, GW_OWNER) != owner) return false;
  wchar_t kind[16] = {};
  GetClassNameW(window, kind, 16);
  return std::wcscmp(kind, kBoxClass) == 0;
}

// The windows a box has disabled, enabled again as soon as the box goes away. When the active
// window is hidden while its owner and the program's other windows are disabled, the system
// activates another program's window, and a program that is no longer in the foreground cannot
// take the activation back afterwards: so the windows are enabled again before the box is
// hidden, and the activation passes from the box to the program's own windows.
class BoxSession {
 public:
  BoxSession(HWND owner, std::vector<HWND> disabled)
      : owner_(owner), disabled_(std::move(disabled)), previous_(std::exchange(current_, this)) {
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &BoxSession::Hook, nullptr, GetCurrentThreadId());
  }
  BoxSession(const BoxSession&) = delete;
  BoxSession& operator=(const BoxSession&) = delete;
  ~BoxSession() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    // A box opened while another was open (a fault in an edit sent from outside) hands the
    // watch back to the outer box's session.
    current_ = previous_;
    EnableAgain();
  }

  void EnableAgain() {
    for (HWND hwnd : std::exchange(disabled_, {})) {
      if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
  }

 private:
  // Sees each message sent to a window of this thread before the window does.
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && current_ != nullptr) {
      const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lparam);
      if (current_->IsBoxGoing(sent)) current_->EnableAgain();
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  // The shown box is about to be hidden (as it ends, or as it is destroyed), or destroyed.
  bool IsBoxGoing(const CWPSTRUCT& sent) const {
    const bool hiding =
        sent.message == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(sent.lParam)->flags & SWP_HIDEWINDOW) != 0 &&
        IsWindowVisible(sent.hwnd);
    return (hiding || sent.message == WM_DESTROY) && IsBoxOf(sent.hwnd, owner_);
  }

  static BoxSession* current_;
  HWND owner_;
  std::vector<HWND> disabled_;
  BoxSession* previous_;
  HHOOK hook_ = nullptr;
};

BoxSession* BoxSession::current_ = nullptr;

}  // namespace

RECT PrimaryMonitor() {
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
  return primary.rcMonitor;
}

bool AsksToStartMinimized(int show) {
  return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE ||
         show == SW_FORCEMINIMIZE;
}

TApplication::TApplication(HINSTANCE instance, const std::wstring& name) : instance_(instance) {
  icon_ = LoadIconW(instance_, L"MAINICON");
  if (icon_ == nullptr) icon_ = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &TApplication::WindowProc;
  window_class.hInstance = instance_;
  window_class.hIcon = icon_;
  window_class.hIconSm = ProgramIcons::ClassSmallIcon(instance_);
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
  const POINT centre = Centre(PrimaryMonitor());
  CreateWindowExW(0, kClassName, name.c_str(),
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, centre.x,
                  centre.y, 0, 0, nullptr, nullptr, instance_, this);
}

TApplication::~TApplication() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  UnregisterClassW(kClassName, instance_);
  if (Application == this) Application = nullptr;
}

std::wstring TApplication::Title() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd_, title.data(), length + 1);
  title.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return title;
}

void TApplication::SetTitle(const std::wstring& title) { SetWindowTextW(hwnd_, title.c_str()); }

void TApplication::Show(int show) {
  ShowWindow(hwnd_, AsksToStartMinimized(show) ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
}

// The main window is hidden with the task-bar button's window, and comes back with it, whether
// or not the system hides the windows an iconic window owns.
void TApplication::Minimize() {
  if (main_window_ != nullptr && IsWindowVisible(main_window_)) {
    ShowWindow(main_window_, SW_HIDE);
    main_window_hidden_ = true;
  }
  ShowWindow(hwnd_, SW_MINIMIZE);
}

void TApplication::OnSize(WPARAM wparam) {
  if (wparam == SIZE_MINIMIZED || !main_window_hidden_) return;
  main_window_hidden_ = false;
  if (main_window_ == nullptr || !IsWindow(main_window_)) return;
  ShowWindow(main_window_, SW_SHOW);
  SetActiveWindow(main_window_);
}

// Puts the box on top of other windows as it is activated.
LRESULT CALLBACK TApplication::PutBoxOnTop(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wparam);
    if (Application != nullptr && IsBoxOf(box, Application->Handle())) {
      SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

int TApplication::ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style,
                                 bool on_top) {
  const HWND active = GetActiveWindow();
  // The box opens over the application window: bring that to the active window's monitor.
  bool moved = false;
  RECT former{};
  if (active != nullptr) {
    const HMONITOR target = MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST);
    if (target != MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST)) {
      MONITORINFO info{};
      info.cbSize = sizeof info;
      if (GetMonitorInfoW(target, &info) && GetWindowRect(hwnd_, &former)) {
        MoveCentreTo(Centre(info.rcMonitor));
        moved = true;
      }
    }
  }
  int answer = 0;
  {
    BoxSession session(hwnd_, DisableThreadWindows());
    const HHOOK hook = on_top ? SetWindowsHookExW(WH_CBT, &TApplication::PutBoxOnTop, nullptr,
                                                  GetCurrentThreadId())
                              : nullptr;
    answer = MessageBoxW(hwnd_, text.c_str(), caption.c_str(), style);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
  }
  if (moved) MoveCentreTo(Centre(former));
  if (active != nullptr && IsWindow(active)) SetActiveWindow(active);
  return answer;
}

void TApplication::MoveCentreTo(POINT centre) {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  SetWindowPos(hwnd_, nullptr, centre.x - (r.right - r.left) / 2, centre.y - (r.bottom - r.top) / 2,
               0, 0, kMoveOnly);
}

LRESULT CALLBACK TApplication::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = WindowObject<TApplication>(hwnd, message, lparam);
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCCREATE) self->hwnd_ = hwnd;
  try {
    return self->HandleMessage(message, wparam, lparam);
  } catch (...) {
    return 0;
  }
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Closing from the task-bar button closes the main window, which ends the program.
      if (main_window_ != nullptr && IsWindow(main_window_)) {
        PostMessageW(main_window_, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_ACTIVATE:
      OnActivate(wparam);
      return 0;
    case WM_SIZE:
      OnSize(wparam);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

// The application window never keeps the activation: it hands it to the main window, once the
// program is restored from its task-bar button and while no box has the main window disabled.
void TApplication::OnActivate(WPARAM wparam) {
  if (LOWORD(wparam) == WA_INACTIVE || HIWORD(wparam) != 0) return;
  if (main_window_ != nullptr && IsWindowVisible(main_window_) && IsWindowEnabled(main_window_)) {
    SetActiveWindow(main_window_);
  }
}

}  // namespace rflevel_win32
