// The display's entry points: the decimal conversion (decimal_conversion.cpp), then the layout
// (decimal_layout.cpp). The value's fields are read here, from the argument itself, and only
// they are handed on: a copy of the long double would read back the bytes that the caller
// stored as an 80-bit value, beyond them too, and wait for that store to complete.
#include "rflevel/number_display.h"

#include "decimal_conversion.h"
#include "decimal_form.h"
#include "decimal_layout.h"
#include "extended_format.h"
#include "rflevel/decimal_separator.h"

namespace rflevel {

std::size_t WriteDisplayText(long double value, char separator, char* out) {
  return LayOut(DecimalFormOf(FieldsOf(value)), separator, out);
}

std::string DisplayText(long double value) {
  char buffer[kDisplayBufferSize];
  const std::size_t length = LayOut(DecimalFormOf(FieldsOf(value)), DecimalSeparator(), buffer);
  return std::string(buffer, length);
}

}  // namespace rflevel
