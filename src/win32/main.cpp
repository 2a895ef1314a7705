// rflevel: converts one RF signal level between six units, as the user types.
#include <windows.h>
// The headers that need <windows.h> first:
#include <commctrl.h>

#include "application.h"
#include "program.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // Held until the process ends, so that the installer and the uninstaller find a running
  // rflevel and ask for it to be closed instead of leaving it half removed
  // (packaging/windows/installer.nsi opens the same name). In the global namespace, so that an
  // uninstall for every user sees it in another user's session too. Another running rflevel
  // is no reason not to start: the name marks a running program, it limits nothing.
  HANDLE running = CreateMutexW(nullptr, FALSE, L"Global\\rflevel-running");
  rflevel::InitFloatingPoint();
  rflevel::LoadDecimalSeparator();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  rflevel_win32::TApplication application(instance, L"rflevel");
  rflevel_win32::Application = &application;
  const int code = rflevel_win32::RunMainWindow(application, show);
  if (running != nullptr) CloseHandle(running);
  return code;
}
