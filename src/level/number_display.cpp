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
#include "rflevel/number_reading.h"

namespace rflevel {

std::size_t WriteDisplayText(long double value, char separator, char* out) {
  return LayOut(DecimalFormOf(FieldsOf(value)), separator, out);
}

std::string DisplayText(long double value) {
  char buffer[kDisplayBufferSize];
  const std::size_t length = LayOut(DecimalFormOf(FieldsOf(value)), DecimalSeparator(), buffer);
  return std::string(buffer, length);
}

bool IsDisplayedForm(std::string_view text, char separator) {
  constexpr auto kMostDigits = static_cast<std::size_t>(kDisplayPrecision);
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  const std::size_t whole_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::size_t whole = i - whole_start;
  if (whole == 0) return false;
  const bool zero_whole = text[whole_start] == '0';
  if (zero_whole && whole > 1) return false;                                    // a leading zero
  if (i == n) return !(zero_whole && whole_start > 0) && whole <= kMostDigits;  // not "-0"
  if (text[i] != separator) return false;
  ++i;
  const std::size_t fraction_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i != n || i == fraction_start || text[n - 1] == '0') return false;
  std::size_t significant = whole + (n - fraction_start);
  if (zero_whole) {
    std::size_t zeros = 0;
    while (text[fraction_start + zeros] == '0') ++zeros;
    if (zeros > 3) return false;  // below 0.0001: scientific notation
    significant = n - fraction_start - zeros;
  }
  return significant <= kMostDigits;
}

}  // namespace rflevel
