// The floating-point settings number reading works under, and their restoration.
//
// A reading's arithmetic rounds every step to nearest with a 64-bit significand and lets no
// condition trap; afterwards the caller's control settings are back and the exception flags
// are clear, so that nothing the reading met (the overflow of a too-long text, say) can
// surface later. Readings happen at every typed key, refused ones included, and the x87
// control and status instructions are slow on some processors, so the control word is
// reloaded only when it differs from the one wanted and the flags are cleared only when set.
#ifndef RFLEVEL_READING_ENVIRONMENT_H_
#define RFLEVEL_READING_ENVIRONMENT_H_

#include <cfenv>
#include <cstdint>

namespace rflevel {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

// Clears the exception flags of the x87 unit and of SSE.
inline void ClearFloatingPointFlags() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  if (status & 0x3Fu) asm volatile("fnclex");
#if defined(__SSE__)
  std::uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  if (mxcsr & 0x3Fu) {
    mxcsr &= ~0x3Fu;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
#endif
}

// The exception flags as they stand, read before the work whose end clears them. Reading the
// x87 status word and MXCSR takes some 15 cycles each, mostly in microcode, but other
// instructions run meanwhile: taken at the start of a reading, the reads overlap its parse.
// Valid only while no floating-point arithmetic runs between the snapshot and the clearing.
struct FlagState {
  std::uint16_t x87_status;
  std::uint32_t mxcsr;
};

inline FlagState ReadFloatingPointFlags() {
  FlagState s;
  asm volatile("fnstsw %0" : "=a"(s.x87_status));
#if defined(__SSE__)
  asm volatile("stmxcsr %0" : "=m"(s.mxcsr));
#else
  s.mxcsr = 0;
#endif
  return s;
}

// Clears the flags that the snapshot shows set.
inline void ClearFloatingPointFlags(const FlagState& s) {
  if (s.x87_status & 0x3Fu) asm volatile("fnclex");
#if defined(__SSE__)
  if (s.mxcsr & 0x3Fu) {
    const std::uint32_t cleared = s.mxcsr & ~0x3Fu;
    asm volatile("ldmxcsr %0" : : "m"(cleared));
  }
#endif
}

// Scoped settings for a reading's arithmetic: all six conditions masked, 64-bit precision,
// rounding to nearest; on exit the saved control word is back and the flags are clear.
class ReadingArithmetic {
 public:
  ReadingArithmetic() {
    asm volatile("fnstcw %0" : "=m"(saved_));
    // Masks: bits 0-5; precision control: bits 8-9 = 11; rounding control: bits 10-11 = 00.
    wanted_ = static_cast<std::uint16_t>((saved_ & ~0x0F3Fu) | 0x033Fu);
    if (wanted_ != saved_) asm volatile("fldcw %0" : : "m"(wanted_));
  }
  ~ReadingArithmetic() {
    ClearFloatingPointFlags();
    if (wanted_ != saved_) asm volatile("fldcw %0" : : "m"(saved_));
  }
  ReadingArithmetic(const ReadingArithmetic&) = delete;
  ReadingArithmetic& operator=(const ReadingArithmetic&) = delete;

 private:
  std::uint16_t saved_;
  std::uint16_t wanted_;
};

#else

inline void ClearFloatingPointFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

class ReadingArithmetic {
 public:
  ReadingArithmetic() {
    std::feholdexcept(&saved_);
    std::fesetround(FE_TONEAREST);
  }
  ~ReadingArithmetic() {
    std::fesetenv(&saved_);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  ReadingArithmetic(const ReadingArithmetic&) = delete;
  ReadingArithmetic& operator=(const ReadingArithmetic&) = delete;

 private:
  std::fenv_t saved_;
};

#endif

}  // namespace rflevel

#endif  // RFLEVEL_READING_ENVIRONMENT_H_
