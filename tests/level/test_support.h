// Helpers shared by the core's tests: extended values from their bits, the separator pinned
// for one test, and six strings standing in for the window's fields.
#ifndef RFLEVEL_TESTS_LEVEL_TEST_SUPPORT_H_
#define RFLEVEL_TESTS_LEVEL_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "extended_format.h"
#include "level_internal.h"

namespace rflevel::test {

// The fields of an x87 extended value from its sign-and-exponent field (bit 15 the sign, bits
// 0-14 the biased exponent) and its 64-bit significand (bit 63 the explicit integer bit).
inline ExtendedFields FieldsFromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return {significand, sign_exponent & kExtendedMaxBiased, (sign_exponent >> 15) != 0};
}

// The value of those fields: their ten bytes where long double is the x87 format, the same
// value elsewhere (every finite extended value has a long double on machines with IEEE quad).
inline long double ExtendedFromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return FromFields(FieldsFromBits(sign_exponent, significand));
}

// Exact equality that also tells +0 from -0, printed as hex floats on failure.
inline ::testing::AssertionResult SameValue(long double expected, long double actual) {
  if (expected == actual && std::signbit(expected) == std::signbit(actual)) {
    return ::testing::AssertionSuccess();
  }
  char e[64];
  char a[64];
  std::snprintf(e, sizeof e, "%La", expected);
  std::snprintf(a, sizeof a, "%La", actual);
  return ::testing::AssertionFailure() << "expected " << e << ", got " << a;
}

// Equal fields, printed as biased exponent:significand and sign on failure.
inline ::testing::AssertionResult SameFields(const ExtendedFields& expected,
                                             const ExtendedFields& actual) {
  if (expected.significand == actual.significand &&
      expected.biased_exponent == actual.biased_exponent && expected.negative == actual.negative) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hex << "expected " << expected.biased_exponent << ":" << expected.significand
         << (expected.negative ? "-" : "+") << ", got " << actual.biased_exponent << ":"
         << actual.significand << (actual.negative ? "-" : "+");
}

// A fixture that gives every test the floating-point environment it found: the tests that
// change rounding, precision or flags leave nothing behind for the next.
class FloatingPointEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { std::fegetenv(&saved_); }
  void TearDown() override { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
// A caller's x87 precision control of 53 bits.
inline void SetX87DoublePrecision() {
  std::fenv_t env;
  std::fegetenv(&env);
  env.__control_word = static_cast<unsigned short>((env.__control_word & ~x87::kPrecisionControl) |
                                                   x87::kPrecision53);
  std::fesetenv(&env);
}
#endif

// Sets the decimal separator for the lifetime of the guard and puts "." back afterwards.
class SeparatorGuard {
 public:
  explicit SeparatorGuard(char separator) { SetDecimalSeparator(separator); }
  ~SeparatorGuard() { SetDecimalSeparator(kDefaultDecimalSeparator); }
  SeparatorGuard(const SeparatorGuard&) = delete;
  SeparatorGuard& operator=(const SeparatorGuard&) = delete;
};

// The six fields as strings; every write is logged, so a test can tell a field rewritten with
// its old text from one left alone.
class SixFields : public FieldAccess {
 public:
  SixFields() = default;
  explicit SixFields(std::array<std::string, kUnitCount> texts) : texts_(std::move(texts)) {}

  std::string FieldText(Unit u) const override { return texts_[Index(u)]; }
  void SetFieldText(Unit u, std::string_view text) override {
    texts_[Index(u)] = text;
    writes_.push_back(u);
  }

  std::string& operator[](Unit u) { return texts_[Index(u)]; }
  const std::array<std::string, kUnitCount>& texts() const { return texts_; }
  const std::vector<Unit>& writes() const { return writes_; }
  void ForgetWrites() { writes_.clear(); }

 private:
  std::array<std::string, kUnitCount> texts_;
  std::vector<Unit> writes_;
};

// Types `keys` one by one at the end of field `u`, as the window does: each key is handed to
// the core first and applied to the field only when the outcome says so. Returns the outcome of
// the last key.
inline UpdateOutcome TypeAtEnd(SixFields& fields, Unit u, std::string_view keys) {
  UpdateOutcome outcome;
  for (char key : keys) {
    const std::string before = fields.FieldText(u);
    outcome = TypeKey(fields, u, key, CaretAtEnd(before));
    if (outcome.apply) {
      std::string after = before;
      if (key == kBackspace) {
        if (!after.empty()) after.pop_back();
      } else {
        after.push_back(key);
      }
      fields[u] = after;
    }
  }
  return outcome;
}

}  // namespace rflevel::test

#endif  // RFLEVEL_TESTS_LEVEL_TEST_SUPPORT_H_
