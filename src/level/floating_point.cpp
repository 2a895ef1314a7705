#include "rflevel/floating_point.h"

#include <cfenv>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#define RFLEVEL_HAVE_X87_CONTROL 1
#endif

namespace rflevel {

void InitFloatingPoint() {
#ifdef RFLEVEL_HAVE_X87_CONTROL
  // Every condition masked, 64-bit significand, rounding to nearest (the x87 default word).
  fpu_control_t cw = x87::kDefaultControl;
  _FPU_SETCW(cw);
#endif
#ifdef __GLIBC__
  fedisableexcept(FE_ALL_EXCEPT);
#endif
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace rflevel
