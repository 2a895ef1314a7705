#include "program.h"

#include "Unit1.h"

namespace rflevel_win32 {

std::wstring NoMainWindowText(DWORD error) {
  std::wstring text = L"rflevel cannot start: its window could not be created";
  if (error != 0) text += L" (system error " + std::to_wstring(error) + L")";
  return text + L".";
}

int RunMainWindow(TApplication& application, int show) {
  TForm1 form(application);
  if (application.Handle() == nullptr || form.Handle() == nullptr) {
    application.ShowMessageBox(NoMainWindowText(form.CreationError()), application.Title(),
                               kErrorBoxStyle);
    return kNoMainWindowExitCode;
  }
  Form1 = &form;
  application.SetMainWindow(form.Handle());
  form.Show(show);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The loop ends when the main window closes, in whatever way; that is a normal end.
  return 0;
}

}  // namespace rflevel_win32
