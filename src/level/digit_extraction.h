// The digits of the display's rounded form: q, a whole number of exactly 15 decimal digits
// (10^14 <= q < 10^15), as the ASCII characters d1 ... d15 with the trailing zeros dropped.
// One extractor per kind of machine, both built everywhere they can be and tested alone:
//   FifteenDigitsScalar  - portable, eight digits at a time in a 64-bit word
//   FifteenDigitsSse2    - x86-64 (SSE2 is part of every such processor), all at once
// Each writes the k significant digits to out[0 ... k-1] and NULs to out[k ... 15], exactly
// 16 bytes, and returns k (1 to 15: d1 is never 0):
//   123450000000000 -> "12345" and 11 NULs, 5      100000000000000 -> "1" and 15 NULs, 1
#ifndef RFLEVEL_DIGIT_EXTRACTION_H_
#define RFLEVEL_DIGIT_EXTRACTION_H_

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rflevel {

static_assert(std::endian::native == std::endian::little, "digit words are little-endian");

namespace digit_extraction_detail {

inline constexpr std::uint64_t kEightZeroDigits = 0x3030303030303030;  // "00000000"

// The eight decimal digits of n < 10^8 as ASCII, the first digit in the lowest byte (the first
// in memory), all eight worked on at once: n is split into two halves of four digits in the
// two 32-bit lanes of a word, each of these into two digit pairs in 16-bit lanes, and each
// pair into its two digits in bytes. The multiplications by reciprocals are exact for the
// ranges involved (n / 100 as n * 10486 >> 20 for n < 10^4, n / 10 as n * 103 >> 10 for
// n < 100), and no lane's product reaches the next lane.
inline std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint64_t high = n / 10'000;
  const std::uint64_t quads = high | ((n - high * 10'000) << 32);
  const std::uint64_t pairs_high = ((quads * 10486) >> 20) & 0x0000007F'0000007F;
  const std::uint64_t pairs = ((quads - pairs_high * 100) << 16) | pairs_high;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F'000F000F;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits | kEightZeroDigits;
}

// The n lowest bytes of a word: none for n <= 0, all for n >= 8.
inline std::uint64_t LowBytes(std::uint64_t word, int n) {
  if (n <= 0) return 0;
  return n >= 8 ? word : word & ((std::uint64_t{1} << (8 * n)) - 1);
}

}  // namespace digit_extraction_detail

inline int FifteenDigitsScalar(std::uint64_t q, char* out) {
  using namespace digit_extraction_detail;
  const std::uint64_t head = EightDigits(static_cast<std::uint32_t>(q / 100'000'000));  // 0 d1-d7
  const std::uint64_t tail = EightDigits(static_cast<std::uint32_t>(q % 100'000'000));  // d8-d15
  const std::uint64_t first = (head >> 8) | (tail << 56);                               // d1 ... d8
  const std::uint64_t second = tail >> 8;  // d9 ... d15, then a 0 byte
  // The bytes that are not "0" are marked; the highest marked byte is that of dk.
  const std::uint64_t second_marks = second ^ (kEightZeroDigits >> 8);
  const int count = second_marks != 0 ? 16 - std::countl_zero(second_marks) / 8
                                      : 8 - std::countl_zero(first ^ kEightZeroDigits) / 8;
  const std::uint64_t words[2] = {LowBytes(first, count), LowBytes(second, count - 8)};
  std::memcpy(out, words, sizeof words);
  return count;
}

#if defined(__SSE2__)
// q is split into four groups of four digits (the first of three, led by a 0) by divisions by
// constants that do not wait for each other, and each group x < 10^4 is copied to four 16-bit
// lanes as 4x and divided there by 1000, 100, 10 and 1 with two multiplications keeping the
// high word: 4x * c >> 16, then * 2^s >> 16, is x * c >> 23, 19, 17, 15 for c = 8389, 5243,
// 13108, 32768 and s = 7, 11, 13, 15, and these are exact for x < 10^4 (the reciprocals are
// too large by less than 0.4 / 2^23, 0.12 / 2^19, 0.8 / 2^17 and 0). That gives x's leading
// 1, 2, 3 and 4 digits; subtracting ten times each from the next leaves the single digits.
// Packed to bytes, the zero digits are found by a comparison.
inline int FifteenDigitsSse2(std::uint64_t q, char* out) {
  const std::uint64_t to_d3 = q / 1'000'000'000'000;
  const std::uint64_t to_d7 = q / 100'000'000;
  const std::uint64_t to_d11 = q / 10'000;
  const std::uint64_t groups = to_d3 | ((to_d7 - to_d3 * 10'000) << 16) |
                               ((to_d11 - to_d7 * 10'000) << 32) | ((q - to_d11 * 10'000) << 48);
  // Each lane times 4 stays below 2^16.
  const __m128i words = _mm_cvtsi64_si128(static_cast<long long>(groups << 2));
  const __m128i doubled = _mm_unpacklo_epi16(words, words);
  const __m128i divisors = _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389);
  const __m128i shifts =
      _mm_set_epi16(-32768, 1 << 13, 1 << 11, 1 << 7, -32768, 1 << 13, 1 << 11, 1 << 7);
  const auto single_digits = [&](__m128i x4) {  // a group in four lanes, as 4x
    const __m128i leading = _mm_mulhi_epu16(_mm_mulhi_epu16(x4, divisors), shifts);
    return _mm_sub_epi16(leading, _mm_slli_epi64(_mm_mullo_epi16(leading, _mm_set1_epi16(10)), 16));
  };
  const __m128i first = single_digits(_mm_unpacklo_epi32(doubled, doubled));
  const __m128i second = single_digits(_mm_unpackhi_epi32(doubled, doubled));
  const __m128i digits = _mm_packus_epi16(first, second);  // 0 d1 ... d15 in bytes 0 to 15
  // d1 is not 0: the highest byte that is not 0 is that of dk, at byte k.
  const auto zeros =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128())));
  const int count = 31 - std::countl_zero((~zeros & 0xFFFF) | 1u);
  // d1 ... d15 as ASCII in bytes 0 to 14, and NULs from byte k on.
  const __m128i text = _mm_srli_si128(_mm_or_si128(digits, _mm_set1_epi8('0')), 1);
  const __m128i index = _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m128i kept = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(count)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(text, kept));
  return count;
}
#endif

// The extractor of this machine.
inline int FifteenDigits(std::uint64_t q, char* out) {
#if defined(__SSE2__)
  return FifteenDigitsSse2(q, out);
#else
  return FifteenDigitsScalar(q, out);
#endif
}

}  // namespace rflevel

#endif  // RFLEVEL_DIGIT_EXTRACTION_H_
