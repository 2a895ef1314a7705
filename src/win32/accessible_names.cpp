#include "accessible_names.h"

#include <objbase.h>
// The GUIDs of the property service are defined here, in this one file.
#include <initguid.h>
#include <oleacc.h>

namespace rflevel_win32 {

AccessibleNames::~AccessibleNames() {
  if (services_ != nullptr) {
    MSAAPROPID name = PROPID_ACC_NAME;
    for (HWND hwnd : annotated_) {
      services_->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    }
    services_->Release();
  }
  if (com_started_) CoUninitialize();
}

void AccessibleNames::Annotate(const std::vector<std::pair<HWND, std::wstring>>& names) {
  if (std::exchange(tried_, true)) return;
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  com_started_ = SUCCEEDED(started);
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services_)))) {
    services_ = nullptr;
    return;
  }
  for (const auto& [hwnd, name] : names) {
    if (SUCCEEDED(services_->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                            PROPID_ACC_NAME, name.c_str()))) {
      annotated_.push_back(hwnd);
    }
  }
}

}  // namespace rflevel_win32
