// The layout of a decimal form. With E its exponent and d1 ... dk its digits:
//   scientific, E > 15 or E < -3:  d1 [SEP d2 ... dk] E (E-1)       1.5E16, 1E-5, -1.234E-5
//   fixed, 1 <= E <= 15:           d1 ... dE [SEP dE+1 ... dk]      1234.5, 100 (zeros fill)
//   fixed below 1, -3 <= E <= 0:   0 SEP (-E zeros) d1 ... dk       0.5, 0.000123456
// Since E is the exponent after the rounding to 15 digits, the notation follows the rounded
// value: fixed notation covers exactly the values that round to 0.0001 ... 999999999999999.
#include "decimal_layout.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace rflevel {

static_assert(std::endian::native == std::endian::little, "the first digit is a word's low byte");

namespace {

constexpr int kLowestFixedExponent = -3;  // 0.0001 = 0.1 x 10^-3

char* Copy(const char* from, std::size_t n, char* out) {
  std::memcpy(out, from, n);
  return out + n;
}

// The number of digits, up to the NUL. Read as two words rather than by strlen: the digits
// were just stored as one 16-byte block, and a load that reaches beyond it (strlen's do)
// would wait for that store to complete; these lie within it.
int DigitCount(const DecimalForm& form) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  std::uint64_t words[2];
  std::memcpy(words, form.digits.data(), sizeof words);
  for (int i = 0; i < 2; ++i) {
    // The lowest byte that is 0 sets the lowest marked bit (marks above it may be false).
    const std::uint64_t zeros = (words[i] - kOnes) & ~words[i] & kHighs;
    if (zeros != 0) return 8 * i + std::countr_zero(zeros) / 8;
  }
  return kDisplayPrecision;  // not reached: at most 15 digits, then the NUL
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
  const int k = DigitCount(form);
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
