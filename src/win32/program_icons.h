// The program's icon, MAINICON, as a window shows it at one dpi: the large image for Alt+Tab
// and the small one for the title bar and the task-bar button, each the image the icon holds
// for that size (SM_CXICON, SM_CXSMICON at that dpi), so that neither is a larger image shrunk.
//   ProgramIcons icons(instance, 144);  // at 150 %: the 48 pixel image and a 24 pixel one
//   icons.ShowOn(window);               // WM_SETICON, large and small
//   ProgramIcons::Withdraw(window);     // the window's class icons again
// At the system's dpi, where every window is made, a window shows its class icons: the classes
// of the application window and of the main window take ClassSmallIcon, loaded once for both
// (a class given only the large icon would have the system make its small image again, which
// costs a start under wine a millisecond).
// Where the program carries no MAINICON, the icons are the system's application icon.
#ifndef RFLEVEL_WIN32_PROGRAM_ICONS_H_
#define RFLEVEL_WIN32_PROGRAM_ICONS_H_

#include <windows.h>

#include <memory>
#include <type_traits>

namespace rflevel_win32 {

class ProgramIcons {
 public:
  ProgramIcons(HINSTANCE instance, UINT dpi);

  HICON Large() const { return large_.get(); }
  HICON Small() const { return small_.get(); }
  // Makes them the icons of `window`; they must outlive its use of them (see Withdraw).
  void ShowOn(HWND window) const;
  // Gives `window` back the icons of its class.
  static void Withdraw(HWND window);

  // The small image at the system's dpi, for a window class: loaded once, it lives as long as
  // the program, as the class does.
  static HICON ClassSmallIcon(HINSTANCE instance);

 private:
  struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
  };
  using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
  static UniqueIcon Load(HINSTANCE instance, int width, int height);

  UniqueIcon large_;
  UniqueIcon small_;
};

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_PROGRAM_ICONS_H_
