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
#include "rflevel/panel.h"
#include "rflevel/unit.h"

namespace rflevel_win32 {

// The window's caption, the help box's text, and the client size that the panel fills, in
// pixels at 96 dpi.
inline constexpr wchar_t kMainCaption[] = L"功率电平转换软件";
inline constexpr wchar_t kHelpText[] = L"50欧阻抗设备的信号功率简易计算软件!";
inline constexpr int kClientWidth = 185;
inline constexpr int kClientHeight = 148;
// Constant opacity of the whole window, out of 255.
inline constexpr BYTE kOpacity = 220;
// The window font where it is installed, and its character height in pixels at 96 dpi.
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
inline constexpr int kFontPixelHeight = 11;
// The widest text the display writes: a field must show it whole.
inline constexpr wchar_t kWidestDisplayText[] = L"-1.23456789012345E-4932";
// The box styles: OK alone, and for faults the stop icon with it.
inline constexpr UINT kHelpBoxStyle = MB_OK;
inline constexpr UINT kErrorBoxStyle = MB_OK | MB_ICONSTOP;
static_assert(kErrorBoxStyle == 0x10);

// The fixed credit text that the main window makes the application title.
std::wstring CreditText();

// Where a window whose outer size is `outer` goes on a screen whose rectangle is `screen`:
// centred across, its top a third of the way down the free height. Both divisions truncate
// toward zero, for a window larger than the screen too.
POINT PlacementFor(const RECT& screen, SIZE outer);

// One row of the layout, top to bottom: a field, and the label that follows it. At 96 dpi the
// fields stand kFieldPitch apart; each label starts 8 pixels right of its field and 3 lower.
struct LayoutRow {
  const wchar_t* field_name;
  const wchar_t* label_name;
  int control_id;  // the field's; its label's is one more
  int label_width;
};
inline constexpr int kFieldLeft = 2;
inline constexpr int kFieldTop = 2;
inline constexpr int kFieldPitch = 24;
inline constexpr int kFieldWidth = 130;
inline constexpr int kFieldHeight = 21;
inline constexpr int kLabelLeft = 140;
inline constexpr int kLabelDrop = 3;
inline constexpr int kLabelHeight = 13;
inline constexpr std::array<LayoutRow, rflevel::kUnitCount> kLayout = {{
    {L"Edit1", L"Label1", 101, 35},
    {L"Edit2", L"Label2", 103, 37},
    {L"Edit3", L"Label3", 105, 30},
    {L"Edit4", L"Label5", 107, 33},
    {L"Edit5", L"Label6", 109, 22},
    {L"Edit6", L"Label7", 111, 28},
}};
// The command of the help item.
inline constexpr UINT kN1Command = 201;

class TForm1 {
 public:
  // Creates the main window with all its components, owned by the application window; its
  // creation ends with FormCreate. The window is not shown yet.
  explicit TForm1(TApplication& application);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1();

  HWND Handle() const { return hwnd_; }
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
  struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
  };
  using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

  static void RegisterClasses(HINSTANCE instance, HICON icon);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnCreate();
  void OnGetMinMaxInfo(MINMAXINFO& info) const;
  void OnWindowPosChanging(WINDOWPOS& position) const;
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnActivate(WPARAM wparam);
  void OnCommand(WPARAM wparam);
  bool OnSysCommand(WPARAM wparam);
  void OnSettingChange(LPARAM lparam);
  void OnPanelContextMenu(HWND target, LPARAM lparam);

  void BuildComponents();
  void WireField(AdmittingEdit& field, rflevel::Unit u, void (TForm1::*key_press)(HWND, char&));
  RECT FieldPlace(std::size_t row) const;
  RECT LabelPlace(std::size_t row) const;
  void LayOut();
  void ChooseFont();
  void ShowIcons();
  int Scale(int pixels) const;
  void KeyPress(rflevel::Unit u, char& key);
  bool EditChange(rflevel::Unit u, const std::string& present, const std::string& candidate);
  void MoveFocus(HWND from, bool backward);
  void ShowErrorBox(const std::wstring& text);
  void ShowBox(const std::wstring& text, UINT style);
  void SetStaysOnTop(bool on);
  void NameFieldsForAccessibility();

  TApplication& application_;
  HWND hwnd_ = nullptr;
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
