/*
 * Converts field text one unit to one byte and back, but a character replaced by the unreadable
 * byte returns as that byte's code.
 */
#include "wide_text.h"

#include "rflevel/form/field_byte.h"

namespace rflevel_win32 {

// A wchar_t is one UTF-16 unit on Windows.
char FieldByte(wchar_t unit) { return rflevel::form::FieldByte(static_cast<char16_t>(unit)); }

std::string FieldBytes(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const wchar_t unit : text) bytes.push_back(FieldByte(unit));
  return bytes;
}

std::wstring WideFromFieldBytes(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  // Without the unsigned char step, a signed char 0xE9 would sign-extend to 0xFFE9 instead of
  // 0x00E9.
  for (const char byte : bytes)
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
  return text;
}

}  // namespace rflevel_win32
