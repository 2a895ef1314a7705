// The program's run once its application object exists: the main window made, shown as the
// start-up request asks, and the message loop until it is closed.
#ifndef RFLEVEL_WIN32_PROGRAM_H_
#define RFLEVEL_WIN32_PROGRAM_H_

#include <windows.h>

#include <string>

#include "application.h"

namespace rflevel_win32 {

// The process's exit code when the main window could not be made.
inline constexpr int kNoMainWindowExitCode = 1;

// The error box's text when the main window could not be made; `error` is the system's code of
// the failure (GetLastError), 0 where it gave none:
//   1400 -> "rflevel cannot start: its window could not be created (system error 1400)."
//   0    -> "rflevel cannot start: its window could not be created."
std::wstring NoMainWindowText(DWORD error);

// Makes the main window, owned by `application`, shows it as the start-up request `show` asks
// and runs the message loop until the main window is closed; returns the exit code, 0. Where the
// application window or the main window cannot be made, nothing would ever end the loop: the
// error box says so instead, and the code is kNoMainWindowExitCode.
int RunMainWindow(TApplication& application, int show);

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_PROGRAM_H_
