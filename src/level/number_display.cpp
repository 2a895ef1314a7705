// The display's entry points: the decimal conversion (decimal_conversion.cpp), then the layout
// (decimal_layout.cpp).
#include "rflevel/number_display.h"

#include "decimal_layout.h"
#include "rflevel/decimal_separator.h"

namespace rflevel {

std::size_t WriteDisplayText(long double value, char separator, char* out) {
  return LayOut(ToDecimalForm(value), separator, out);
}

std::string DisplayText(long double value) {
  char buffer[kDisplayBufferSize];
  return std::string(buffer, WriteDisplayText(value, DecimalSeparator(), buffer));
}

}  // namespace rflevel
