/*
 * Moves one index through the text in a single pass, part by part; the text fits when the index
 * reaches its end.
 */
#include "number_shape.h"

#include <cstddef>

namespace rflevel::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool HasNumberShape(std::string_view text, char separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto skip = [&](auto is) {
    while (i < n && is(text[i])) ++i;
  };
  const auto sign = [&] {
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  };
  skip([](char c) { return c == ' '; });
  sign();
  const std::size_t mantissa = i;
  skip(IsDigit);
  if (i < n && text[i] == separator) {
    ++i;
    skip(IsDigit);
  }
  // Past the sign the index moves only over digits and a separator, so "." passes while "e5" and
  // "-" stop here.
  if (i == mantissa) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    sign();
    skip(IsDigit);
  }
  skip([](char c) { return c == ' '; });
  return i == n;
}

}  // namespace rflevel::cli
