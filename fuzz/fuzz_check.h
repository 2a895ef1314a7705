// What the fuzz targets share: a check that stops the input's run with a readable report, and
// a printable form of arbitrary bytes for those reports.
#ifndef RFLEVEL_FUZZ_FUZZ_CHECK_H_
#define RFLEVEL_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace rflevel::fuzz {

// What a failed check throws in the replay program (replay_main.cpp), which reports the input
// and goes on with the next, so that one run names every input that fails (and, under memcheck,
// whose verdicts differ with valgrind's 53-bit x87 arithmetic, still runs every input).
struct CheckFailed {};

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
#ifdef RFLEVEL_FUZZ_LIBFUZZER
  std::abort();  // libFuzzer saves the input
#else
  throw CheckFailed{};
#endif
}

// The text between double quotes, with every byte outside printable ASCII as \xHH.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out + "\"";
}

// A long double as its 80-bit pattern and its value.
inline std::string Bits(long double value) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  std::string out;
  char hex[4];
  for (std::size_t i = sizeof value < 10 ? sizeof value : 10; i-- > 0;) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    out += hex;
  }
  char text[64];
  std::snprintf(text, sizeof text, " (%.21Lg)", value);
  return out + text;
}

}  // namespace rflevel::fuzz

// Evaluates `detail` (a std::string) only when the check fails.
#define FUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                 \
    if (!(condition)) ::rflevel::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)

#endif  // RFLEVEL_FUZZ_FUZZ_CHECK_H_
