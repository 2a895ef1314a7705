// The core's hot paths beside the standard library's nearest equivalents:
//   DisplayText  vs snprintf("%.15Lg") and std::to_chars(long double, general, 15)
//   ReadNumber   vs strtold, on the short texts a field holds
//   one update   a key admitted, five fields converted and written
//   Log10Model   vs log10l (fldlg2; fyl2x), on levels as the fields hand them on
//   Exp2Model    vs exp2l (f2xm1 + 1), on fractions in [-0.5, 0.5]; the model takes at most
//                twice the instruction's time
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extended_functions.h"
#include "level_internal.h"

namespace {

// Levels as an update hands them to the display: sums, powers of ten, tiny and huge values.
const std::array<long double, 8> kValues = {
    -56.0L,
    1.5848931924611134852L,
    5.0118723362727228500e-11L,
    223872.11385683394648L,
    -59.899999999999999994L,
    7079.4578438413791080L,
    1.2589254117941672104e247L,
    0.001L,
};

// Texts as they stand in a field while the user types.
const std::array<const char*, 8> kTexts = {"4",   "-30",    "12.5", "0.001",
                                           "107", "-98660", "1e3",  "223872.113856834"};

void BM_DisplayText(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = rflevel::DisplayText(kValues[i++ % kValues.size()]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DisplayText);

void BM_WriteDisplayText(benchmark::State& state) {
  std::size_t i = 0;
  char buffer[rflevel::kMaxDisplayLength];
  for (auto _ : state) {
    std::size_t n = rflevel::WriteDisplayText(kValues[i++ % kValues.size()], '.', buffer);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_WriteDisplayText);

void BM_Snprintf15Lg(benchmark::State& state) {
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    int n = std::snprintf(buffer, sizeof buffer, "%.15Lg", kValues[i++ % kValues.size()]);
    std::string text(buffer, static_cast<std::size_t>(n));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Snprintf15Lg);

void BM_ToChars15(benchmark::State& state) {
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, kValues[i++ % kValues.size()],
                           std::chars_format::general, 15);
    std::string text(buffer, r.ptr);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ToChars15);

void BM_ReadNumber(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto v = rflevel::TryReadNumber(kTexts[i++ % kTexts.size()]);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ReadNumber);

void BM_ReadNumberRefused(benchmark::State& state) {
  const std::array<const char*, 4> refused = {"5-", "1.5.", "--", "12a"};
  std::size_t i = 0;
  for (auto _ : state) {
    auto v = rflevel::TryReadNumber(refused[i++ % refused.size()]);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ReadNumberRefused);

void BM_Strtold(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = nullptr;
    long double v = std::strtold(kTexts[i++ % kTexts.size()], &end);
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(end);
  }
}
BENCHMARK(BM_Strtold);

class Fields final : public rflevel::FieldAccess {
 public:
  std::string FieldText(rflevel::Unit u) const override { return texts[rflevel::Index(u)]; }
  void SetFieldText(rflevel::Unit u, std::string_view text) override {
    texts[rflevel::Index(u)] = text;
  }
  std::array<std::string, rflevel::kUnitCount> texts;
};

// One keystroke: "4" typed at the end of a dBm field holding "-3" (so "-34"), the other five
// fields rewritten. The field's own text is left as it was, so every iteration is the same key.
void BM_WholeUpdate(benchmark::State& state) {
  Fields fields;
  fields.texts[rflevel::Index(rflevel::Unit::kDbm)] = "-3";
  const rflevel::TextSelection caret{2, 0};
  for (auto _ : state) {
    rflevel::UpdateOutcome outcome = rflevel::TypeKey(fields, rflevel::Unit::kDbm, '4', caret);
    benchmark::DoNotOptimize(outcome);
  }
  if (fields.texts[0] != "73") state.SkipWithError("unexpected update");
}
BENCHMARK(BM_WholeUpdate);

// Levels as the uV and mW fields hand them to log10 (doubles), and fractions for 2^x.
const std::array<long double, 8> kLevels = {
    1.0e-6L, 3.16227766016838L, 47067.0L, 1.99526231496888E-11L,
    0.999L,  1.2345e300L,       50.0L,    7.0e-200L,
};
const std::array<long double, 8> kFractions = {
    0.5L, -0.4999L, 0.123456789L, -0.3L, 1.0e-10L, 0.25L, -0.0078125L, 0.4142L,
};

// f of each input in turn, the input hidden from the compiler.
template <class F>
void EachOf(benchmark::State& state, const std::array<long double, 8>& inputs, F f) {
  std::size_t i = 0;
  for (auto _ : state) {
    long double x = inputs[i++ % inputs.size()];
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(f(x));
  }
}

long double Log10Model(long double x) {
  return rflevel::FromFields(rflevel::Log10Model(rflevel::FieldsOf(x)));
}
long double Exp2Model(long double x) {
  return rflevel::FromFields(rflevel::Exp2Model(rflevel::FieldsOf(x)));
}

void BM_Log10Instruction(benchmark::State& state) {
  EachOf(state, kLevels, [](long double x) { return std::log10(x); });
}
BENCHMARK(BM_Log10Instruction);

void BM_Log10Model(benchmark::State& state) { EachOf(state, kLevels, Log10Model); }
BENCHMARK(BM_Log10Model);

void BM_Exp2Instruction(benchmark::State& state) {
  EachOf(state, kFractions, [](long double x) { return std::exp2(x); });
}
BENCHMARK(BM_Exp2Instruction);

void BM_Exp2Model(benchmark::State& state) { EachOf(state, kFractions, Exp2Model); }
BENCHMARK(BM_Exp2Model);

}  // namespace

BENCHMARK_MAIN();
