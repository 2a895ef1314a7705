// The floating-point unit's control settings and exception flags, as the fuzz targets compare
// them around a call. On x86 these are the x87 control and status words and the SSE MXCSR;
// elsewhere the rounding mode and the flags of <cfenv>. Whole fenv_t values are never
// compared: they also hold the last instruction's address, which changes with every call.
#ifndef RFLEVEL_FUZZ_FP_STATE_H_
#define RFLEVEL_FUZZ_FP_STATE_H_

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rflevel/floating_point.h"
#include "x87_registers.h"

namespace rflevel::fuzz {

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE__)))
#define RFLEVEL_FUZZ_X86 1

struct FpState {
  std::uint16_t x87_control = 0;
  std::uint16_t x87_status = 0;
  std::uint32_t mxcsr = 0;
};

inline FpState CaptureFpState() {
  FpState s;
  asm volatile("fnstcw %0" : "=m"(s.x87_control) : : "memory");
  asm volatile("fnstsw %0" : "=m"(s.x87_status) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(s.mxcsr) : : "memory");
  return s;
}

// Clears the x87 flags first, so that loading a control word with unmasked conditions never
// raises one that is pending.
inline void LoadFpSettings(std::uint16_t x87_control, std::uint32_t mxcsr) {
  asm volatile("fnclex" : : : "memory");
  asm volatile("fldcw %0" : : "m"(x87_control) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}

inline void RestoreDefaultFpSettings() { LoadFpSettings(x87::kDefaultControl, x87::kDefaultMxcsr); }

inline bool SameControls(const FpState& a, const FpState& b) {
  return a.x87_control == b.x87_control &&
         (a.mxcsr & ~x87::kSseFlags) == (b.mxcsr & ~x87::kSseFlags) &&
         (a.x87_status & x87::kStackTop) == (b.x87_status & x87::kStackTop);
}

// Whether every exception flag is clear, of the x87 unit and of SSE alike.
inline bool FlagsClear(const FpState& s) {
  return (s.x87_status & x87::kStatusFlags) == 0 && (s.mxcsr & x87::kSseFlags) == 0;
}

// The x87 and SSE flags of invalid operation, division by zero and overflow.
inline bool FaultFlagsRaised(const FpState& s) {
  return (s.x87_status & x87::kFaultConditions) != 0 || (s.mxcsr & x87::kFaultConditions) != 0;
}

inline std::string Describe(const FpState& s) {
  char text[80];
  std::snprintf(text, sizeof text, "x87 control %04X status %04X, MXCSR %08X",
                static_cast<unsigned>(s.x87_control), static_cast<unsigned>(s.x87_status),
                static_cast<unsigned>(s.mxcsr));
  return text;
}

#else

struct FpState {
  int rounding = 0;
  int flags = 0;
};

inline FpState CaptureFpState() { return {std::fegetround(), std::fetestexcept(FE_ALL_EXCEPT)}; }

inline void RestoreDefaultFpSettings() {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

inline bool SameControls(const FpState& a, const FpState& b) { return a.rounding == b.rounding; }
inline bool FlagsClear(const FpState& s) { return s.flags == 0; }
inline bool FaultFlagsRaised(const FpState& s) {
  return (s.flags & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) != 0;
}

inline std::string Describe(const FpState& s) {
  return "rounding " + std::to_string(s.rounding) + ", flags " + std::to_string(s.flags);
}

#endif

}  // namespace rflevel::fuzz

#endif  // RFLEVEL_FUZZ_FP_STATE_H_
