// The clearing of the floating-point exception flags at the end of a reading: a reading leaves
// them clear, whatever the caller had raised, so that nothing it met can surface later.
// Readings happen at every typed key, refused ones included, and the x87 control and status
// instructions are slow on some processors, so the flags are cleared only where set.
#ifndef RFLEVEL_READING_ENVIRONMENT_H_
#define RFLEVEL_READING_ENVIRONMENT_H_

#include <cfenv>
#include <cstdint>

#include "x87_registers.h"

namespace rflevel {

// Clears the exception flags of the x87 unit and of SSE, or those of <cfenv> elsewhere.
inline void ClearFloatingPointFlags() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  if (status & x87::kAllConditions) asm volatile("fnclex");
#if defined(__SSE__)
  std::uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  if (mxcsr & x87::kSseFlags) {
    mxcsr &= ~x87::kSseFlags;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
#endif
#else
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

}  // namespace rflevel

#endif  // RFLEVEL_READING_ENVIRONMENT_H_
