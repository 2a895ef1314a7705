#include "rflevel/floating_point.h"

#include <cfenv>

#include "x87_registers.h"

#if defined(__x86_64__) || defined(__i386__)
#if defined(__GLIBC__)
#include <fpu_control.h>
#define RFLEVEL_HAVE_X87_CONTROL 1
#elif defined(_WIN32) && defined(__GNUC__)
#include <xmmintrin.h>
#define RFLEVEL_HAVE_X87_CONTROL 1
#endif
#endif

namespace rflevel {

namespace {

#ifdef RFLEVEL_HAVE_X87_CONTROL
// The C run-time decides the x87 word at start-up: glibc's and mingw-w64's leave 037F, a
// 64-bit CRT of Windows' own compiler may leave 53-bit precision. The program loads its word
// itself, so that it depends on none of them.
void LoadX87Control() {
#if defined(__GLIBC__)
  fpu_control_t cw = x87::kDefaultControl;
  _FPU_SETCW(cw);
#else
  const unsigned short cw = x87::kDefaultControl;
  __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
}
#endif

// Every SSE condition masked, as glibc's fedisableexcept does for both units elsewhere.
void MaskAllConditions() {
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#elif defined(_WIN32) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  _mm_setcsr((_mm_getcsr() | x87::kSseMasks) & ~x87::kSseFlushAndDenormalsToZero);
#endif
}

}  // namespace

void InitFloatingPoint() {
#ifdef RFLEVEL_HAVE_X87_CONTROL
  LoadX87Control();
#endif
  MaskAllConditions();
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace rflevel
