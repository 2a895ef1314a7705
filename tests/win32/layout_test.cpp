// The main window as built: its components by kind, parent, geometry and text; its caption,
// owner, pinned size, placement, stay-on-top state, opacity, colours, font and icons; its
// scaling for another dpi; focus and selection; the fields' accessible names; the start-up
// requests; and the end of the program.
#include <windows.h>
// The headers that need <windows.h> first:
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <ostream>
#include <vector>

#include "program.h"
#include "rflevel/form/form.h"
#include "rflevel/form/window_font.h"
#include "wide_text.h"
#include "window_test_support.h"

// Outer sizes compared and shown whole.
bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
// GoogleTest finds this printer, and the equality above, by argument-dependent lookup. SIZE is a
// global type, so both have to stand outside the unnamed namespace below; inside it, a failed
// comparison would not print as 193x182.
void PrintTo(const SIZE& size, std::ostream* out) { *out << size.cx << "x" << size.cy; }

using rflevel::Unit;
using namespace win32_test;

namespace {

// A window's rectangle in its parent's client area.
RECT PlaceInParent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // A RECT is laid out as two POINTs, so the count of 2 converts both corners in one call from
  // screen coordinates to the parent's client coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The size with the frame and caption, unlike ClientSize, taken from the screen rectangle.
SIZE OuterSize(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

SIZE ClientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  // GetClientRect gives left and top as zero, so right and bottom already are the width and
  // height.
  return {r.right, r.bottom};
}

// The width of the widest display text in `font`, and the width a field gives its text.
int WidestTextWidth(HWND field, HFONT font) {
  const HDC dc = GetDC(field);
  // A device context from GetDC starts with the system font. Without this selection the
  // measurement would be of the wrong face; the old font goes back in before the context is
  // released.
  const HGDIOBJ old = SelectObject(dc, font);
  int widest = 0;
  for (const std::string& text : rflevel::form::WidestDisplayTextsOfEverySeparator('.')) {
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    widest = std::max(widest, static_cast<int>(extent.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  return widest;
}

int FieldTextWidth(HWND field) {
  // The left margin comes back in the low word and the right one in the high word. Both are taken
  // off the client width, because text is not drawn there.
  const auto margins = static_cast<DWORD>(SendMessageW(field, EM_GETMARGINS, 0, 0));
  return ClientSize(field).cx - LOWORD(margins) - HIWORD(margins);
}

bool IsTrueType(HFONT font) {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  // The metrics describe the face that GDI really picked for the font, so a substitute is seen for
  // what it is. FaceOf below reads the name the font was created with instead.
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

std::wstring FaceOf(HFONT font) {
  LOGFONTW logical{};
  GetObjectW(font, sizeof logical, &logical);
  return logical.lfFaceName;
}

// Whether MS Sans Serif is installed; with `bitmap`, whether it is as a bitmap face, as on
// Windows.
bool HasSansSerif(bool bitmap) {
  // The lambda below has to convert to a plain function pointer and so can capture nothing. The
  // question and the answer travel in this struct through the LPARAM.
  struct Search {
    bool bitmap = false;
    bool found = false;
  } search{bitmap, false};
  const HDC screen = GetDC(nullptr);
  LOGFONTW query{};
  // With a face name given, DEFAULT_CHARSET lists that face in every character set instead of
  // limiting the search to one.
  query.lfCharSet = DEFAULT_CHARSET;
  wcscpy(query.lfFaceName, L"MS Sans Serif");
  EnumFontFamiliesExW(
      screen, &query,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM found) -> int {
        auto& s = *reinterpret_cast<Search*>(found);
        // Without `bitmap` the first face listed settles the matter. With it, TrueType entries are
        // passed over until one of another type turns up. Returning 0 ends the enumeration, 1 goes
        // on to the next entry; if nothing is listed, `found` stays false.
        s.found = !s.bitmap || (type & TRUETYPE_FONTTYPE) == 0;
        return s.found ? 0 : 1;
      },
      reinterpret_cast<LPARAM>(&search), 0);
  ReleaseDC(nullptr, screen);
  return search.found;
}

// The pixel size of an icon's image.
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  // A missing icon, or one the system can't describe, counts as 0 by 0, which matches no expected
  // size.
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {0, 0};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  // An icon without a colour bitmap keeps its two masks stacked in one bitmap of double height: a
  // mask of 32 by 64 belongs to an icon of 32 by 32.
  const SIZE size{bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
  // GetIconInfo makes new bitmaps for the caller, so they are deleted here; the icon itself is
  // left alone.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return size;
}

// The icon a window shows: its own where it was given one, else its class's.
HICON ShownIcon(HWND hwnd, WPARAM kind) {
  // WM_GETICON answers zero for a window without an icon of its own, and the class is asked only
  // then.
  if (const LRESULT own = SendMessageW(hwnd, WM_GETICON, kind, 0)) {
    return reinterpret_cast<HICON>(own);
  }
  return reinterpret_cast<HICON>(
      GetClassLongPtrW(hwnd, kind == ICON_SMALL ? GCLP_HICONSM : GCLP_HICON));
}

// An icon's colour image, 32 bits a pixel, and its mask.
std::vector<DWORD> IconPixels(HICON icon) {
  std::vector<DWORD> pixels;
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return pixels;
  const HDC screen = GetDC(nullptr);
  // The colour image goes first and the mask after it, in one vector, so two icons compare equal
  // only if both parts do.
  for (const HBITMAP image : {info.hbmColor, info.hbmMask}) {
    if (image == nullptr) continue;
    BITMAP bitmap{};
    GetObjectW(image, sizeof bitmap, &bitmap);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    // A negative height asks for the rows from the top down.
    format.bmiHeader.biHeight = -bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel a row needs no padding, so width times height DWORDs hold the whole
    // bitmap. The monochrome mask is widened to the same format by GetDIBits.
    std::vector<DWORD> part(static_cast<std::size_t>(bitmap.bmWidth) *
                            static_cast<std::size_t>(bitmap.bmHeight));
    GetDIBits(screen, image, 0, static_cast<UINT>(bitmap.bmHeight), part.data(), &format,
              DIB_RGB_COLORS);
    pixels.insert(pixels.end(), part.begin(), part.end());
    DeleteObject(image);
  }
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The image of that size of the program's icon, which the test program carries too.
std::vector<DWORD> ProgramImagePixels(SIZE size) {
  const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                  IMAGE_ICON, size.cx, size.cy, LR_DEFAULTCOLOR));
  std::vector<DWORD> pixels = IconPixels(icon);
  // The icon was loaded without LR_SHARED and therefore belongs to this function. If loading
  // failed, IconPixels has already turned the null handle into an empty vector.
  if (icon != nullptr) DestroyIcon(icon);
  return pixels;
}

class LayoutTest : public MainWindowTest {};

TEST_F(LayoutTest, EachComponentHasTheKindParentGeometryAndTextOfTheLayout) {
  struct Row {
    const char* name;
    HWND window;
    const wchar_t* kind;
    HWND parent;
    RECT place;
    const wchar_t* text;
  };
  // Names and places as the form describes them (its own tests pin them to the pixel), at 96 dpi.
  const auto corners = [](const rflevel::form::Rect& r) {
    // Turns a left, top, width and height into edges, which is how PlaceInParent reports a window.
    // A place at 2, 122 of 130 by 21 becomes right 132 and bottom 143.
    return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
  };
  // Indexed below by rflevel::Index, so the entries must stand in the order of the units. The
  // numbers of fields and labels part after the third: Edit4 goes with Label5, and so on to Edit6
  // with Label7.
  const struct {
    HWND edit;
    HWND label;
    const wchar_t* caption;
  } components[] = {
      {form_->Edit1.Handle(), form_->Label1, L"dB\u03bcV   "},
      {form_->Edit2.Handle(), form_->Label2, L"dBmV   "},
      {form_->Edit3.Handle(), form_->Label3, L"dBm   "},
      {form_->Edit4.Handle(), form_->Label5, L"dBW   "},
      {form_->Edit5.Handle(), form_->Label6, L"\u03bcV   "},
      {form_->Edit6.Handle(), form_->Label7, L"mW   "},
  };
  std::vector<Row> rows = {{"Panel1", form_->Panel1, L"TPanel", form_->Handle(),
                            corners(rflevel::form::kPanelPlace), L""}};
  for (const Unit u : rflevel::kUnits) {
    const auto& c = components[rflevel::Index(u)];
    const rflevel::form::Row& row = rflevel::form::RowOf(u);
    rows.push_back({row.edit_name, c.edit, L"Edit", form_->Panel1,
                    corners(rflevel::form::FieldPlace(u)), L""});
    rows.push_back({row.label_name, c.label, L"Static", form_->Panel1,
                    corners(rflevel::form::LabelPlace(u)), c.caption});
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // An ASSERT, since the checks that follow mean nothing on a null window.
    ASSERT_NE(row.window, nullptr);
    EXPECT_EQ(ClassOf(row.window), row.kind);
    EXPECT_EQ(GetParent(row.window), row.parent);
    const RECT place = PlaceInParent(row.window);
    EXPECT_EQ(place.left, row.place.left);
    EXPECT_EQ(place.top, row.place.top);
    EXPECT_EQ(place.right, row.place.right);
    EXPECT_EQ(place.bottom, row.place.bottom);
    EXPECT_EQ(TextOf(row.window), row.text);
    EXPECT_TRUE(IsWindowVisible(row.window));
    const LONG style = GetWindowLongW(row.window, GWL_STYLE);
    if (ClassOf(row.window) == L"Edit") {
      EXPECT_NE(GetWindowLongW(row.window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
      // None of the styles that would refuse, hide or change typed characters may be set on a
      // field.
      EXPECT_EQ(style & (ES_READONLY | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE | ES_NUMBER), 0);
      EXPECT_NE(style & WS_TABSTOP, 0);
      // The limit has to be as large as a single-line edit control allows, so that the control
      // itself does not cut an entry short.
      EXPECT_GE(SendMessageW(row.window, EM_GETLIMITTEXT, 0, 0), 0x7ffffffe);
    } else if (ClassOf(row.window) == L"Static") {
      // The low bits of a static control's style hold one type number, not separate flags, so they
      // are masked out and compared as a whole.
      EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
      // Without SS_NOPREFIX a static control takes an ampersand in its text as the mark of a
      // shortcut key and does not show it.
      EXPECT_NE(style & SS_NOPREFIX, 0);
      EXPECT_EQ(style & WS_TABSTOP, 0);
    }
  }
}

TEST_F(LayoutTest, TheCaptionIsExactlyTheProgramsCaptionAndTheTitleTheCreditText) {
  EXPECT_EQ(TextOf(form_->Handle()), L"功率电平转换软件");
  EXPECT_EQ(rflevel_win32::Application->Title(), rflevel_win32::CreditText());
  EXPECT_EQ(rflevel_win32::CreditText(), L"rflevel 1.0");
}

TEST_F(LayoutTest, TheApplicationWindowCarriesTheTitleAndOwnsTheMainWindow) {
  const HWND app = rflevel_win32::Application->Handle();
  // An owned window gets no task-bar button by itself. The button belongs to the application
  // window, which for that must be visible and not a tool window, as the next checks require; its
  // zero size keeps it from being seen on the desktop.
  EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), app);
  EXPECT_TRUE(IsWindowVisible(app));
  EXPECT_EQ(GetWindowLongW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(OuterSize(app).cx, 0);
  EXPECT_EQ(OuterSize(app).cy, 0);
}

// Both framings: Windows' resizable frame, which ships, and the fixed one that an X window
// manager under wine is given.
constexpr struct {
  const char* name;
  rflevel_win32::Framing framing;
} kFramings[] = {{"framed by Windows", rflevel_win32::Framing::kWindows},
                 {"framed by an X window manager", rflevel_win32::Framing::kXWindowManager}};

TEST_F(LayoutTest, TheClientAreaIsPinnedAt185By148AgainstEveryRequestToSizeIt) {
  for (const auto& f : kFramings) {
    SCOPED_TRACE(f.name);
    // The fixture's window is destroyed, and the messages left over are handled, before one with
    // the other framing takes its place.
    form_.reset();
    Pump();
    form_ = ShowMainWindow(SW_SHOWNORMAL, f.framing);
    const HWND hwnd = form_->Handle();
    EXPECT_EQ(ClientSize(hwnd).cx, 185);
    EXPECT_EQ(ClientSize(hwnd).cy, 148);
    // The expected outer size is worked out from the client size and the window's actual styles.
    // The two framings may differ in border width, so no outer size is written down as a constant.
    RECT outer{0, 0, 185, 148};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), 96);
    const SIZE pinned = OuterSize(hwnd);
    EXPECT_EQ(pinned.cx, outer.right - outer.left);
    EXPECT_EQ(pinned.cy, outer.bottom - outer.top);
    MINMAXINFO limits{};
    // Sent by hand with an empty structure, so the figures checked are those the window writes.
    // Equal minimum and maximum track sizes leave no room to resize, and a maximised size equal to
    // both keeps maximising from enlarging it.
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, pinned.cx);
    EXPECT_EQ(limits.ptMaxTrackSize.x, pinned.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, pinned.cy);
    EXPECT_EQ(limits.ptMaxTrackSize.y, pinned.cy);
    EXPECT_EQ(limits.ptMaxSize.x, pinned.cx);
    EXPECT_EQ(limits.ptMaxSize.y, pinned.cy);

    // SetWindowPos asks directly, without the sizing loop, so this is a separate way to the
    // window's size from the drags below.
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(OuterSize(hwnd), pinned) << "a program's request";

    // A drag of each edge and corner, 60 pixels outwards, as the system's sizing loop asks:
    // WM_SIZING with the dragged rectangle, then the window moved to what it left of it.
    RECT at{};
    // The starting rectangle. Each drag begins from it, and the window is moved back to it after
    // each one.
    GetWindowRect(hwnd, &at);
    for (const int edge : {WMSZ_LEFT, WMSZ_RIGHT, WMSZ_TOP, WMSZ_TOPLEFT, WMSZ_TOPRIGHT,
                           WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT}) {
      SCOPED_TRACE(edge);
      const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
      const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
      // A plain top or bottom edge changes only the height and a plain left or right edge only the
      // width; a corner changes both.
      const bool across = edge != WMSZ_TOP && edge != WMSZ_BOTTOM;
      const bool down = edge != WMSZ_LEFT && edge != WMSZ_RIGHT;
      RECT drag = at;
      // Outwards means a smaller coordinate for the left and top edges and a larger one for the
      // right and bottom. From a start of 100 to 293 across, a drag of the left edge asks for 40
      // to 293, and the window must bring that back to 100 to 293.
      if (across) (left ? drag.left : drag.right) += left ? -60 : 60;
      if (down) (top ? drag.top : drag.bottom) += top ? -60 : 60;
      SendMessageW(hwnd, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&drag));
      EXPECT_EQ(drag.right - drag.left, pinned.cx);
      EXPECT_EQ(drag.bottom - drag.top, pinned.cy);
      // The edges opposite the dragged ones stay.
      EXPECT_EQ(left ? drag.right : drag.left, left ? at.right : at.left);
      // Holding the opposite edge still means that the size is corrected on the dragged side.
      // Corrected on the other side, the window would keep its size but creep along with the
      // mouse.
      EXPECT_EQ(top ? drag.bottom : drag.top, top ? at.bottom : at.top);
      SetWindowPos(hwnd, nullptr, drag.left, drag.top, drag.right - drag.left,
                   drag.bottom - drag.top, SWP_NOZORDER | SWP_NOACTIVATE);
      EXPECT_EQ(OuterSize(hwnd), pinned);
      SetWindowPos(hwnd, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(OuterSize(hwnd), pinned) << "the maximise button";
    // Back to normal first, so that the next request to maximise starts from a restored window and
    // not from a maximised one.
    ShowWindow(hwnd, SW_RESTORE);
    ShowWindow(hwnd, SW_MAXIMIZE);
    EXPECT_EQ(OuterSize(hwnd), pinned) << "a request to maximise";
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_EQ(OuterSize(hwnd), pinned) << "restored";
  }
}

TEST_F(LayoutTest, TheWindowIsCentredAcrossAndAThirdOfTheWayDownThePrimaryMonitor) {
  RECT r{};
  GetWindowRect(form_->Handle(), &r);
  // This checks that the shown window really stands where PlacementFor puts it on the primary
  // monitor. The arithmetic itself is pinned by the next test.
  const POINT expected = rflevel_win32::PlacementFor(PrimaryMonitor(), OuterSize(form_->Handle()));
  EXPECT_EQ(r.left, expected.x);
  EXPECT_EQ(r.top, expected.y);
}

TEST_F(LayoutTest, ThePlacementDividesTruncatingTowardZero) {
  // Worked for a window of 193 by 182. On 1024 x 768, (1024 - 193) / 2 = 415 and (768 - 182) / 3 =
  // 195. On 160 x 120, -33 / 2 gives -16 and -62 / 3 gives -20, where rounding down would give -17
  // and -21. A screen that begins at 1920 adds its own origin: 1920 + 415 = 2335.
  const struct {
    const char* name;
    RECT screen;
    POINT expected;
  } cases[] = {{"1024 x 768", {0, 0, 1024, 768}, {415, 195}},
               {"1280 x 1024", {0, 0, 1280, 1024}, {543, 280}},
               {"1920 x 1080", {0, 0, 1920, 1080}, {863, 299}},
               {"smaller than the window", {0, 0, 160, 120}, {-16, -20}},
               {"primary screen right of another", {1920, 0, 2944, 768}, {2335, 195}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT at = rflevel_win32::PlacementFor(c.screen, {193, 182});
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

TEST_F(LayoutTest, TheWindowStaysOnTopAndIsTranslucent) {
  const LONG ex_style = GetWindowLongW(form_->Handle(), GWL_EXSTYLE);
  EXPECT_NE(ex_style & WS_EX_TOPMOST, 0);
  EXPECT_NE(ex_style & WS_EX_LAYERED, 0);
  BYTE alpha = 0;
  DWORD flags = 0;
  // The call fails for a layered window whose attributes were not set through
  // SetLayeredWindowAttributes, so success is required before the values are read.
  ASSERT_TRUE(GetLayeredWindowAttributes(form_->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 220);
  // Alpha alone, with no colour key: the whole window is evenly translucent and no colour in it is
  // cut out.
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
}

TEST_F(LayoutTest, TheFrameIsTheOrdinaryOneWithoutMenuOrScrollBars) {
  for (const auto& f : kFramings) {
    SCOPED_TRACE(f.name);
    form_.reset();
    Pump();
    form_ = ShowMainWindow(SW_SHOWNORMAL, f.framing);
    const LONG style = GetWindowLongW(form_->Handle(), GWL_STYLE);
    const LONG ex_style = GetWindowLongW(form_->Handle(), GWL_EXSTYLE);
    for (const LONG part : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
      // Compared with the whole part, not with zero, because WS_CAPTION is made of two bits and
      // one of them alone is not a caption.
      EXPECT_EQ(style & part, part);
    }
    // An X window manager keeps the size only of a frame that cannot be dragged, and gives
    // the keyboard back after a box only to a window with a task-bar entry of its own.
    const bool windows = f.framing == rflevel_win32::Framing::kWindows;
    EXPECT_EQ((style & WS_THICKFRAME) != 0, windows);
    EXPECT_EQ((ex_style & WS_EX_APPWINDOW) != 0, !windows);
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0);
    EXPECT_EQ(GetMenu(form_->Handle()), nullptr);
  }
  // Wine puts the window under an X window manager.
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  // Wine's ntdll exports wine_get_version and that of Windows does not, so the test finds out by
  // itself which framing to expect.
  EXPECT_EQ(rflevel_win32::FramingOfThisSystem() == rflevel_win32::Framing::kXWindowManager, wine);
}

TEST_F(LayoutTest, TheWindowAndThePanelShowTheButtonFace) {
  for (const HWND hwnd : {form_->Handle(), form_->Panel1}) {
    // A window class may name a system colour in place of a brush, as the colour's index plus one,
    // since zero stands for no background brush.
    EXPECT_EQ(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  }
  EXPECT_EQ(GetWindowLongW(form_->Panel1, GWL_EXSTYLE) &
                (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE),
            0);
  EXPECT_EQ(GetWindowLongW(form_->Panel1, GWL_STYLE) & (WS_BORDER | WS_TABSTOP), 0);
}

TEST_F(LayoutTest, EveryControlTakesTheWindowFontInWhichTheWidestDisplayTextFitsAField) {
  LOGFONTW font{};
  ASSERT_NE(GetObjectW(form_->Font(), sizeof font, &font), 0);
  // Where the program's own face is installed and fits, it is the window font.
  const bool installed = HasSansSerif(false);
  // A negative lfHeight gives the height of the characters in pixels, without the internal
  // leading, hence the change of sign for printing.
  std::printf("window font: %ls, %ld pixels; MS Sans Serif %s\n", font.lfFaceName, -font.lfHeight,
              installed ? "installed" : "not installed");
  if (installed && std::wcscmp(font.lfFaceName, L"MS Sans Serif") != 0) {
    ADD_FAILURE() << "MS Sans Serif is installed but another face was chosen";
  }
  // The prefix of the tests has a face that fits at the program's own height.
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  for (const Unit u : rflevel::kUnits) {
    SCOPED_TRACE(rflevel::UnitName(u));
    const HWND field = form_->Field(u).Handle();
    // The handles are compared, not the descriptions: fields and labels must use the very font
    // object that the form holds, not a copy that looks the same.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)), form_->Font());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form_->Label(u), WM_GETFONT, 0, 0)),
              form_->Font());
    EXPECT_LE(WidestTextWidth(field, form_->Font()), FieldTextWidth(field));
  }
}

TEST_F(LayoutTest, TheWidestDisplayTextStandsWholeInAField) {
  form_->Edit5.SetFieldBytes("-1.23456789012345E-4932");
  const HWND field = form_->Edit5.Handle();
  // The last character is inside the field's client area: nothing is scrolled away or cut.
  const LRESULT first = SendMessageW(field, EM_POSFROMCHAR, 0, 0);
  // The text has 23 characters, so index 22 is the last one. The message gives where that
  // character begins, packed as two signed 16-bit values; a character scrolled off to the left has
  // a negative x, which the cast to short keeps.
  const LRESULT last = SendMessageW(field, EM_POSFROMCHAR, 22, 0);
  EXPECT_GE(static_cast<short>(LOWORD(first)), 0);
  EXPECT_LT(static_cast<short>(LOWORD(last)), ClientSize(field).cx);
}

TEST_F(LayoutTest, AnotherDpiScalesTheLayoutAndThePinnedSize) {
  const HWND hwnd = form_->Handle();
  // Stands in for the rectangle the system proposes with the message, here simply twice the old
  // outer size. The frame need not grow by exactly that, so the result is checked against a size
  // calculated for 192 dpi.
  RECT suggested{100, 100, 100 + 2 * OuterSize(hwnd).cx, 100 + 2 * OuterSize(hwnd).cy};

  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(form_->Dpi(), 192u);
  // Twice the client area of 96 dpi: 2 x 185 = 370 and 2 x 148 = 296.
  RECT outer{0, 0, 370, 296};
  AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), 192);
  EXPECT_EQ(OuterSize(hwnd).cx, outer.right - outer.left);
  EXPECT_EQ(OuterSize(hwnd).cy, outer.bottom - outer.top);
  const RECT edit6 = PlaceInParent(form_->Edit6.Handle());
  EXPECT_EQ(edit6.left, 4);
  EXPECT_EQ(edit6.top, 244);
  EXPECT_EQ(edit6.right - edit6.left, 260);
  EXPECT_EQ(edit6.bottom - edit6.top, 42);
  const RECT label7 = PlaceInParent(form_->Label7);
  EXPECT_EQ(label7.left, 280);
  EXPECT_EQ(label7.top, 250);
  LOGFONTW font{};
  GetObjectW(form_->Font(), sizeof font, &font);
  // Twice the -11 of 96 dpi. The handle check that follows shows that the fields were given the
  // new font and don't keep the earlier one.
  EXPECT_EQ(font.lfHeight, -22);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form_->Edit1.Handle(), WM_GETFONT, 0, 0)),
            form_->Font());
  EXPECT_LE(WidestTextWidth(form_->Edit6.Handle(), form_->Font()),
            FieldTextWidth(form_->Edit6.Handle()));
}

TEST_F(LayoutTest, AtAnotherDpiTheWindowFontIsATrueTypeFaceEvenWhereTheBitmapFaceIsInstalled) {
#ifdef RFLEVEL_BITMAP_SANS_SERIF_FILE
  // The bitmap face, for this program alone, where the system lacks it.
  const bool added = !HasSansSerif(true) &&
                     AddFontResourceExW(RFLEVEL_BITMAP_SANS_SERIF_FILE, FR_PRIVATE, nullptr) > 0;
#else
  const bool added = false;
#endif
  if (!HasSansSerif(true)) GTEST_SKIP() << "no bitmap MS Sans Serif to be had";
  // Made anew after the face was added, so that the choice of font is made with the bitmap face
  // present.
  form_ = ShowMainWindow();
  RECT suggested{100, 100, 500, 400};

  for (const UINT dpi : {120u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));

    std::printf("window font at %u dpi: %ls\n", dpi, FaceOf(form_->Font()).c_str());
    // A bitmap face comes in a few fixed pixel sizes, whereas a TrueType face can be drawn at the
    // height each dpi calls for.
    EXPECT_TRUE(IsTrueType(form_->Font()));
    for (const Unit u : rflevel::kUnits) {
      const HWND field = form_->Field(u).Handle();
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)), form_->Font());
      EXPECT_LE(WidestTextWidth(field, form_->Font()), FieldTextWidth(field));
    }
  }

  // The window goes before the face is taken away, so it is not left showing a font whose file has
  // been removed.
  form_.reset();
#ifdef RFLEVEL_BITMAP_SANS_SERIF_FILE
  if (added) RemoveFontResourceExW(RFLEVEL_BITMAP_SANS_SERIF_FILE, FR_PRIVATE, nullptr);
#endif
}

TEST_F(LayoutTest, TheTitleBarAndTheTaskBarButtonShowTheIconsOwnImagesForTheDpiInForce) {
  const struct {
    const char* name;
    HWND hwnd;
  } windows[] = {{"title bar", form_->Handle()},
                 {"task-bar button", rflevel_win32::Application->Handle()}};
  RECT suggested{100, 100, 500, 400};
  // The system's dpi, two others, and back.
  for (const UINT dpi : {96u, 144u, 192u, 96u}) {
    SCOPED_TRACE(dpi);
    // No message is sent for the dpi already in force. The first pass can thus check the icons the
    // windows were created with, and the last one those set on the way back from 192.
    if (dpi != form_->Dpi()) {
      SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    }
    const SIZE small{GetSystemMetricsForDpi(SM_CXSMICON, dpi),
                     GetSystemMetricsForDpi(SM_CYSMICON, dpi)};
    const SIZE large{GetSystemMetricsForDpi(SM_CXICON, dpi),
                     GetSystemMetricsForDpi(SM_CYICON, dpi)};
    const std::vector<DWORD> small_image = ProgramImagePixels(small);
    const std::vector<DWORD> large_image = ProgramImagePixels(large);
    // IconPixels gives an empty vector on failure too, so without this check an icon that could
    // not be read would compare equal to an image that could not be loaded.
    ASSERT_FALSE(small_image.empty());
    for (const auto& w : windows) {
      SCOPED_TRACE(w.name);
      const HICON shown_small = ShownIcon(w.hwnd, ICON_SMALL);
      const HICON shown_large = ShownIcon(w.hwnd, ICON_BIG);

      EXPECT_EQ(IconSize(shown_small).cx, small.cx);
      EXPECT_EQ(IconSize(shown_small).cy, small.cy);
      EXPECT_EQ(IconSize(shown_large).cx, large.cx);
      EXPECT_EQ(IconSize(shown_large).cy, large.cy);
      // The icon's image of that size, not another one scaled to it.
      EXPECT_TRUE(IconPixels(shown_small) == small_image);
      // Compared inside EXPECT_TRUE, so that a failure does not print the contents of two pixel
      // vectors.
      EXPECT_TRUE(IconPixels(shown_large) == large_image);
    }
  }
  EXPECT_EQ(GetSystemMetricsForDpi(SM_CXSMICON, 96), 16);
  EXPECT_EQ(GetSystemMetricsForDpi(SM_CXICON, 96), 32);
}

TEST_F(LayoutTest, ClosingTheMainWindowGivesTheTaskBarButtonBackItsClassIcons) {
  const HWND app = rflevel_win32::Application->Handle();
  RECT suggested{100, 100, 500, 400};
  SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  // The task-bar window must first have an icon of its own, or the zeros after closing would prove
  // nothing.
  ASSERT_NE(SendMessageW(app, WM_GETICON, ICON_SMALL, 0), 0);

  form_.reset();

  // Zero means that the window has no icon of its own any more, and its class icons show again, as
  // in ShownIcon.
  EXPECT_EQ(SendMessageW(app, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessageW(app, WM_GETICON, ICON_BIG, 0), 0);
}

// --- focus and selection ---

TEST_F(LayoutTest, Edit1HasTheFocusOnceTheWindowIsShownAndATypedDigitGoesThere) {
  EXPECT_EQ(GetActiveWindow(), form_->Handle());
  ASSERT_EQ(GetFocus(), form_->Edit1.Handle());

  SendMessageW(GetFocus(), WM_CHAR, L'7', 1);

  EXPECT_EQ(form_->Edit1.Text(), L"7");
  EXPECT_EQ(form_->Edit2.Text(), L"-53");
}

TEST_F(LayoutTest, TheFirstActivationSelectsTheWholeTextOfEdit1) {
  form_.reset();
  Pump();
  // Built step by step here, because the text has to be in the field after the window is made and
  // before it is first shown and activated.
  auto form = std::make_unique<TForm1>(TestApplication());
  rflevel_win32::Form1 = form.get();
  TestApplication().SetMainWindow(form->Handle());
  form->Edit1.SetFieldBytes("42");

  form->Show(SW_SHOWNORMAL);
  Pump();

  EXPECT_EQ(GetFocus(), form->Edit1.Handle());
  EXPECT_EQ(form->Edit1.Selection().start, 0u);
  EXPECT_EQ(form->Edit1.Selection().length, 2u);
  // The fixture takes over the ownership. The object itself does not move, so the raw pointer in
  // Form1 stays valid.
  form_ = std::move(form);
}

TEST_F(LayoutTest, TabAndShiftTabCycleThroughTheSixFieldsSelectingEachWholeText) {
  for (const Unit u : rflevel::kUnits) form_->Field(u).SetFieldBytes("123");
  // The focus starts in the first field, index 0, so the first Tab leads to index 1 and the sixth
  // wraps round to 0.
  const int forward[] = {1, 2, 3, 4, 5, 0};
  for (const int next : forward) {
    PressKey(GetFocus(), VK_TAB);
    const AdmittingEdit& field = form_->Field(rflevel::kUnits[static_cast<std::size_t>(next)]);
    EXPECT_EQ(GetFocus(), field.Handle()) << "forward to field " << next + 1;
    EXPECT_EQ(field.Selection().length, 3u);
    EXPECT_EQ(field.Text(), L"123");
  }
  // Shift stays down for all six presses and is let go after the loop. The first step back from
  // index 0 wraps round to 5.
  HoldShift(true);
  const int backward[] = {5, 4, 3, 2, 1, 0};
  for (const int next : backward) {
    PressKey(GetFocus(), VK_TAB);
    const AdmittingEdit& field = form_->Field(rflevel::kUnits[static_cast<std::size_t>(next)]);
    EXPECT_EQ(GetFocus(), field.Handle()) << "backward to field " << next + 1;
    EXPECT_EQ(field.Selection().length, 3u);
  }
  HoldShift(false);
}

TEST_F(LayoutTest, ALeftClickPlacesTheCaretAndARightClickThatEntersAFieldSelectsAll) {
  form_->Edit3.SetFieldBytes("12345");
  form_->Edit4.SetFieldBytes("-133");

  // The point is in the field's client coordinates, one pixel from the left, so the caret lands
  // before the first character: start 0 and nothing selected.
  SendMessageW(form_->Edit3.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
  SendMessageW(form_->Edit3.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 10));
  EXPECT_EQ(GetFocus(), form_->Edit3.Handle());
  EXPECT_EQ(form_->Edit3.Selection().length, 0u);
  EXPECT_EQ(form_->Edit3.Selection().start, 0u);

  SendMessageW(form_->Edit4.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 10));
  EXPECT_EQ(GetFocus(), form_->Edit4.Handle());
  EXPECT_EQ(form_->Edit4.Selection().length, 4u);
  // No button-up follows the right press above, so a mouse capture taken on the press would
  // otherwise stay in place.
  ReleaseCapture();
}

TEST_F(LayoutTest, TheFocusComingBackToTheWindowKeepsTheCaretAndSelection) {
  Type(form_->Edit1, L"12345");
  // The start lies after the end, so the selection runs backwards, with its anchor at 3 and the
  // caret at 1. The last check wants it in that same direction, not just the same characters.
  SendMessageW(form_->Edit1.Handle(), EM_SETSEL, 3, 1);
  // A second top-level window of the same thread to take the activation away from the form.
  const HWND other = CreateWindowExW(0, L"Static", L"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  ASSERT_EQ(GetActiveWindow(), other);

  SetActiveWindow(form_->Handle());
  // Destroyed only after the form is active again, so that the return of the focus comes from the
  // explicit activation and not from the system choosing a window to follow the destroyed one.
  DestroyWindow(other);

  EXPECT_EQ(GetFocus(), form_->Edit1.Handle());
  EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{3, 1}));
}

// --- accessibility ---

TEST_F(LayoutTest, EachFieldsLabelComesJustBeforeItInTheZOrder) {
  for (const Unit u : rflevel::kUnits) {
    // The system's accessibility support takes an edit control's name from the static text just
    // before it in this order, so a label moved elsewhere would leave its field with no name or a
    // wrong one.
    EXPECT_EQ(GetWindow(form_->Field(u).Handle(), GW_HWNDPREV), form_->Label(u));
  }
}

TEST_F(LayoutTest, EachFieldHasItsUnitAsItsAccessibleName) {
  CoInitialize(nullptr);
  const std::wstring names[] = {L"dB\u03bcV", L"dBmV", L"dBm", L"dBW", L"\u03bcV", L"mW"};
  for (const Unit u : rflevel::kUnits) {
    SCOPED_TRACE(rflevel::UnitName(u));
    form_->Field(u).SetFieldBytes("12");
    IAccessible* accessible = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(form_->Field(u).Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                   __uuidof(IAccessible), reinterpret_cast<void**>(&accessible)),
        S_OK);
    // CHILDID_SELF asks about the object itself and not about one of its children.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    // Copied before the BSTR is freed; a null name becomes an empty text and then fails the
    // comparison below.
    const std::wstring text = name != nullptr ? name : L"";
    SysFreeString(name);
    BSTR value = nullptr;
    accessible->get_accValue(self, &value);
    EXPECT_STREQ(value, L"12");
    SysFreeString(value);
    accessible->Release();
    if (text == names[rflevel::Index(u)]) continue;
    // Without the system's property service (wine has none) the name is the label's caption,
    // which ends in the layout's three blanks.
    EXPECT_EQ(text, names[rflevel::Index(u)] + L"   ");
    std::printf("note: the accessible name is the label's caption '%s'\n",
                rflevel_win32::Utf8FromWide(text).c_str());
  }
  CoUninitialize();
}

// --- start-up requests and the end ---

TEST_F(LayoutTest, AStartMinimisedGoesToTheTaskBarButton) {
  form_.reset();
  Pump();

  form_ = ShowMainWindow(SW_SHOWMINIMIZED);

  EXPECT_TRUE(IsIconic(rflevel_win32::Application->Handle()));
  EXPECT_FALSE(IsWindowVisible(form_->Handle()));
  // Restoring the task-bar window has to bring the hidden main window back with it.
  ShowWindow(rflevel_win32::Application->Handle(), SW_RESTORE);
  Pump();
  EXPECT_TRUE(IsWindowVisible(form_->Handle()));
}

TEST_F(LayoutTest, AStartMaximisedKeepsThePinnedSize) {
  // Measured before the fixture's window is destroyed, as there is nothing left to measure
  // afterwards.
  const SIZE pinned = OuterSize(form_->Handle());
  form_.reset();
  Pump();

  form_ = ShowMainWindow(SW_SHOWMAXIMIZED);

  // The window is in the maximised state, yet no larger: state and size are checked apart.
  EXPECT_TRUE(IsZoomed(form_->Handle()));
  EXPECT_EQ(OuterSize(form_->Handle()).cx, pinned.cx);
  EXPECT_EQ(OuterSize(form_->Handle()).cy, pinned.cy);
}

TEST_F(LayoutTest, MinimisingTheMainWindowMinimisesTheProgramToItsTaskBarButton) {
  SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();

  EXPECT_TRUE(IsIconic(rflevel_win32::Application->Handle()));
  EXPECT_FALSE(IsWindowVisible(form_->Handle()));
  // Undone at the end, so that the fixture is not taken down with the program minimised.
  ShowWindow(rflevel_win32::Application->Handle(), SW_RESTORE);
  Pump();
}

// Sees each window of the main window's class as the system is about to make it: refuses it,
// or asks it to close as soon as the message loop runs.
class MainWindowCreation {
 public:
  enum class Then { kRefuse, kClose };
  explicit MainWindowCreation(Then then) : then_(then) {
    // A hook procedure is handed no pointer of the caller's, so it finds its object through this
    // static. Only one object may therefore exist at a time.
    current_ = this;
    // Installed for this thread alone, which is why no module handle is needed and other programs'
    // windows are not seen.
    hook_ = SetWindowsHookExW(WH_CBT, &MainWindowCreation::Hook, nullptr, GetCurrentThreadId());
  }
  // A copy would remove the same hook a second time and clear `current_` while the first object
  // still needs it.
  MainWindowCreation(const MainWindowCreation&) = delete;
  MainWindowCreation& operator=(const MainWindowCreation&) = delete;
  ~MainWindowCreation() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  // Counts the attempts, refused ones included, so a test can tell that exactly one main window
  // was tried.
  int seen = 0;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && current_ != nullptr) {
      const auto window = reinterpret_cast<HWND>(wparam);
      if (ClassOf(window) == L"TForm1") {
        ++current_->seen;
        // A nonzero answer to HCBT_CREATEWND makes the system drop the window, and the creating
        // call returns null.
        if (current_->then_ == Then::kRefuse) return 1;
        // Posted and not sent, because the window is still being created. The message waits in the
        // thread's queue until the loop fetches it.
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static MainWindowCreation* current_;
  Then then_;
  HHOOK hook_ = nullptr;
};
MainWindowCreation* MainWindowCreation::current_ = nullptr;

TEST_F(LayoutTest, AMainWindowThatCannotBeMadeEndsTheRunWithTheErrorBoxAndCodeOne) {
  int code = -1;
  {
    // The inner block ends the hook as soon as the run is over, before the box and the fixture's
    // window are looked at.
    const MainWindowCreation refused(MainWindowCreation::Then::kRefuse);
    code = rflevel_win32::RunMainWindow(TestApplication(), SW_SHOWNORMAL);
    EXPECT_EQ(refused.seen, 1);
  }

  EXPECT_EQ(code, 1);
  const SeenBox box = OnlyBox();
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the text and leaves open whether a system error number follows.
  EXPECT_EQ(box.text.rfind(L"rflevel cannot start: its window could not be created", 0), 0u)
      << rflevel_win32::Utf8FromWide(box.text);
  EXPECT_TRUE(box.stop_icon);
  EXPECT_EQ(box.caption, rflevel_win32::Application->Title());
  EXPECT_TRUE(box.closed);
  // The window of the fixture is the main window still.
  EXPECT_EQ(rflevel_win32::Application->MainWindow(), form_->Handle());
}

TEST_F(LayoutTest, TheRunEndsWithCodeZeroOnceItsMainWindowIsClosed) {
  const MainWindowCreation closed(MainWindowCreation::Then::kClose);

  // The hook has posted WM_CLOSE to the new window, and that is what lets the run return at all;
  // otherwise the loop would wait for input.
  EXPECT_EQ(rflevel_win32::RunMainWindow(TestApplication(), SW_SHOWNORMAL), 0);

  EXPECT_EQ(closed.seen, 1);
  // The run made its own window the main one, and that window is gone, so the fixture's is put
  // back.
  TestApplication().SetMainWindow(form_->Handle());
}

TEST(NoMainWindowTextTest, NamesTheSystemsErrorWhereItGaveOne) {
  // A code of zero stands for no error given: the bracketed part falls away and the full stop
  // stays.
  EXPECT_EQ(rflevel_win32::NoMainWindowText(1400),
            L"rflevel cannot start: its window could not be created (system error 1400).");
  EXPECT_EQ(rflevel_win32::NoMainWindowText(0),
            L"rflevel cannot start: its window could not be created.");
}

TEST_F(LayoutTest, ClosingTheWindowInAnyWayEndsTheLoopWithCodeZero) {
  const struct {
    const char* name;
    bool from_task_bar;
  } ways[] = {{"its close button", false}, {"the task-bar button's menu", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    form_ = ShowMainWindow();
    // Closing from the task bar reaches the application window, which must pass it on to the main
    // window for the loop to end.
    const HWND target = way.from_task_bar ? rflevel_win32::Application->Handle() : form_->Handle();

    PostMessageW(target, WM_SYSCOMMAND, SC_CLOSE, 0);
    int code = -1;
    bool quit = false;
    // A bounded number of rounds, so that a window that does not close fails the test instead of
    // hanging it. Pump reports when the quit message has come and hands over its exit code.
    for (int i = 0; i < 10 && !quit; ++i) quit = Pump(&code);

    EXPECT_TRUE(quit);
    EXPECT_EQ(code, 0);
    // The form object outlives its window and then reports a null handle, while the application
    // window stays, ready for the next way of closing.
    EXPECT_EQ(form_->Handle(), nullptr);
    EXPECT_TRUE(IsWindow(rflevel_win32::Application->Handle()));
  }
}

}  // namespace
