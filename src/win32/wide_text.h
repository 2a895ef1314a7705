// Texts between the program's two forms: the UTF-8 of the conversion core and the UTF-16 of
// the Windows API, and a field's UTF-16 text as the 8-bit text that the core reads.
//
// A field text is 8-bit: each UTF-16 unit of the EDIT control is one byte of the text that the
// core sees, the Latin-1 characters as themselves and every other unit (a surrogate half among
// them) as a byte that no reading accepts, so that such a text is unreadable rather than
// silently shortened. Positions in the control and in the bytes are therefore the same.
//   L"-12.5"   -> "-12.5"
//   L"5\u20ac" -> "5\x1a"  (the euro sign reads as nothing)
#ifndef RFLEVEL_WIN32_WIDE_TEXT_H_
#define RFLEVEL_WIN32_WIDE_TEXT_H_

#include <string>
#include <string_view>

#include "rflevel/form/field_byte.h"
#include "utf16.h"

namespace rflevel_win32 {

// The byte a unit outside Latin-1 becomes in a field text.
using rflevel::form::kUnreadableByte;

using rflevel::Utf8FromWide;
using rflevel::WideFromUtf8;

char FieldByte(wchar_t unit);
std::string FieldBytes(std::wstring_view text);
std::wstring WideFromFieldBytes(std::string_view bytes);

}  // namespace rflevel_win32

#endif  // RFLEVEL_WIN32_WIDE_TEXT_H_
