// The bits of the floating-point control and status registers, and the format of long double:
// what the core's arithmetic, its tests and its fuzzing set, clear and check.
#ifndef RFLEVEL_X87_REGISTERS_H_
#define RFLEVEL_X87_REGISTERS_H_

#include <cstdint>
#include <limits>

namespace rflevel {

// The bits of the x86 floating-point control and status registers that the program sets,
// clears and checks: the x87 control and status words and SSE's MXCSR.
namespace x87 {
// The six conditions, at the same places in the control word's masks and the status word's
// flags (and MXCSR's flags): invalid operation, denormal operand, division by zero, overflow,
// underflow, inexact result.
inline constexpr std::uint16_t kInvalidOperation = 0x0001;
inline constexpr std::uint16_t kDivisionByZero = 0x0004;
inline constexpr std::uint16_t kOverflow = 0x0008;
inline constexpr std::uint16_t kAllConditions = 0x003F;
inline constexpr std::uint16_t kFaultConditions = kInvalidOperation | kDivisionByZero | kOverflow;
// Control word: precision control (bits 8-9) and rounding control (bits 10-11).
inline constexpr std::uint16_t kPrecisionControl = 0x0300;
inline constexpr std::uint16_t kPrecision53 = 0x0200;
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRoundingControl = 0x0C00;  // 00: to nearest, ties to even
// The word a process starts with: everything masked, 64-bit precision, to nearest.
inline constexpr std::uint16_t kDefaultControl = 0x037F;
// Status word: the condition flags with the stack-fault and summary bits, and the stack top.
inline constexpr std::uint16_t kStatusFlags = 0x00FF;
inline constexpr std::uint16_t kStackTop = 0x3800;
// MXCSR: the flags, the masks, the rounding control, flush-to-zero and denormals-are-zero.
inline constexpr std::uint32_t kSseFlags = kAllConditions;
inline constexpr std::uint32_t kSseMasks = 0x1F80;
inline constexpr std::uint32_t kSseRoundingControl = 0x6000;
inline constexpr std::uint32_t kSseFlushAndDenormalsToZero = 0x8040;
inline constexpr std::uint32_t kDefaultMxcsr = kSseMasks;
}  // namespace x87

// Whether long double is the x87 extended format (64-bit significand, 15-bit exponent).
inline constexpr bool kExtendedIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                       std::numeric_limits<long double>::max_exponent == 16384;

}  // namespace rflevel

#endif  // RFLEVEL_X87_REGISTERS_H_
