// Reads the running window from outside, as an automation tool would: finds the main window of
// rflevel by its class, and prints the six fields' texts, top to bottom, one a line, in UTF-8;
// then whether the main window stays on top ("topmost" or "not topmost"), and its outer size,
// client size and position ("outer 193x175 client 185x148 at 415,197").
//
//   rflevel-win32-reader.exe
//   rflevel-win32-reader.exe --ui-font FACE
//   rflevel-win32-reader.exe --box-ok
//
// The second form sets instead the face of the system's message and menu fonts, as a Chinese
// system has its own there, and exits. The third prints where the OK button of the box that
// rflevel shows stands on the screen, its centre ("512 400"), for a click on it.
//
// Exits 1 when no window of rflevel is found, or with --box-ok no box with an OK button.
#include <windows.h>
// The headers that need <windows.h> first:
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

#include "wide_text.h"

namespace {

struct Field {
  int top;
  std::wstring text;
};

BOOL CALLBACK CollectEdit(HWND hwnd, LPARAM fields) {
  wchar_t kind[16] = {};
  GetClassNameW(hwnd, kind, 16);
  if (std::wstring(kind) != L"Edit") return TRUE;
  RECT r{};
  GetWindowRect(hwnd, &r);
  wchar_t text[256] = {};
  // Across processes WM_GETTEXT is marshalled by the system.
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  reinterpret_cast<std::vector<Field>*>(fields)->push_back({r.top, text});
  return TRUE;
}

int SetUiFont(const wchar_t* face) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 1;
  for (LOGFONTW* font : {&metrics.lfMessageFont, &metrics.lfMenuFont}) {
    wcsncpy(font->lfFaceName, face, LF_FACESIZE - 1);
  }
  return SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics,
                               SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)
             ? 0
             : 1;
}

// The box is owned by the window that owns rflevel's main window.
int PrintBoxOk(HWND form) {
  const HWND owner = GetWindow(form, GW_OWNER);
  for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
       box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
    if (owner == nullptr || GetWindow(box, GW_OWNER) != owner || !IsWindowVisible(box)) continue;
    const HWND ok = GetDlgItem(box, IDOK);
    RECT r{};
    if (ok == nullptr || !GetWindowRect(ok, &r)) continue;
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return 0;
  }
  std::fputs("no box of rflevel\n", stderr);
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  _setmode(_fileno(stdout), _O_BINARY);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc == 3 && std::wstring(argv[1]) == L"--ui-font") return SetUiFont(argv[2]);
  const HWND form = FindWindowW(L"TForm1", nullptr);
  if (form == nullptr) {
    std::fputs("no window of rflevel\n", stderr);
    return 1;
  }
  if (argc == 2 && std::wstring(argv[1]) == L"--box-ok") return PrintBoxOk(form);
  std::vector<Field> fields;
  EnumChildWindows(form, &CollectEdit, reinterpret_cast<LPARAM>(&fields));
  std::stable_sort(fields.begin(), fields.end(),
                   [](const Field& a, const Field& b) { return a.top < b.top; });
  for (const Field& f : fields) std::printf("%s\n", rflevel_win32::Utf8FromWide(f.text).c_str());
  const bool topmost = (GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  std::printf("%s\n", topmost ? "topmost" : "not topmost");
  RECT outer{};
  RECT client{};
  GetWindowRect(form, &outer);
  GetClientRect(form, &client);
  std::printf("outer %ldx%ld client %ldx%ld at %ld,%ld\n", outer.right - outer.left,
              outer.bottom - outer.top, client.right, client.bottom, outer.left, outer.top);
  return 0;
}
