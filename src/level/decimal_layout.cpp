// The layout of a decimal form. With E its exponent and d1 ... dk its digits:
//   scientific, E > 15 or E < -3:  d1 [SEP d2 ... dk] E (E-1)       1.5E16, 1E-5, -1.234E-5
//   fixed, 1 <= E <= 15:           d1 ... dE [SEP dE+1 ... dk]      1234.5, 100 (zeros fill)
//   fixed below 1, -3 <= E <= 0:   0 SEP (-E zeros) d1 ... dk       0.5, 0.000123456
// Since E is the exponent after the rounding to 15 digits, the notation follows the rounded
// value: fixed notation covers exactly the values that round to 0.0001 ... 999999999999999.
#include "decimal_layout.h"

#include <charconv>
#include <cstring>

namespace rflevel {

namespace {

constexpr int kLowestFixedExponent = -3;  // 0.0001 = 0.1 x 10^-3

char* Copy(const char* from, std::size_t n, char* out) {
  std::memcpy(out, from, n);
  return out + n;
}

char* Fill(char c, std::size_t n, char* out) {
  std::memset(out, c, n);
  return out + n;
}

}  // namespace

std::size_t LayOut(const DecimalForm& form, char separator, char* out) {
  char* p = out;
  if (form.exponent == kNotANumberExponent)
    return static_cast<std::size_t>(Copy("NAN", 3, p) - out);
  if (form.negative) *p++ = '-';
  if (form.exponent == kInfinityExponent) return static_cast<std::size_t>(Copy("INF", 3, p) - out);
  const char* const d = form.digits.data();
  const auto k = static_cast<int>(std::strlen(d));
  if (k == 0) return static_cast<std::size_t>(Fill('0', 1, p) - out);  // zero
  const int e = form.exponent;
  if (e > kDisplayPrecision || e < kLowestFixedExponent) {
    *p++ = d[0];
    if (k > 1) {
      *p++ = separator;
      p = Copy(d + 1, static_cast<std::size_t>(k - 1), p);
    }
    *p++ = 'E';
    p = std::to_chars(p, p + 5, e - 1).ptr;  // "-" and at most four digits
  } else if (e >= 1) {
    if (k > e) {
      p = Copy(d, static_cast<std::size_t>(e), p);
      *p++ = separator;
      p = Copy(d + e, static_cast<std::size_t>(k - e), p);
    } else {
      p = Copy(d, static_cast<std::size_t>(k), p);
      p = Fill('0', static_cast<std::size_t>(e - k), p);
    }
  } else {
    *p++ = '0';
    *p++ = separator;
    p = Fill('0', static_cast<std::size_t>(-e), p);
    p = Copy(d, static_cast<std::size_t>(k), p);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace rflevel
