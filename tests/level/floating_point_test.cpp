// The floating-point settings the program runs in.
#include "rflevel/floating_point.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "test_support.h"
#include "x87_registers.h"

namespace rflevel {
namespace {

class FloatingPointTest : public test::FloatingPointEnvironmentTest {};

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
  test::SetX87DoublePrecision();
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
  const unsigned settings = x87::kAllConditions | x87::kPrecisionControl | x87::kRoundingControl;
  EXPECT_EQ(after.__control_word & settings, x87::kAllConditions | x87::kPrecision64);
  EXPECT_EQ(after.__status_word & x87::kAllConditions, 0u);
#if defined(__x86_64__)
  // SSE: all six masked, rounding to nearest, denormals neither flushed nor treated as zero.
  EXPECT_EQ(after.__mxcsr & x87::kSseMasks, x87::kSseMasks);
  EXPECT_EQ(after.__mxcsr & x87::kSseRoundingControl, 0u);
  EXPECT_EQ(after.__mxcsr & x87::kSseFlushAndDenormalsToZero, 0u);
  EXPECT_EQ(after.__mxcsr & x87::kSseFlags, 0u);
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
