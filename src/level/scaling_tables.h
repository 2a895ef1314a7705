// The tables of powers of ten behind ScaleByPowerOfTen, and the scaling itself in a form the
// compiler can inline into number reading and number display, whose hot paths call it.
#ifndef RFLEVEL_SCALING_TABLES_H_
#define RFLEVEL_SCALING_TABLES_H_

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace rflevel {

// Each entry is the extended value nearest its power of ten (the compiler rounds decimal
// literals correctly); up to 10^27 they are exact. Where long double is narrower than the
// extended format, the entries beyond its range are infinite, and so are the scalings that
// need them.
#if LDBL_MAX_10_EXP >= 4932
#define RFLEVEL_BIG(lit) lit
#else
#define RFLEVEL_BIG(lit) HUGE_VALL
#endif

inline constexpr std::array<long double, 32> kSmallPowers = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};

// 10^(32k), k = 0 ... 15 (entry 0 unused).
inline constexpr std::array<long double, 16> kThirtyTwos = {1e0L,
                                                            1e32L,
                                                            1e64L,
                                                            1e96L,
                                                            1e128L,
                                                            1e160L,
                                                            1e192L,
                                                            1e224L,
                                                            1e256L,
                                                            1e288L,
                                                            RFLEVEL_BIG(1e320L),
                                                            RFLEVEL_BIG(1e352L),
                                                            RFLEVEL_BIG(1e384L),
                                                            RFLEVEL_BIG(1e416L),
                                                            RFLEVEL_BIG(1e448L),
                                                            RFLEVEL_BIG(1e480L)};

// 10^(512k), k = 0 ... 9 (entry 0 unused).
inline constexpr std::array<long double, 10> kFiveTwelves = {1e0L,
                                                             RFLEVEL_BIG(1e512L),
                                                             RFLEVEL_BIG(1e1024L),
                                                             RFLEVEL_BIG(1e1536L),
                                                             RFLEVEL_BIG(1e2048L),
                                                             RFLEVEL_BIG(1e2560L),
                                                             RFLEVEL_BIG(1e3072L),
                                                             RFLEVEL_BIG(1e3584L),
                                                             RFLEVEL_BIG(1e4096L),
                                                             RFLEVEL_BIG(1e4608L)};

#undef RFLEVEL_BIG

inline constexpr std::int32_t kScaleLimit = 5120;  // 10 * 512: beyond the last table entry

// See ScaleByPowerOfTen.
inline long double ScaledByPowerOfTen(long double value, std::int32_t n) {
  if (n == 0) return value;
  if (n <= -kScaleLimit) return 0.0L;
  const bool divide = n < 0;
  const auto m = static_cast<std::uint32_t>(divide ? -n : n);
  const long double a = kSmallPowers[m % 32];
  const std::uint32_t b = (m / 32) % 16;
  const std::uint32_t c = m / 512;
  if (divide) {
    value /= a;
    if (b != 0) value /= kThirtyTwos[b];
    if (c != 0) value /= kFiveTwelves[c];
  } else {
    value *= a;
    if (b != 0) value *= kThirtyTwos[b];
    if (c != 0) value *= kFiveTwelves[c];
  }
  return value;
}

}  // namespace rflevel

#endif  // RFLEVEL_SCALING_TABLES_H_
