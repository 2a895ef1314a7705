#include "unit_on_line.h"

#include "log_fields.h"
#include "rflevel/number_reading.h"

namespace rflevel::cli {

namespace {

bool MayBelongToNumber(char c, char separator) {
  return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == separator || IsBlank(c);
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

ValueAndUnit SplitValueAndUnit(std::string_view text, char separator) {
  text = WithoutTrailingBlanks(text);
  // Without a unit, as in "77", the scan stops at once and the unit is empty.
  std::size_t start = text.size();
  while (start > 0 && !MayBelongToNumber(text[start - 1], separator)) --start;
  return {WithoutTrailingBlanks(text.substr(0, start)), text.substr(start)};
}

}  // namespace rflevel::cli
