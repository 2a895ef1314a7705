// The Win32 window's font: the choice of rflevel/form/window_font.h, measured with the system's
// fonts in one of the window's own fields, whose client area and margins give the room.
//
// The form's face is a bitmap face on Windows, drawn well at 96 dpi only: at any other dpi only
// TrueType faces count (its metric twin Microsoft Sans Serif is next in the list). Whether a face
// is installed is asked of the system's font families first, which costs far less than making a
// font of a face that is missing, for which the system finds and loads another.
#ifndef RFLEVEL_WIN32_WINDOW_FONT_H_
#define RFLEVEL_WIN32_WINDOW_FONT_H_

#include <windows.h>

#include <memory>
#include <type_traits>

namespace rflevel_win32 {

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The window font at `dpi` for fields like `field`, in which every number the program writes
// fits; where none of the form's faces is installed, the form's face at the form's height, as
// the system makes it. `field` is left with one of the fonts tried: the caller gives every
// control the chosen one.
UniqueFont ChooseWindowFont(HWND field, UINT dpi);

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_WINDOW_FONT_H_
