// core_samples: writes what the conversion core makes of seeded random inputs, one line each,
// so that the core of two builds (another C library, compiler, system or processor) can be
// compared byte for byte with cmp. Where rflevel-cli's sessions check what a user sees, this
// checks the core's arithmetic on millions of inputs, including the C library's functions it
// builds on (log10, exp2, ldexp, rint, trunc), whose results differ between C libraries for
// some arguments.
//
//   core_samples SEED COUNT   writes COUNT lines to standard output
//
// A line is one of
//   c UNIT LEVEL_BITS  B_BITS  then for each unit: BITS TEXT    (a level converted to all six)
//   p T_BITS  BITS                                              (PowerOfTen)
//   r TEXT  BITS                                                (TryReadNumber)
//   d BITS  TEXT                                                (DisplayText)
// with BITS the value's bytes in hex (F for a fault, - for no value). The bits are comparable
// between builds with the same long double; the texts between any two.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "level_internal.h"
#include "seed_and_count.h"
#include "seeded_random.h"

namespace {

// The bytes that hold the value: 10 for the x87 format, all of them otherwise.
template <class T>
std::string Bits(T value) {
  constexpr std::size_t kSize = sizeof(T) == 16 && rflevel::kExtendedIsX87 ? 10 : sizeof(T);
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = kSize; i-- > 0;) {
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 15];
  }
  return s;
}

template <class T>
std::string Bits(const rflevel::Checked<T>& c) {
  return c.ok() ? Bits(c.value) : std::string("F");
}

long double Scaled(std::uint64_t bits, int exponent) {
  return std::ldexp(static_cast<long double>(static_cast<std::int64_t>(bits)), exponent);
}

// A level as a field may hand it on: everyday, whole, any double, or near the faults.
double Level(Random& r) {
  switch (r.Below(5)) {
    case 0:
      return static_cast<double>(static_cast<std::int64_t>(r.Below(400001)) - 200000) / 1000.0;
    case 1:
      return static_cast<double>(static_cast<std::int64_t>(r.Below(200001)) - 100000);
    case 2: {
      const std::uint64_t bits = r.Next() & 0xFFEFFFFFFFFFFFFFu;  // any finite double
      double x;
      std::memcpy(&x, &bits, sizeof x);
      return x;
    }
    case 3:  // just around the overflow bounds of the linear fields
      return static_cast<double>(49000 + r.Below(50000)) +
             static_cast<double>(r.Below(1000000)) / 1000000.0;
    default:
      return std::ldexp(static_cast<double>(r.Next() >> 11), -53) * 200000.0 - 100000.0;
  }
}

// An exponent for PowerOfTen: any fraction, whole numbers, the edges of the extended range.
long double Exponent(Random& r) {
  switch (r.Below(4)) {
    case 0:
      return Scaled(r.Next(), -50);  // |t| below 8192, 64 significant bits
    case 1:
      return static_cast<long double>(static_cast<std::int64_t>(r.Below(20001)) - 10000);
    case 2:
      return 4932.0L + Scaled(r.Next() >> 2, -62) * (r.Below(2) ? 1 : -1);
    default:
      return Scaled(r.Next(), -62);  // |t| below 2
  }
}

std::string Text(Random& r) {
  static constexpr char kChars[] = "0123456789.-+eE ,";
  std::string s;
  const std::size_t length = 1 + r.Below(r.Below(4) == 0 ? 60 : 20);
  for (std::size_t i = 0; i < length; ++i) {
    s +=
        r.Below(3) != 0 ? static_cast<char>('0' + r.Below(10)) : kChars[r.Below(sizeof kChars - 1)];
  }
  if (r.Below(4) == 0) s += "e" + std::to_string(static_cast<int>(r.Below(10001)) - 5000);
  return s;
}

long double AnyExtended(Random& r) {
  if constexpr (rflevel::kExtendedIsX87) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t low = r.Next(), high = r.Next();
    std::memcpy(bytes, &low, 8);
    std::memcpy(bytes + 8, &high, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
  } else {
    return Scaled(r.Next(), static_cast<int>(r.Below(32000)) - 16000);
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  SeedAndCount run;
  if (!ReadSeedAndCount(argc, argv, "core_samples", run)) return 2;
  const std::uint64_t seed = run.seed, count = run.count;
  rflevel::InitFloatingPoint();
  rflevel::SetDecimalSeparator('.');
  Random r(seed);
  std::string line;
  for (std::uint64_t i = 0; i < count; ++i) {
    switch (r.Below(4)) {
      case 0: {
        const rflevel::Unit u = rflevel::kUnits[r.Below(6)];
        const double level = Level(r);
        const rflevel::Checked<double> b = rflevel::ToReference(u, level);
        line = "c " + std::to_string(rflevel::FieldNumber(u)) + " " + Bits(level) + " " + Bits(b);
        if (b.ok()) {
          for (rflevel::Unit v : rflevel::kUnits) {
            const rflevel::Checked<long double> y = rflevel::FromReference(v, b.value);
            line += " " + Bits(y) + " " + (y.ok() ? rflevel::DisplayText(y.value) : "");
          }
        }
        break;
      }
      case 1: {
        const long double t = Exponent(r);
        line = "p " + Bits(t) + " " + Bits(rflevel::PowerOfTen(t));
        break;
      }
      case 2: {
        const std::string text = Text(r);
        const std::optional<long double> v = rflevel::TryReadNumber(text);
        line = "r " + text + " " + (v ? Bits(*v) : std::string("-"));
        break;
      }
      default: {
        const long double x = AnyExtended(r);
        line = "d " + Bits(x) + " " + rflevel::DisplayText(x);
        break;
      }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
