#include "window_font.h"

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/decimal_separator.h"
#include "rflevel/form/window_font.h"

namespace rflevel_win32 {

namespace {

namespace form = rflevel::form;

// A face's name in UTF-16, for the font calls (the names are ASCII).
std::wstring Wide(std::string_view text) { return {text.begin(), text.end()}; }

HFONT MakeFont(const std::wstring& face, int pixel_height, bool true_type) {
  LOGFONTW font{};
  font.lfHeight = -pixel_height;  // the character height, without the internal leading
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // Where a face comes in both kinds, the TrueType one.
  if (true_type) font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

// Whether a family of `face` is installed, in TrueType where `true_type`.
bool HasFamily(HDC dc, const std::wstring& face, bool true_type) {
  struct Search {
    bool true_type = false;
    bool found = false;
  } search{true_type, false};
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  EnumFontFamiliesExW(
      dc, &query,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM found) -> int {
        auto& s = *reinterpret_cast<Search*>(found);
        s.found = !s.true_type || (type & TRUETYPE_FONTTYPE) != 0;
        return s.found ? 0 : 1;
      },
      reinterpret_cast<LPARAM>(&search), 0);
  return search.found;
}

// Whether the system made `font` of `face` (it gives another face for one that is missing), and
// from outlines where `true_type`.
bool IsOfFace(HDC dc, HFONT font, const std::wstring& face, bool true_type) {
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t given[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, given);
  TEXTMETRICW metrics{};
  const bool outlines =
      GetTextMetricsW(dc, &metrics) != FALSE && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  SelectObject(dc, old);
  return _wcsicmp(given, face.c_str()) == 0 && (!true_type || outlines);
}

// Measures the form's faces with the system's fonts in the field `field`.
class SystemFontProbe final : public form::FontProbe {
 public:
  // `pixel_height` is the height a face is first tried at.
  SystemFontProbe(HWND field, int pixel_height, bool true_type)
      : field_(field), dc_(GetDC(field)), pixel_height_(pixel_height), true_type_(true_type) {
    for (const std::string& text :
         form::WidestDisplayTextsOfEverySeparator(rflevel::DecimalSeparator())) {
      texts_.push_back(Wide(text));
    }
  }
  SystemFontProbe(const SystemFontProbe&) = delete;
  SystemFontProbe& operator=(const SystemFontProbe&) = delete;
  ~SystemFontProbe() { ReleaseDC(field_, dc_); }

  bool Installed(std::string_view face) override {
    const std::wstring name = Wide(face);
    if (!HasFamily(dc_, name, true_type_)) return false;
    const HFONT font = FontOf(face, pixel_height_);
    return font != nullptr && IsOfFace(dc_, font, name, true_type_);
  }

  double Spare(std::string_view face, int pixel_height) override {
    const HFONT font = FontOf(face, pixel_height);
    if (font == nullptr) return -1;
    return FieldTextWidth(font) - WidestTextWidth(font);
  }

  // The font of `face` at `pixel_height`, the one last measured where it is that one.
  UniqueFont Take(std::string_view face, int pixel_height) {
    FontOf(face, pixel_height);
    return std::move(last_);
  }

 private:
  HFONT FontOf(std::string_view face, int pixel_height) {
    if (!last_ || face != last_face_ || pixel_height != last_height_) {
      last_.reset(MakeFont(Wide(face), pixel_height, true_type_));
      last_face_ = face;
      last_height_ = pixel_height;
    }
    return last_.get();
  }

  int WidestTextWidth(HFONT font) const {
    const HGDIOBJ old = SelectObject(dc_, font);
    int widest = 0;
    for (const std::wstring& text : texts_) {
      SIZE extent{};
      GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
      if (extent.cx > widest) widest = extent.cx;
    }
    SelectObject(dc_, old);
    return widest;
  }

  // The width the field gives its text with `font`: its client area less the margins the font
  // sets.
  int FieldTextWidth(HFONT font) const {
    SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT client{};
    GetClientRect(field_, &client);
    const auto margins = static_cast<DWORD>(SendMessageW(field_, EM_GETMARGINS, 0, 0));
    return client.right - LOWORD(margins) - HIWORD(margins);
  }

  HWND field_;
  HDC dc_;
  int pixel_height_;
  bool true_type_;
  std::vector<std::wstring> texts_;
  UniqueFont last_;
  std::string_view last_face_;
  int last_height_ = 0;
};

}  // namespace

UniqueFont ChooseWindowFont(HWND field, UINT dpi) {
  const auto scale = [dpi](int pixels) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  };
  const int pixel_height = scale(form::kFontPixelHeight);
  const bool true_type = dpi != USER_DEFAULT_SCREEN_DPI;
  SystemFontProbe probe(field, pixel_height, true_type);
  const auto chosen = form::ChooseWindowFont(probe, form::kWindowFontFaces, pixel_height,
                                             scale(form::kSmallestFontPixelHeight));
  if (!chosen) return UniqueFont(MakeFont(Wide(form::kFontFace), pixel_height, true_type));
  return probe.Take(chosen->face, chosen->pixel_height);
}

}  // namespace rflevel_win32
