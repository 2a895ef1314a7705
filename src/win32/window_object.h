// The object behind a window of one of the program's own classes: the pointer handed to
// CreateWindowExW as the creation parameter, which the window keeps in its user data from
// WM_NCCREATE on, until its owner clears it at WM_NCDESTROY.
//   WM_NCCREATE, lpCreateParams = form -> form, kept
//   any later message                  -> form
//   before WM_NCCREATE, or once cleared -> nullptr
#ifndef RFLEVEL_WIN32_WINDOW_OBJECT_H_
#define RFLEVEL_WIN32_WINDOW_OBJECT_H_

#include <windows.h>

namespace rflevel_win32 {

// The object of `hwnd` for a window procedure that has received `message` with `lparam`.
template <class T>
T* WindowObject(HWND hwnd, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_WINDOW_OBJECT_H_
