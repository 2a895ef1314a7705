// The program's icon, MAINICON, as a window shows it at one dpi: the large image for Alt+Tab
// and the small one for the title bar and the task-bar button, each the image the icon holds
// for that size, so that neither is a larger image shrunk.
//   ProgramIcons icons(instance, 96);   // the 32 and the 16 pixel images
//   icons.ShowOn(window);               // WM_SETICON, large and small
//   ProgramIcons icons(instance, 192);  // at 200 %: the 64 pixel image made from the 48, and
//                                       // the 32 pixel image itself
// Where the program carries no MAINICON, both are the system's application icon.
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
