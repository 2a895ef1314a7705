// The converter window: six entry fields in unit order, each followed by its unit label, on a
// panel that carries the help menu. Typing into one field rewrites the other five through the
// conversion core; the window only reads and writes the fields and shows the boxes.
#ifndef RFLEVEL_WIN32_UNIT1_H_
#define RFLEVEL_WIN32_UNIT1_H_

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "accessible_names.h"
#include "admitting_edit.h"
#include "application.h"
#include "program_icons.h"
#include "rflevel/form/form.h"
#include "rflevel/panel.h"
#include "rflevel/unit.h"
#include "window_font.h"

namespace rflevel_win32 {

// The box styles: OK alone, and for faults the stop icon with it.
inline constexpr UINT kHelpBoxStyle = MB_OK;
inline constexpr UINT kErrorBoxStyle = MB_OK | MB_ICONSTOP;
static_assert(kErrorBoxStyle == 0x10);

// The form's credit text, which the main window makes the application title.
std::wstring CreditText();

// Where a window whose outer size is `outer` goes on a screen whose rectangle is `screen`, by
// the form's placement rule.
POINT PlacementFor(const RECT& screen, SIZE outer);

// The control id of the field of `u`; its label's is one more.
constexpr int ControlId(rflevel::Unit u) { return 101 + 2 * static_cast<int>(rflevel::Index(u)); }
// The command of the help item.
inline constexpr UINT kN1Command = 201;

// Who frames and sizes the main window. Windows frames it itself, and it has the system's
// ordinary resizable frame, held to its pinned size by the window. Under wine an X window manager
// frames it, by the hints wine gives: those hold a fixed size only for a frame that cannot be
// dragged, so there the frame is the fixed one; and such a window manager gives the keyboard
// back, after a box closes, only to a window with a task-bar entry of its own, so there the main
// window has one.
enum class Framing { kWindows, kXWindowManager };
// kXWindowManager under wine, else kWindows.
Framing FramingOfThisSystem();

class TForm1 {
 public:
  // Creates the main window with all its components, owned by the application window; its
  // creation ends with FormCreate. The window is not shown yet.
  explicit TForm1(TApplication& application, Framing framing = FramingOfThisSystem());
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1();

  HWND Handle() const { return hwnd_; }
  // Where the window could not be made (Handle() is null), the system's code of the failure.
  DWORD CreationError() const { return creation_error_; }
  // Shows the window as the start-up request `show` asks and activates it, Edit1 with the
  // focus and its whole text selected.
  void Show(int show);

  // Components, owned by the window.
  HWND Panel1 = nullptr;
  AdmittingEdit Edit1;  // dBμV
  HWND Label1 = nullptr;
  AdmittingEdit Edit2;  // dBmV
  HWND Label2 = nullptr;
  AdmittingEdit Edit3;  // dBm
  HWND Label3 = nullptr;
  AdmittingEdit Edit4;  // dBW
  HWND Label5 = nullptr;
  AdmittingEdit Edit5;  // μV
  HWND Label6 = nullptr;
  AdmittingEdit Edit6;  // mW
  HWND Label7 = nullptr;
  HMENU PopupMenu1 = nullptr;
  const UINT N1 = kN1Command;

  // Runs once all components exist, before the window is shown: places the window on the
  // primary monitor, pins its size and sets the application title.
  void FormCreate(HWND sender);
  // A character typed into field N, before the field applies it; `key` is left unchanged for
  // the field to apply it, or set to 0. A fault leaves as rflevel::ArithmeticFault, for the
  // field's guard to show.
  void Edit1KeyPress(HWND sender, char& key);
  void Edit2KeyPress(HWND sender, char& key);
  void Edit3KeyPress(HWND sender, char& key);
  void Edit4KeyPress(HWND sender, char& key);
  void Edit5KeyPress(HWND sender, char& key);
  void Edit6KeyPress(HWND sender, char& key);
  // Shows the help box and returns once it is closed.
  void N1Click(HWND sender);

  AdmittingEdit& Field(rflevel::Unit u);
  const AdmittingEdit& Field(rflevel::Unit u) const;
  HWND Label(rflevel::Unit u) const;
  // The window's font and its dots per inch.
  HFONT Font() const { return font_.get(); }
  UINT Dpi() const { return dpi_; }
  // The outer size the window is pinned to at its present dpi.
  SIZE PinnedSize() const;

 private:
  // The core's view of the six fields.
  class Fields final : public rflevel::FieldAccess {
   public:
    explicit Fields(const TForm1& form) : form_(form) {}
    std::string FieldText(rflevel::Unit u) const override;
    void SetFieldText(rflevel::Unit u, std::string_view text) override;

   private:
    const TForm1& form_;
  };
  static void RegisterClasses(HINSTANCE instance, HICON icon);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnCreate();
  void OnGetMinMaxInfo(MINMAXINFO& info) const;
  void OnWindowPosChanging(WINDOWPOS& position) const;
  void OnSizing(WPARAM edge, RECT& drag) const;
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnActivate(WPARAM wparam);
  void OnCommand(WPARAM wparam);
  bool OnSysCommand(WPARAM wparam);
  void OnSettingChange(LPARAM lparam);
  void OnPanelContextMenu(HWND target, LPARAM lparam);

  void BuildComponents();
  using KeyPressHandler = void (TForm1::*)(HWND, char&);
  void WireField(AdmittingEdit& field, rflevel::Unit u, KeyPressHandler key_press);
  RECT Scaled(const rflevel::form::Rect& place) const;
  RECT FieldPlace(rflevel::Unit u) const;
  RECT LabelPlace(rflevel::Unit u) const;
  void LayOut();
  void ChooseFont();
  void ShowIcons();
  int Scale(int pixels) const;
  // The typed key of the field whose handler is `handler`.
  void KeyPress(KeyPressHandler handler, char& key);
  bool EditChange(rflevel::Unit u, const std::string& present, const std::string& candidate);
  void MoveFocus(HWND from, bool backward);
  void ShowErrorBox(const std::wstring& text);
  void ShowBox(const std::wstring& text, UINT style);
  void SetStaysOnTop(bool on);
  void NameFieldsForAccessibility();

  TApplication& application_;
  // The window's style and extended style, by its framing.
  DWORD style_;
  DWORD ex_style_;
  HWND hwnd_ = nullptr;
  DWORD creation_error_ = 0;
  UniqueFont font_;
  // The icons the window and its task-bar button show where the window's dpi is not the
  // system's; none where it is, for there the class icons are those of the dpi.
  std::unique_ptr<ProgramIcons> icons_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  // From FormCreate on, the window keeps the outer size of its dpi.
  bool pinned_ = false;
  // The field that had the focus when the window was last deactivated.
  HWND focus_ = nullptr;
  Fields fields_;
  AccessibleNames accessible_names_;
};

// The one main window of the program.
extern TForm1* Form1;

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_UNIT1_H_
