// The floating-point settings the program runs in.
#include "rflevel/floating_point.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

namespace rflevel {
namespace {

class FloatingPointTest : public ::testing::Test {
 protected:
  void SetUp() override { std::fegetenv(&saved_); }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

TEST_F(FloatingPointTest, LongDoubleIsTheX87ExtendedFormat) { EXPECT_TRUE(kExtendedIsX87); }

TEST_F(FloatingPointTest, InitialisingRoundsToNearestMasksEverythingAndClearsTheFlags) {
  std::fesetround(FE_UPWARD);
  std::feraiseexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  std::fenv_t env;
  std::fegetenv(&env);
  env.__control_word = static_cast<unsigned short>((env.__control_word & ~0x0300u) | 0x0200u);
  std::fesetenv(&env);
#endif
  InitFloatingPoint();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
#if defined(__GLIBC__)
  EXPECT_EQ(fegetexcept(), 0);
#endif
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
  std::fenv_t after;
  std::fegetenv(&after);
  // x87: all six conditions masked, 64-bit significand, rounding to nearest.
  EXPECT_EQ(after.__control_word & 0x0F3Fu, 0x033Fu);
  EXPECT_EQ(after.__status_word & 0x3Fu, 0u);
#if defined(__x86_64__)
  // SSE: all six masked, rounding to nearest, denormals neither flushed nor treated as zero.
  EXPECT_EQ(after.__mxcsr & 0x1F80u, 0x1F80u);
  EXPECT_EQ(after.__mxcsr & 0x6000u, 0u);
  EXPECT_EQ(after.__mxcsr & 0x8040u, 0u);
  EXPECT_EQ(after.__mxcsr & 0x3Fu, 0u);
#endif
#endif
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
std::uint16_t X87ControlWord() {
  std::uint16_t cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void LoadX87ControlWord(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

// A C run-time may leave the x87 at a 53-bit significand (Windows' own compiler's does), or
// with other rounding: the program's word replaces whatever it finds.
TEST_F(FloatingPointTest, InitialisingGivesTheExtendedSignificandWhateverTheStartUpLeft) {
  for (std::uint16_t start :
       {std::uint16_t{0x027F}, std::uint16_t{0x0C7F}, std::uint16_t{0x1332}}) {
    LoadX87ControlWord(start);
    InitFloatingPoint();
    EXPECT_EQ(X87ControlWord() & 0x0F3Fu, 0x033Fu) << std::hex << "from " << start;
    // 1 + 2^-60 exists only with the 64-bit significand.
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    EXPECT_NE(one + tiny, one) << std::hex << "from " << start;
  }
}
#endif

}  // namespace
}  // namespace rflevel
