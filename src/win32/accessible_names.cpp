/*
 * Attaches names to windows through the COM property service, with the ole32.dll functions looked
 * up at run time. Annotate acquires library, COM and service in turn and may stop early, keeping
 * what it has; the destructor tests each member and releases in reverse order.
 */
#include "accessible_names.h"

#include <objbase.h>
// The GUIDs of the property service are defined here, in this one file.
#include <initguid.h>
#include <oleacc.h>

namespace rflevel_win32 {

namespace {

// A function of a library loaded at run time, as its own type.
template <class Function>
Function Entry(HMODULE library, const char* name) {
  // A missing export stays null through both casts, so callers test the result.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

AccessibleNames::~AccessibleNames() {
  if (services_ != nullptr) {
    MSAAPROPID name = PROPID_ACC_NAME;
    for (HWND hwnd : annotated_) {
      services_->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    }
    services_->Release();
  }
  if (co_uninitialize_ != nullptr) co_uninitialize_();
  if (ole32_ != nullptr) FreeLibrary(ole32_);
}

void AccessibleNames::Annotate(const std::vector<std::pair<HWND, std::wstring>>& names) {
  // Set before any step can fail, so a failed first call is not retried.
  if (std::exchange(tried_, true)) return;
  ole32_ = LoadLibraryW(L"ole32.dll");
  if (ole32_ == nullptr) return;
  using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
  using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
  const auto co_initialize_ex = Entry<CoInitializeExFunction>(ole32_, "CoInitializeEx");
  const auto co_create_instance = Entry<CoCreateInstanceFunction>(ole32_, "CoCreateInstance");
  if (co_initialize_ex == nullptr || co_create_instance == nullptr) return;
  // S_FALSE, for a thread already initialised, also succeeds and needs its own CoUninitialize. On
  // failure, such as RPC_E_CHANGED_MODE, the pointer stays null and creation is still tried.
  if (SUCCEEDED(co_initialize_ex(nullptr, COINIT_APARTMENTTHREADED))) {
    co_uninitialize_ = Entry<void(WINAPI*)()>(ole32_, "CoUninitialize");
  }
  if (FAILED(co_create_instance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services_)))) {
    services_ = nullptr;
    return;
  }
  for (const auto& [hwnd, name] : names) {
    if (SUCCEEDED(services_->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                            PROPID_ACC_NAME, name.c_str()))) {
      // If four of six windows take their names, the destructor clears those four.
      annotated_.push_back(hwnd);
    }
  }
}

}  // namespace rflevel_win32
