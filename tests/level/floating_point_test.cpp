// The floating-point settings the program runs in.
#include "rflevel/floating_point.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace rflevel {
namespace {

class FloatingPointTest : public ::testing::Test {
 protected:
  void SetUp() override { std::fegetenv(&saved_); }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

// x86 compilers give long double the x87 format; arm64 gives it IEEE quad precision.
TEST_F(FloatingPointTest, LongDoubleIsTheX87ExtendedFormatExactlyOnX86) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__LONG_DOUBLE_64__)
  EXPECT_TRUE(kExtendedIsX87);
#else
  EXPECT_FALSE(kExtendedIsX87);
#endif
}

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

}  // namespace
}  // namespace rflevel
