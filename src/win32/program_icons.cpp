#include "program_icons.h"

namespace rflevel_win32 {

ProgramIcons::ProgramIcons(HINSTANCE instance, UINT dpi)
    : large_(Load(instance, GetSystemMetricsForDpi(SM_CXICON, dpi),
                  GetSystemMetricsForDpi(SM_CYICON, dpi))),
      small_(Load(instance, GetSystemMetricsForDpi(SM_CXSMICON, dpi),
                  GetSystemMetricsForDpi(SM_CYSMICON, dpi))) {}

// The image of that size where the icon has one, else the nearest scaled to it: a copy of the
// program's own, which nobody else shares.
ProgramIcons::UniqueIcon ProgramIcons::Load(HINSTANCE instance, int width, int height) {
  HANDLE icon = LoadImageW(instance, L"MAINICON", IMAGE_ICON, width, height, LR_DEFAULTCOLOR);
  if (icon == nullptr) {
    icon = CopyImage(LoadIconW(nullptr, MAKEINTRESOURCEW(32512)), IMAGE_ICON, width, height,
                     0);  // IDI_APPLICATION
  }
  return UniqueIcon(static_cast<HICON>(icon));
}

void ProgramIcons::ShowOn(HWND window) const {
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Large()));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Small()));
}

void ProgramIcons::Withdraw(HWND window) {
  SendMessageW(window, WM_SETICON, ICON_BIG, 0);
  SendMessageW(window, WM_SETICON, ICON_SMALL, 0);
}

HICON ProgramIcons::ClassSmallIcon(HINSTANCE instance) {
  static const UniqueIcon icon =
      Load(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  return icon.get();
}

}  // namespace rflevel_win32
