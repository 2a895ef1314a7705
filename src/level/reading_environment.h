// The floating-point settings number reading works under, and their restoration.
//
// A reading rounds every step to nearest with a 64-bit significand and lets no condition trap;
// afterwards the caller's control settings are back and every exception flag is clear, so that
// nothing the reading met (an overflow of a too-long text, say) can surface later. Readings are
// frequent (every typed key, refused ones included), so on x86 the control word is touched
// only when it differs from the one wanted, and flags are cleared only when some are set.
#ifndef RFLEVEL_READING_ENVIRONMENT_H_
#define RFLEVEL_READING_ENVIRONMENT_H_

#include <cfenv>
#include <cstdint>

namespace rflevel {

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE__)))

class ReadingEnvironment {
 public:
  ReadingEnvironment() {
    asm volatile("fnstcw %0" : "=m"(saved_cw_));
    // All six conditions masked (bits 0-5), 64-bit precision (bits 8-9), to nearest (10-11 = 0).
    wanted_cw_ = static_cast<std::uint16_t>((saved_cw_ & ~0x0F3Fu) | 0x033Fu);
    if (wanted_cw_ != saved_cw_) asm volatile("fldcw %0" : : "m"(wanted_cw_));
    ClearFlags();
  }
  ~ReadingEnvironment() {
    ClearFlags();
    if (wanted_cw_ != saved_cw_) asm volatile("fldcw %0" : : "m"(saved_cw_));
  }
  ReadingEnvironment(const ReadingEnvironment&) = delete;
  ReadingEnvironment& operator=(const ReadingEnvironment&) = delete;

 private:
  void ClearFlags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    if (status & 0x3Fu) asm volatile("fnclex");
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    if (mxcsr & 0x3Fu) {
      mxcsr &= ~0x3Fu;
      asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    }
  }

  std::uint16_t saved_cw_;
  std::uint16_t wanted_cw_;
};

#else

class ReadingEnvironment {
 public:
  ReadingEnvironment() {
    std::feholdexcept(&saved_);
    std::fesetround(FE_TONEAREST);
  }
  ~ReadingEnvironment() {
    std::fesetenv(&saved_);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  ReadingEnvironment(const ReadingEnvironment&) = delete;
  ReadingEnvironment& operator=(const ReadingEnvironment&) = delete;

 private:
  std::fenv_t saved_;
};

#endif

}  // namespace rflevel

#endif  // RFLEVEL_READING_ENVIRONMENT_H_
