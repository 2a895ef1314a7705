// The application object: the program's hidden application window, which carries the
// application title and the task-bar button, owns the main window and the boxes, and shows the
// boxes so that the rest of the program waits for them.
#ifndef RFLEVEL_WIN32_APPLICATION_H_
#define RFLEVEL_WIN32_APPLICATION_H_

#include <windows.h>

#include <string>

namespace rflevel_win32 {

// SetWindowPos flags that move a window and do nothing else: no size, no z-order, no redraw,
// no activation.
inline constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;
static_assert(kMoveOnly == 0x1D);

// The whole rectangle of the primary monitor, in screen coordinates.
RECT PrimaryMonitor();
// Whether the start-up request `show` (wWinMain's) asks the program to start minimised.
bool AsksToStartMinimized(int show);

class TApplication {
 public:
  // Makes the application window, of no size, at the centre of the primary monitor, where the
  // boxes it owns are centred. Its title is `name` until the main window sets the credit text.
  TApplication(HINSTANCE instance, const std::wstring& name);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  HWND Handle() const { return hwnd_; }
  HINSTANCE Instance() const { return instance_; }
  // The program's icon, MAINICON, or the system's when the program carries none.
  HICON Icon() const { return icon_; }

  // The text of the task-bar button, and the caption of the help box and of the error box.
  std::wstring Title() const;
  void SetTitle(const std::wstring& title);

  // The window whose closing ends the program; the application window passes its own close
  // (from the task-bar button's menu) and its activation on to it.
  void SetMainWindow(HWND main_window) { main_window_ = main_window; }
  HWND MainWindow() const { return main_window_; }

  // Shows the task-bar button; `show` is the start-up request (minimised or not).
  void Show(int show);
  // Minimises the program to its task-bar button, the main window with it.
  void Minimize();

  // Shows a modal message box owned by the application window on the monitor of the window that
  // is active now, with every other window of the program disabled meanwhile. They are enabled
  // again as the box goes away, before it is hidden, so that the activation passes back to the
  // program and not to another program's window; afterwards the window that was active is
  // active again. With `on_top` the box stays on top of other windows. Returns the box's answer.
  int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style,
                     bool on_top = false);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnActivate(WPARAM wparam);
  void OnSize(WPARAM wparam);
  void MoveCentreTo(POINT centre);
  static LRESULT CALLBACK PutBoxOnTop(int code, WPARAM wparam, LPARAM lparam);

  HINSTANCE instance_;
  HICON icon_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND main_window_ = nullptr;
  // The main window was hidden when the program went to its task-bar button.
  bool main_window_hidden_ = false;
};

// The program's one application object.
extern TApplication* Application;

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_APPLICATION_H_
