// The fields' names for accessibility clients (screen readers, UI Automation).
//
// Each field's label comes just before it in the z-order, which gives the field the label's
// caption as its name with no help of the program's. The captions end in blanks, though; so,
// once a client first asks a field for its accessible object, the program annotates all six
// fields with their units' names through the system's accessibility property service, and the
// system's own objects then answer with exactly that name. Nothing of this runs, nor is COM
// started, until a client asks; COM's library is loaded then too, so that no start pays for it.
// Where the service is missing, the labels' captions stand.
#ifndef RFLEVEL_WIN32_ACCESSIBLE_NAMES_H_
#define RFLEVEL_WIN32_ACCESSIBLE_NAMES_H_

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct IAccPropServices;

namespace rflevel_win32 {

class AccessibleNames {
 public:
  AccessibleNames() = default;
  AccessibleNames(const AccessibleNames&) = delete;
  AccessibleNames& operator=(const AccessibleNames&) = delete;
  ~AccessibleNames();

  // Annotates each window with its name, the first time only; later calls do nothing.
  void Annotate(const std::vector<std::pair<HWND, std::wstring>>& names);
  // Whether the system took the names (false before the first call and where it lacks the
  // service).
  bool Annotated() const { return !annotated_.empty(); }

 private:
  bool tried_ = false;
  HMODULE ole32_ = nullptr;
  void(WINAPI* co_uninitialize_)() = nullptr;
  IAccPropServices* services_ = nullptr;
  std::vector<HWND> annotated_;
};

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_ACCESSIBLE_NAMES_H_
