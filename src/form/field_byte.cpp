#include "rflevel/form/field_byte.h"

#include "rflevel/decimal_separator.h"

namespace rflevel::form {

char FieldByte(char16_t unit) {
  if (unit != 0 && unit <= 0xff) return static_cast<char>(static_cast<unsigned char>(unit));
  // Whatever the separator is, the byte that stands for a foreign character must not be it.
  return DecimalSeparator() == kUnreadableByte ? '?' : kUnreadableByte;
}

}  // namespace rflevel::form
