// The command line of the differential tests' generators, `PROGRAM SEED COUNT`: the seed of
// the run and how many items it writes, both whole numbers in decimal, e.g. `key_sessions 3
// 25000`.
#ifndef RFLEVEL_TESTS_DIFFERENTIAL_SEED_AND_COUNT_H_
#define RFLEVEL_TESTS_DIFFERENTIAL_SEED_AND_COUNT_H_

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

struct SeedAndCount {
  std::uint64_t seed = 0;
  std::uint64_t count = 0;
};

// Whether `text` is a whole number in decimal, all of it; the number in `value`.
inline bool ParseWholeNumber(const char* text, std::uint64_t& value) {
  const std::string_view s(text);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Reads SEED and COUNT into `out`; false, with the usage line on standard error, for any other
// command line.
inline bool ReadSeedAndCount(int argc, char** argv, const char* program, SeedAndCount& out) {
  if (argc == 3 && ParseWholeNumber(argv[1], out.seed) && ParseWholeNumber(argv[2], out.count)) {
    return true;
  }
  std::fprintf(stderr, "usage: %s SEED COUNT\n", program);
  return false;
}

#endif  // RFLEVEL_TESTS_DIFFERENTIAL_SEED_AND_COUNT_H_
