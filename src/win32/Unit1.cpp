#include "Unit1.h"

#include <commctrl.h>

#include <cwchar>
#include <initializer_list>

#include "rflevel/decimal_separator.h"
#include "rflevel/form/fault_report.h"
#include "wide_text.h"
#include "window_font.h"
#include "window_object.h"

namespace rflevel_win32 {

TForm1* Form1 = nullptr;

namespace {

using rflevel::Unit;
namespace form = rflevel::form;

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"TPanel";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_TOPMOST | WS_EX_LAYERED;

bool RunsUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

DWORD FormStyle(Framing framing) {
  return framing == Framing::kWindows ? kFormStyle
                                      : kFormStyle & ~static_cast<DWORD>(WS_THICKFRAME);
}

DWORD FormExStyle(Framing framing) {
  return framing == Framing::kWindows ? kFormExStyle : kFormExStyle | WS_EX_APPWINDOW;
}

// The six fields, top to bottom in unit order: each field's unit, its entry field and its label,
// and the field's key-press handler. Whatever goes by field is looked up here; the places and
// captions are the form's.
struct FieldRow {
  Unit unit;
  AdmittingEdit TForm1::*edit;
  HWND TForm1::*label;
  void (TForm1::*key_press)(HWND, char&);
};
constexpr std::array<FieldRow, rflevel::kUnitCount> kFieldRows = {{
    {Unit::kDbMicrovolt, &TForm1::Edit1, &TForm1::Label1, &TForm1::Edit1KeyPress},
    {Unit::kDbMillivolt, &TForm1::Edit2, &TForm1::Label2, &TForm1::Edit2KeyPress},
    {Unit::kDbm, &TForm1::Edit3, &TForm1::Label3, &TForm1::Edit3KeyPress},
    {Unit::kDbw, &TForm1::Edit4, &TForm1::Label5, &TForm1::Edit4KeyPress},
    {Unit::kMicrovolt, &TForm1::Edit5, &TForm1::Label6, &TForm1::Edit5KeyPress},
    {Unit::kMilliwatt, &TForm1::Edit6, &TForm1::Label7, &TForm1::Edit6KeyPress},
}};

// A unit's row is the one at the unit's index.
static_assert(rflevel::form::InUnitOrder(kFieldRows));

const FieldRow& RowOf(Unit u) { return kFieldRows[rflevel::Index(u)]; }

}  // namespace

Framing FramingOfThisSystem() {
  static const Framing framing = RunsUnderWine() ? Framing::kXWindowManager : Framing::kWindows;
  return framing;
}

std::wstring CreditText() { return WideFromUtf8(form::CreditText()); }

POINT PlacementFor(const RECT& screen, SIZE outer) {
  const form::Point at = form::Placement(
      {screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top}, outer.cx,
      outer.cy);
  return {at.x, at.y};
}

TForm1::TForm1(TApplication& application, Framing framing)
    : application_(application),
      style_(FormStyle(framing)),
      ex_style_(FormExStyle(framing)),
      fields_(*this) {
  RegisterClasses(application_.Instance(), application_.Icon());
  // Made where and as large as it will be shown on the primary monitor, whose dpi is the
  // system's, so that nothing is moved or sized again on the way.
  dpi_ = GetDpiForSystem();
  const SIZE outer = PinnedSize();
  const POINT at = PlacementFor(PrimaryMonitor(), outer);
  CreateWindowExW(ex_style_, kFormClass, WideFromUtf8(form::kMainCaption).c_str(), style_, at.x,
                  at.y, outer.cx, outer.cy, application_.Handle(), nullptr, application_.Instance(),
                  this);
  if (hwnd_ == nullptr) {
    creation_error_ = GetLastError();
  } else {
    SetLayeredWindowAttributes(hwnd_, 0, static_cast<BYTE>(form::kOpacity), LWA_ALPHA);
  }
}

TForm1::~TForm1() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  // The task-bar button outlives the window, but not its icons.
  if (icons_ != nullptr) ProgramIcons::Withdraw(application_.Handle());
  if (PopupMenu1 != nullptr) DestroyMenu(PopupMenu1);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::RegisterClasses(HINSTANCE instance, HICON icon) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = &TForm1::WindowProc;
  form.hInstance = instance;
  form.hIcon = icon;
  form.hIconSm = ProgramIcons::ClassSmallIcon(instance);
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);
  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = &TForm1::PanelProc;
  panel.hIcon = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

void TForm1::Show(int show) {
  const bool maximized = show == SW_SHOWMAXIMIZED;
  ShowWindow(hwnd_, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  application_.Show(show);
  if (AsksToStartMinimized(show)) application_.Minimize();
}

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = WindowObject<TForm1>(hwnd, message, lparam);
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCCREATE) self->hwnd_ = hwnd;
  try {
    return self->HandleMessage(message, wparam, lparam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lparam));
      break;
    case WM_SIZING:
      OnSizing(wparam, *reinterpret_cast<RECT*>(lparam));
      return TRUE;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_ACTIVATE:
      OnActivate(wparam);
      return 0;
    case WM_COMMAND:
      OnCommand(wparam);
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wparam)) return 0;
      break;
    case WM_SETTINGCHANGE:
      OnSettingChange(lparam);
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      // The end of the main window, in whatever way, is the program's normal end.
      if (application_.MainWindow() == hwnd_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK TForm1::PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* form = WindowObject<TForm1>(hwnd, message, lparam);
  switch (message) {
    case WM_CONTEXTMENU:
      if (form != nullptr) form->OnPanelContextMenu(reinterpret_cast<HWND>(wparam), lparam);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

LRESULT TForm1::OnCreate() {
  const UINT dpi = GetDpiForWindow(hwnd_);
  const bool rescaled = dpi != dpi_;
  dpi_ = dpi;
  BuildComponents();
  ChooseFont();
  if (rescaled) {
    LayOut();
    ShowIcons();
  }
  FormCreate(hwnd_);
  return 0;
}

void TForm1::BuildComponents() {
  const HINSTANCE instance = application_.Instance();
  const RECT panel = Scaled(form::kPanelPlace);
  Panel1 = CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, panel.left,
                           panel.top, panel.right - panel.left, panel.bottom - panel.top, hwnd_,
                           nullptr, instance, this);
  for (const FieldRow& row : kFieldRows) {
    const Unit u = row.unit;
    // Each label comes just before its field in the z-order, which makes it the field's name
    // for accessibility clients; the fields' own order gives the focus order.
    const RECT label = LabelPlace(u);
    this->*row.label = CreateWindowExW(
        0, WC_STATICW, WideFromUtf8(rflevel::LabelText(u)).c_str(),
        WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, label.left, label.top,
        label.right - label.left, label.bottom - label.top, Panel1,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(u) + 1)), instance, nullptr);
    const RECT place = FieldPlace(u);
    const HWND field = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_EDITW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, place.left, place.top,
        place.right - place.left, place.bottom - place.top, Panel1,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(u))), instance, nullptr);
    (this->*row.edit).Attach(field);
    WireField(this->*row.edit, u, row.key_press);
  }

  PopupMenu1 = CreatePopupMenu();
  AppendMenuW(PopupMenu1, MF_STRING | MF_ENABLED, N1, WideFromUtf8(form::kHelpItem).c_str());
}

void TForm1::WireField(AdmittingEdit& field, Unit u, KeyPressHandler key_press) {
  field.SetKeyPressHandler(
      [this, key_press](HWND sender, char& key) { (this->*key_press)(sender, key); });
  field.SetEditHandler([this, u](HWND, const std::string& present, const std::string& candidate) {
    return EditChange(u, present, candidate);
  });
  field.SetFaultReport([this](const std::wstring& text) { ShowErrorBox(text); });
  field.SetNavigationHandler([this](HWND sender, bool backward) { MoveFocus(sender, backward); });
  field.SetHelpHandler([this](HWND sender) { N1Click(sender); });
  field.SetAccessibilityHandler([this](HWND) { NameFieldsForAccessibility(); });
}

int TForm1::Scale(int pixels) const {
  return MulDiv(pixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

// Every control takes the window font of the present dpi, chosen by what a field can show.
void TForm1::ChooseFont() {
  UniqueFont chosen = ChooseWindowFont(Edit1.Handle(), dpi_);
  const auto font = reinterpret_cast<WPARAM>(chosen.get());
  for (const FieldRow& row : kFieldRows) {
    // The field measured with last may hold the chosen font already: an edit control's change
    // of font costs a start more than any other step of the choice.
    const HWND field = (this->*row.edit).Handle();
    if (static_cast<WPARAM>(SendMessageW(field, WM_GETFONT, 0, 0)) != font) {
      SendMessageW(field, WM_SETFONT, font, FALSE);
    }
    SendMessageW(this->*row.label, WM_SETFONT, font, FALSE);
  }
  font_ = std::move(chosen);
}

// The title bar and the task-bar button (the application window's) show the icon's images made
// for the window's dpi, rather than those of another dpi scaled. At the system's dpi those are
// the windows' class icons, which cost nothing more at start.
void TForm1::ShowIcons() {
  const HWND windows[] = {hwnd_, application_.Handle()};
  if (dpi_ == GetDpiForSystem()) {
    if (icons_ == nullptr) return;
    for (const HWND window : windows) ProgramIcons::Withdraw(window);
    icons_.reset();
    return;
  }
  auto icons = std::make_unique<ProgramIcons>(application_.Instance(), dpi_);
  for (const HWND window : windows) icons->ShowOn(window);
  // The former images are destroyed once no window shows them.
  icons_ = std::move(icons);
}

// A place of the form at the present dpi: both corners scaled, so that neighbours stay apart.
RECT TForm1::Scaled(const form::Rect& place) const {
  return {Scale(place.left), Scale(place.top), Scale(place.left + place.width),
          Scale(place.top + place.height)};
}

// Where the field and the label of `u` stand in the panel at the present dpi.
RECT TForm1::FieldPlace(Unit u) const { return Scaled(form::FieldPlace(u)); }
RECT TForm1::LabelPlace(Unit u) const { return Scaled(form::LabelPlace(u)); }

// Places every component by the layout at the present dpi, and gives the window its outer size.
void TForm1::LayOut() {
  const SIZE outer = PinnedSize();
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT panel = Scaled(form::kPanelPlace);
  MoveWindow(Panel1, panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top,
             TRUE);
  for (const Unit u : rflevel::kUnits) {
    const RECT field = FieldPlace(u);
    const RECT label = LabelPlace(u);
    MoveWindow(Field(u).Handle(), field.left, field.top, field.right - field.left,
               field.bottom - field.top, TRUE);
    MoveWindow(Label(u), label.left, label.top, label.right - label.left, label.bottom - label.top,
               TRUE);
  }
}

SIZE TForm1::PinnedSize() const {
  RECT r{0, 0, Scale(form::kClientWidth), Scale(form::kClientHeight)};
  AdjustWindowRectExForDpi(&r, style_, FALSE, ex_style_, dpi_);
  return {r.right - r.left, r.bottom - r.top};
}

void TForm1::FormCreate(HWND) {
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  const POINT at = PlacementFor(PrimaryMonitor(), size);
  if (at.x != outer.left || at.y != outer.top) {
    SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  pinned_ = true;
  application_.SetTitle(CreditText());
}

// Minimum and maximum are the pinned size, so that no drag, maximising or request changes it.
void TForm1::OnGetMinMaxInfo(MINMAXINFO& info) const {
  const SIZE pinned = PinnedSize();
  info.ptMinTrackSize = {pinned.cx, pinned.cy};
  info.ptMaxTrackSize = {pinned.cx, pinned.cy};
  info.ptMaxSize = {pinned.cx, pinned.cy};
}

// The limits above bind the user and the system; a request to size the window from anywhere
// else (another program, the window manager of an X server under wine) is held to them here.
void TForm1::OnWindowPosChanging(WINDOWPOS& position) const {
  if (!pinned_ || (position.flags & SWP_NOSIZE) != 0 || IsIconic(hwnd_)) return;
  const SIZE pinned = PinnedSize();
  position.cx = pinned.cx;
  position.cy = pinned.cy;
}

// A drag of the frame shows the window at its pinned size, the edges opposite the dragged ones
// staying where they are.
void TForm1::OnSizing(WPARAM edge, RECT& drag) const {
  const SIZE pinned = PinnedSize();
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) {
    drag.left = drag.right - pinned.cx;
  } else {
    drag.right = drag.left + pinned.cx;
  }
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
    drag.top = drag.bottom - pinned.cy;
  } else {
    drag.bottom = drag.top + pinned.cy;
  }
}

// On a monitor of another dpi the window keeps its layout at the new scale, where the system
// suggests; its size is the pinned size at that dpi.
void TForm1::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The fields at their new size first: the font is chosen by what they can show.
  LayOut();
  ChooseFont();
  ShowIcons();
  const SIZE outer = PinnedSize();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The focus goes back to the field that had it when the window was left, with its caret and
// selection; on the first activation it goes to Edit1 with its whole text selected.
void TForm1::OnActivate(WPARAM wparam) {
  if (LOWORD(wparam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus)) focus_ = focus;
    return;
  }
  if (HIWORD(wparam) != 0) return;  // minimised
  if (focus_ != nullptr && IsWindow(focus_)) {
    SetFocus(focus_);
  } else {
    SetFocus(Edit1.Handle());
    Edit1.SelectAll();
  }
}

void TForm1::OnCommand(WPARAM wparam) {
  if (HIWORD(wparam) == 0 && LOWORD(wparam) == N1) N1Click(hwnd_);
}

// Minimising the main window minimises the program to its task-bar button.
bool TForm1::OnSysCommand(WPARAM wparam) {
  if ((wparam & 0xfff0) != SC_MINIMIZE) return false;
  application_.Minimize();
  return true;
}

// A change of the regional settings takes effect for the next key; the fields keep their texts.
void TForm1::OnSettingChange(LPARAM lparam) {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  if (area != nullptr && std::wcscmp(area, L"intl") == 0) rflevel::LoadDecimalSeparator();
}

// A right click on the panel or on a label (labels let the mouse through to the panel) opens
// the help menu at the pointer.
void TForm1::OnPanelContextMenu(HWND, LPARAM lparam) {
  POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (lparam == -1) GetCursorPos(&at);
  TrackPopupMenu(PopupMenu1, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_,
                 nullptr);
}

// Each handler is its field's, as the table has it.
void TForm1::Edit1KeyPress(HWND, char& key) { KeyPress(&TForm1::Edit1KeyPress, key); }
void TForm1::Edit2KeyPress(HWND, char& key) { KeyPress(&TForm1::Edit2KeyPress, key); }
void TForm1::Edit3KeyPress(HWND, char& key) { KeyPress(&TForm1::Edit3KeyPress, key); }
void TForm1::Edit4KeyPress(HWND, char& key) { KeyPress(&TForm1::Edit4KeyPress, key); }
void TForm1::Edit5KeyPress(HWND, char& key) { KeyPress(&TForm1::Edit5KeyPress, key); }
void TForm1::Edit6KeyPress(HWND, char& key) { KeyPress(&TForm1::Edit6KeyPress, key); }

void TForm1::N1Click(HWND) { ShowBox(WideFromUtf8(form::kHelpText), kHelpBoxStyle); }

AdmittingEdit& TForm1::Field(Unit u) { return this->*RowOf(u).edit; }

const AdmittingEdit& TForm1::Field(Unit u) const { return this->*RowOf(u).edit; }

HWND TForm1::Label(Unit u) const { return this->*RowOf(u).label; }

void TForm1::KeyPress(KeyPressHandler handler, char& key) {
  for (const FieldRow& row : kFieldRows) {
    if (row.key_press != handler) continue;
    if (!form::Applies(rflevel::TypeKey(fields_, row.unit, key, Field(row.unit).Selection()))) {
      key = rflevel::kRefusedKey;
    }
    return;
  }
}

bool TForm1::EditChange(Unit u, const std::string& present, const std::string& candidate) {
  return form::Applies(rflevel::EditField(fields_, u, present, candidate));
}

std::string TForm1::Fields::FieldText(Unit u) const { return form_.Field(u).FieldBytes(); }

void TForm1::Fields::SetFieldText(Unit u, std::string_view text) {
  const_cast<TForm1&>(form_).Field(u).SetFieldBytes(text);
}

// Tab and Shift+Tab cycle through the six fields; a field so entered has its whole text selected.
void TForm1::MoveFocus(HWND from, bool backward) {
  for (std::size_t i = 0; i < rflevel::kUnitCount; ++i) {
    if (Field(rflevel::kUnits[i]).Handle() != from) continue;
    const std::size_t next = (i + (backward ? rflevel::kUnitCount - 1 : 1)) % rflevel::kUnitCount;
    AdmittingEdit& field = Field(rflevel::kUnits[next]);
    SetFocus(field.Handle());
    field.SelectAll();
    return;
  }
}

void TForm1::ShowErrorBox(const std::wstring& text) {
  // A window that holds the mouse capture lets it go before the box takes the input.
  if (const HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  ShowBox(text, kErrorBoxStyle);
}

// Both boxes: meanwhile the main window gives up staying on top, so that the box is above it;
// afterwards the focus is back in the field that had it, with its caret and selection.
void TForm1::ShowBox(const std::wstring& text, UINT style) {
  SetStaysOnTop(false);
  // Wine keeps a window on top that lies just above its owner in the z-order; there the box
  // is put on top as well, so that it is still above the window.
  const bool stays = (GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  application_.ShowMessageBox(text, application_.Title(), style, stays);
  SetStaysOnTop(true);
}

void TForm1::NameFieldsForAccessibility() {
  std::vector<std::pair<HWND, std::wstring>> names;
  for (const Unit u : rflevel::kUnits) {
    names.emplace_back(Field(u).Handle(), WideFromUtf8(rflevel::UnitName(u)));
  }
  accessible_names_.Annotate(names);
}

void TForm1::SetStaysOnTop(bool on) {
  SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace rflevel_win32
