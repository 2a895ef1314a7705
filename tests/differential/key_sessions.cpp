// key_sessions: writes a seeded random typing session for `rflevel-cli --keys`, so that two
// builds of the tool (another compiler, C library, operating system or processor) can be fed
// the same keys and their outputs compared byte for byte (compare.sh).
//
//   key_sessions SEED COUNT     writes COUNT commands to standard output
//
// The same SEED and COUNT give the same bytes on every platform: the generator uses only
// 64-bit integer arithmetic (splitmix64), no floating point and no library distribution.
//
// A session is a run of episodes. Each episode works on one field, mostly, and is one of:
//   - a level typed key by key, sometimes mistyped and corrected with backspaces;
//   - a level pasted over a field's text;
//   - the walk to a fault: the thresholds where a power of ten overflows, zero or a negative
//     level in the uV and mW fields, the backspace that leaves "0." behind;
//   - junk: bytes that have no role, blanks, exponent marks, signs in odd places, bytes
//     beyond ASCII;
//   - a change of the decimal separator (mostly "." and ",", now and then another byte);
//   - clearing all six fields.
// The levels range from everyday values to the edges of the extended range (1e4932, denormals
// near 3.6e-4951, exponents up to 5000 and beyond), with up to 400 digits.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "seed_and_count.h"
#include "seeded_random.h"

namespace {

std::string Digits(Random& r, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + r.Below(10));
  return s;
}

std::string Whole(std::int64_t v) { return std::to_string(v); }

// Levels that sit on the edges the program knows of: the overflow of the power of ten in the
// uV and mW fields for each logarithmic field, the whole exponents of -4933 and below, the
// extended range's ends, NoValue (2^32 - 1), the double range.
const std::vector<std::string> kEdges = {"4942",
                                         "49428",
                                         "49427",
                                         "49427.7545",
                                         "49427.7546",
                                         "98641",
                                         "98642",
                                         "98641.509",
                                         "9999",
                                         "99999",
                                         "49368",
                                         "98582",
                                         "49321",
                                         "98535",
                                         "49291",
                                         "98505",
                                         "-98660",
                                         "-98661",
                                         "-98640",
                                         "-49223",
                                         "-49233",
                                         "-49213",
                                         "-4933",
                                         "-9866",
                                         "-98680",
                                         "-42949672940",
                                         "-21474836363",
                                         "1e4932",
                                         "1e4933",
                                         "1.18973149535723176e4932",
                                         "1.18973149535723177e4932",
                                         "3.6452e-4951",
                                         "3.6451e-4951",
                                         "1e-4951",
                                         "1e-4999",
                                         "1e-5000",
                                         "1e5000",
                                         "1e0500",
                                         "1e00000005",
                                         "4294967295",
                                         "4294967294",
                                         "4294967296",
                                         "-4294967295",
                                         "1.7976931348623157e308",
                                         "1.7976931348623159e308",
                                         "2.2250738585072014e-308",
                                         "4.9406564584124654e-324",
                                         "1e309",
                                         "1e-309",
                                         "18446744073709551615",
                                         "18446744073709551616",
                                         "9223372036854775808",
                                         "0.1",
                                         "0.01",
                                         "-20",
                                         "-99999",
                                         "0",
                                         "-0",
                                         ".",
                                         "-.",
                                         "+.",
                                         "0.",
                                         "00",
                                         "-",
                                         "",
                                         " ",
                                         "1e",
                                         "1e+",
                                         "1e-",
                                         ".e5",
                                         "e5",
                                         "1..5",
                                         "1.5.",
                                         "--1",
                                         "+-1",
                                         "1-",
                                         " 12 ",
                                         "\t12",
                                         "- 1",
                                         "1 e5",
                                         "1e 5",
                                         "1e+-5",
                                         "1,5",
                                         "1,000",
                                         "137",
                                         "107",
                                         "60",
                                         "-137",
                                         "-107",
                                         "-60",
                                         "6466",
                                         "-6467",
                                         "3190",
                                         "-3127",
                                         "6166",
                                         "12345678901234567890",
                                         "0.000123456789012345678"};

// A level as a text: everyday, scientific, long, on an edge, or somewhat broken.
std::string Level(Random& r, char separator) {
  std::string s;
  switch (r.Below(10)) {
    case 0:
    case 1:
    case 2: {  // everyday: -200 to 200, a few decimals
      s = Whole(r.Between(-200, 200));
      if (r.Chance(60)) s += separator + Digits(r, r.Below(8));
      break;
    }
    case 3: {  // many significant digits
      if (r.Chance(30)) s += '-';
      s += Digits(r, 1 + r.Below(12));
      if (r.Chance(70)) s += separator + Digits(r, r.Below(25));
      break;
    }
    case 4:
    case 5: {  // scientific, exponents across and beyond the extended range
      if (r.Chance(40)) s += '-';
      s += Digits(r, 1 + r.Below(3));
      if (r.Chance(60)) s += separator + Digits(r, r.Below(18));
      s += r.Chance(50) ? 'e' : 'E';
      const std::int64_t exponent = r.Chance(50) ? r.Between(-400, 400) : r.Between(-5200, 5200);
      if (exponent >= 0 && r.Chance(20)) s += '+';
      s += Whole(exponent);
      break;
    }
    case 6:
    case 7: {  // an edge, sometimes nudged by a last digit
      s = r.Pick(kEdges);
      if (r.Chance(25)) s += static_cast<char>('0' + r.Below(10));
      break;
    }
    case 8: {  // long: up to 400 digits, with or without a fraction
      s = Digits(r, 20 + r.Below(381));
      if (r.Chance(50)) s.insert(1 + r.Below(s.size() - 1), 1, separator);
      if (r.Chance(20)) s = "-" + s;
      break;
    }
    default: {  // a power of ten's worth of zeros around the extended range's edge
      s = "1";
      if (r.Chance(50)) s += separator;
      s += std::string(static_cast<std::size_t>(4925 + r.Below(12)), '0');
      break;
    }
  }
  if (separator != '.' && r.Chance(5)) {  // the other separator, as a user may type it
    for (char& c : s) {
      if (c == separator) c = '.';
    }
  }
  return s;
}

// A byte a user may press by mistake or on purpose: a role, a blank, a letter, beyond ASCII.
char Junk(Random& r) {
  static constexpr char kBytes[] = "+-.,eE xX\t;:/*#0123456789aZ\x7F\x80\xB5\xB7\xBC\xCE\xFF";
  return kBytes[r.Below(sizeof kBytes - 1)];
}

class Session {
 public:
  Session(std::uint64_t seed, std::uint64_t count) : r_(seed), left_(count) {}

  void Run() {
    std::printf("# rflevel-cli --keys session: key_sessions %llu %llu\n",
                static_cast<unsigned long long>(seed_echo_),
                static_cast<unsigned long long>(left_));
    Separator('.');  // whatever the locale of the tool that replays it
    while (left_ > 0) Episode();
  }

  void Seed(std::uint64_t seed) { seed_echo_ = seed; }

 private:
  void Emit(const std::string& line) {
    if (left_ == 0) return;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    --left_;
  }

  static std::string Field(int n) { return std::string(1, static_cast<char>('0' + n)); }

  void Type(int field, std::string_view text) {
    Emit("type " + Field(field) + " " + std::string(text));
  }
  void Back(int field, std::uint64_t k) {
    Emit(k == 1 && r_.Chance(50) ? "back " + Field(field)
                                 : "back " + Field(field) + " " + std::to_string(k));
  }
  void Set(int field, std::string_view text) {
    Emit("set " + Field(field) + " " + std::string(text));
  }
  void Separator(char c) {
    separator_ = c;
    Emit(std::string("sep ") + c);
  }

  int AnyField() { return static_cast<int>(1 + r_.Below(6)); }

  // Types the text key by key, or in chunks, with an occasional slip put right. A long text
  // is pasted but for its last few keys, as a user would bring it in.
  void TypeOut(int field, const std::string& text) {
    std::size_t i = 0;
    if (text.size() > 40) {
      i = text.size() - 1 - r_.Below(6);
      Set(field, std::string_view(text).substr(0, i));
    }
    while (i < text.size() && left_ > 0) {
      if (r_.Chance(5)) {  // a slip: a wrong key, then a backspace
        Type(field, std::string(1, Junk(r_)));
        Back(field, 1);
      }
      const std::size_t n = r_.Chance(70) ? 1 : 1 + r_.Below(text.size() - i);
      Type(field, std::string_view(text).substr(i, n));
      i += n;
    }
  }

  void Episode() {
    const int field = AnyField();
    switch (r_.Below(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:  // a level typed into a field, then maybe edited
        if (r_.Chance(40)) Set(field, "");
        TypeOut(field, Level(r_, separator_));
        while (r_.Chance(30)) {
          Back(field, 1 + r_.Below(3));
          if (r_.Chance(60)) TypeOut(field, Digits(r_, 1 + r_.Below(3)));
        }
        break;
      case 6:
      case 7:
      case 8:  // pasted
        Set(field, Level(r_, separator_));
        if (r_.Chance(50)) TypeOut(field, Digits(r_, 1 + r_.Below(2)));
        break;
      case 9:
      case 10:
      case 11:
        Fault();
        break;
      case 12:
      case 13: {  // junk typed and pasted
        std::string junk;
        for (std::uint64_t i = 0, n = 1 + r_.Below(6); i < n; ++i) junk += Junk(r_);
        if (r_.Chance(50)) {
          TypeOut(field, junk);
        } else {
          Set(field, r_.Chance(50) ? junk : Level(r_, separator_) + junk);
        }
        break;
      }
      case 14:  // backspaces, now and then far more than the text holds
        Back(field, r_.Chance(80) ? 1 + r_.Below(4) : 1 + r_.Below(100000));
        break;
      case 15:
      case 16: {  // the separator changes
        static const std::vector<char> kOthers = {';', 'x', 'e', '-', '0', '\xB7', '\xFF', ' '};
        if (r_.Chance(85)) {
          Separator(separator_ == '.' ? ',' : '.');
        } else {
          Separator(r_.Pick(kOthers));
        }
        break;
      }
      case 17:  // every field cleared, the separator back to "."
        for (int f = 1; f <= 6; ++f) Set(f, "");
        if (separator_ != '.') Separator('.');
        break;
      default:  // a paste into another field, which then drives the rest
        Set(field, Level(r_, separator_));
        TypeOut(AnyField(), Level(r_, separator_));
        break;
    }
  }

  // The ways an update meets a fault, and what follows it.
  void Fault() {
    switch (r_.Below(8)) {
      case 0: {  // zero in the uV or mW field: typed, or "." alone, or a lone "-" then a digit
        const int field = r_.Chance(50) ? 5 : 6;
        Set(field, "");
        static const std::vector<std::string> kKeys = {"0", ".", "-5", "-0", "00", "-."};
        TypeOut(field, r_.Pick(kKeys));
        break;
      }
      case 1: {  // 0.1 left by -20 dBuV, then a backspace leaves "0."
        Set(1, "");
        TypeOut(1, r_.Chance(50) ? "-20" : "-" + Whole(r_.Between(20, 99999)));
        Back(r_.Chance(50) ? 5 : 6, 1 + r_.Below(3));
        Type(r_.Chance(50) ? 5 : 6, "-");
        break;
      }
      case 2: {  // the overflow thresholds, typed up to the last digit
        const int field = static_cast<int>(1 + r_.Below(4));
        static const std::vector<std::string> kWalks = {"49428", "98642", "99999", "49368", "98582",
                                                        "49321", "98535", "49291", "98505"};
        Set(field, "");
        TypeOut(field, r_.Pick(kWalks));
        break;
      }
      case 3: {  // whole exponents of -4933 and below
        const int field = static_cast<int>(1 + r_.Below(4));
        Set(field, "");
        static const std::vector<std::string> kWalks = {"-98660", "-98661", "-98640", "-49223",
                                                        "-49233", "-4933",  "-9866"};
        TypeOut(field, r_.Pick(kWalks) + (r_.Chance(50) ? "0" : ""));
        break;
      }
      case 4: {  // a negative level pasted into uV or mW, then typed at
        const int field = r_.Chance(50) ? 5 : 6;
        Set(field, "-" + Level(r_, separator_));
        TypeOut(field, Digits(r_, 1));
        break;
      }
      case 5: {  // far beyond the range in a logarithmic field
        const int field = static_cast<int>(1 + r_.Below(4));
        Set(field, Digits(r_, 5 + r_.Below(3)));
        TypeOut(field, Digits(r_, 1 + r_.Below(2)));
        break;
      }
      case 6: {  // the next key after a fault works
        Set(5, "");
        Type(5, "0");
        Type(5, "1");
        break;
      }
      default: {  // denormal and vanishing linear levels
        const int field = r_.Chance(50) ? 5 : 6;
        Set(field, "");
        TypeOut(field, "0" + std::string(1, separator_) + std::string(r_.Below(20), '0') + "1");
        break;
      }
    }
  }

  Random r_;
  std::uint64_t left_;
  std::uint64_t seed_echo_ = 0;
  char separator_ = '.';
};

}  // namespace

int main(int argc, char** argv) {
  SeedAndCount run;
  if (!ReadSeedAndCount(argc, argv, "key_sessions", run)) return 2;
  const std::uint64_t seed = run.seed, count = run.count;
  Session session(seed, count);
  session.Seed(seed);
  session.Run();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
