// The floor for rflevel.exe's start-up figures: a bare Win32 window with the same six EDIT
// fields and six labels at the same places, made the same way (a window class, the controls
// from a table, the same manifest), and nothing else: no application window, font choice,
// opacity, menu, subclassing or conversion core. Whatever rflevel.exe costs above this is its
// own.
#include <windows.h>
// The headers that need <windows.h> first:
#include <commctrl.h>

namespace {

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // The common controls 6 of the manifest, as rflevel.exe has them.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &FloorProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"Floor";
  RegisterClassExW(&window_class);
  RECT outer{0, 0, 185, 148};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const HWND window = CreateWindowExW(
      0, L"Floor", L"rflevel-startup-floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  constexpr int kFieldPitch = 24;
  const wchar_t* const units[] = {L"dB\u03bcV", L"dBmV", L"dBm", L"dBW", L"\u03bcV", L"mW"};
  for (int k = 0; k < 6; ++k) {
    CreateWindowExW(0, L"Static", units[k], WS_CHILD | WS_VISIBLE, 140, 5 + kFieldPitch * k, 35, 13,
                    window, nullptr, instance, nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2,
                    2 + kFieldPitch * k, 130, 21, window, nullptr, instance, nullptr);
  }
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
