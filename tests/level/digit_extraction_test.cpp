// The digit extractors of every kind this machine can run, alone: each against the digits
// std::to_chars writes, for 15-digit numbers of every pattern of trailing zeros.
#include "digit_extraction.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace rflevel {
namespace {

using Extractor = int (*)(std::uint64_t, char*);

struct ExtractorCase {
  const char* name;
  Extractor extract;
};

class DigitExtractorTest : public ::testing::TestWithParam<ExtractorCase> {};

// The 16 bytes the extractor must write: the significant digits, then NULs.
std::string Expected(std::uint64_t q) {
  // Zeroed beforehand because to_chars writes no NUL. For 123450000000000, k falls from 15 to 5,
  // leaving "12345" and eleven NULs. The loop relies on q having 15 digits and so a nonzero first
  // one.
  char text[16] = {};
  std::to_chars(text, text + 15, q);
  int k = 15;
  while (text[k - 1] == '0') text[--k] = '\0';
  // The explicit length keeps the NULs in the string, so the padding is compared too.
  return std::string(text, 16);
}

TEST_P(DigitExtractorTest, WritesTheSignificantDigitsThenNuls) {
  const Extractor extract = GetParam().extract;
  // A fixed seed, so a failure comes back on the next run.
  std::mt19937_64 random(15);
  std::uniform_int_distribution<std::uint64_t> fifteen(100'000'000'000'000, 999'999'999'999'999);
  std::uint64_t tens[15] = {1};
  for (int i = 1; i < 15; ++i) tens[i] = tens[i - 1] * 10;
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t q = fifteen(random);
    const int zeros = i % 15;  // 0 to 14 trailing zeros
    // Clears the lowest digits: with zeros = 3, 123456789012345 becomes 123456789012000. At 14
    // only the first digit is left, so q keeps its 15 digits.
    q -= q % tens[zeros];
    char out[16];
    // Filled with a byte that is neither digit nor NUL, so a position the extractor leaves
    // unwritten shows up in the comparison.
    std::memset(out, '#', sizeof out);
    const int k = extract(q, out);
    const std::string expected = Expected(q);
    ASSERT_EQ(std::string(out, 16), expected) << q;
    // strlen stops at the first NUL, which gives the number of significant digits.
    ASSERT_EQ(k, static_cast<int>(std::strlen(expected.c_str()))) << q;
  }
  const std::uint64_t ends[] = {100'000'000'000'000, 999'999'999'999'999, 123'450'000'000'000,
                                100'000'000'000'001, 900'000'000'000'000, 101'010'101'010'101};
  for (std::uint64_t q : ends) {
    char out[16];
    const int k = extract(q, out);
    EXPECT_EQ(std::string(out, 16), Expected(q)) << q;
    EXPECT_EQ(k, static_cast<int>(std::strlen(Expected(q).c_str()))) << q;
  }
}

// The SSE2 kind is listed only where the compiler targets it; the scalar one is tested everywhere.
constexpr ExtractorCase kExtractors[] = {
#if defined(__SSE2__)
    {"Sse2", FifteenDigitsSse2},
#endif
    {"Scalar", FifteenDigitsScalar},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, DigitExtractorTest, ::testing::ValuesIn(kExtractors),
                         [](const ::testing::TestParamInfo<ExtractorCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace rflevel
