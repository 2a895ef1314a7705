#include "wide_text.h"

#include "rflevel/decimal_separator.h"

namespace rflevel_win32 {

char FieldByte(wchar_t unit) {
  if (unit != 0 && unit <= 0xff) return static_cast<char>(static_cast<unsigned char>(unit));
  // Whatever the separator is, the byte that stands for a foreign character must not be it.
  return rflevel::DecimalSeparator() == kUnreadableByte ? '?' : kUnreadableByte;
}

std::string FieldBytes(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const wchar_t unit : text) bytes.push_back(FieldByte(unit));
  return bytes;
}

std::wstring WideFromFieldBytes(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (const char byte : bytes)
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
  return text;
}

}  // namespace rflevel_win32
