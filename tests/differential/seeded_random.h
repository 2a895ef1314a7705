// The seeded generator of the differential tests (splitmix64): the same seed gives the same
// numbers on every machine and with every compiler, so that two builds are fed the same input.
#ifndef RFLEVEL_TESTS_DIFFERENTIAL_SEEDED_RANDOM_H_
#define RFLEVEL_TESTS_DIFFERENTIAL_SEEDED_RANDOM_H_

#include <cstdint>
#include <vector>

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // A whole number from 0 to n - 1 (n > 0).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  bool Chance(unsigned percent) { return Below(100) < percent; }

  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_;
};

#endif  // RFLEVEL_TESTS_DIFFERENTIAL_SEEDED_RANDOM_H_
