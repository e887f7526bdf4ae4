// Statistics calculations on the sizes the calculator allows: One-Variable
// and LinearReg (with MSe) over 9,999 values, TwoWayANOVA with 5×6 levels
// and 4 observations per cell, and 10,000 calls each of NormCD, TCD (df 7)
// and BinomialCD (n 50). tools/stats_vs_r.py times R on the same work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using namespace statcalc;

void PutList(const char* name, const std::vector<double>& values) {
  McsCreateList("main", name, 12, static_cast<uint32_t>(values.size()), 1);
  // A new list of reals holds its elements one after another.
  uint8_t* data = nullptr;
  McsLocateListElement("main", name, 0, nullptr, &data, nullptr);
  for (uint32_t i = 0; i < values.size(); ++i) {
    const Real r = Real::Of(values[i]);
    std::memcpy(data + 12 * i, r.v.bytes, 12);
  }
}

// The same data as tools/stats_vs_r.py: x_i = i mod 97 + i/1000, y_i a
// line with a wobble.
void MakeStore() {
  if (McsArenaBase() == nullptr) McsInitArena();
  McsCreateFolder("main", nullptr);
  // An earlier benchmark's results (ModeStat of 9,999 values) would leave
  // the store too full for the two-way design.
  StatCalcRecord().ClearResults();
  std::vector<double> x, y;
  for (int i = 0; i < 9999; ++i) {
    x.push_back((i % 97) + i / 1000.0);
    y.push_back(3.5 * x.back() + 2 + std::sin(i) * 4);
  }
  PutList("bx", x);
  PutList("by", y);
  std::vector<double> a, b, z;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 6; ++j) {
      for (int k = 0; k < 4; ++k) {
        a.push_back(i + 1);
        b.push_back(j + 1);
        z.push_back(10 + i + 0.5 * j + std::cos(i * 24 + j * 4 + k) * 2);
      }
    }
  }
  PutList("fa", a);
  PutList("fb", b);
  PutList("fy", z);
}

void BM_OneVariable(benchmark::State& state) {
  MakeStore();
  for (auto _ : state) {
    StatCalcRecord r;
    r.SetXList("main", "bx", 0);
    r.SetFreqList(nullptr, nullptr, 1, 0);
    r.SetCalcType(kCalcOneVariable, 0);
    if (const uint16_t e = r.Calculate(0)) {
      state.SkipWithError(("calculation failed with " + std::to_string(e)).c_str());
      break;
    }
    r.DeleteWorkLists();
  }
}
BENCHMARK(BM_OneVariable)->Unit(benchmark::kMillisecond);

void BM_LinearRegWithMSe(benchmark::State& state) {
  MakeStore();
  for (auto _ : state) {
    StatCalcRecord r;
    r.SetXList("main", "bx", 0);
    r.SetYList("main", "by", 0);
    r.SetFreqList(nullptr, nullptr, 1, 0);
    r.SetCalcType(kCalcLinear, 0);
    if (const uint16_t e = r.Calculate(0)) {
      state.SkipWithError(("calculation failed with " + std::to_string(e)).c_str());
      break;
    }
    r.DeleteWorkLists();
  }
}
BENCHMARK(BM_LinearRegWithMSe)->Unit(benchmark::kMillisecond);

void BM_TwoWayAnova(benchmark::State& state) {
  MakeStore();
  for (auto _ : state) {
    TwoWayAnovaRecord r;
    r.factorA = {"main", "fa"};
    r.factorB = {"main", "fb"};
    r.data = {"main", "fy"};
    if (const uint16_t e = StatTwoWayAnova(0, r)) {
      state.SkipWithError(("TwoWayANOVA failed with " + std::to_string(e)).c_str());
      break;
    }
  }
}
BENCHMARK(BM_TwoWayAnova)->Unit(benchmark::kMillisecond);

void BM_NormCD10000(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      NormCDRecord r{Real::Of(-3 + i * 0.0006), Real::Of(1.5), Real::Int(1), Real::Int(0), {}, {}, {}};
      benchmark::DoNotOptimize(StatNormCD(r));
    }
  }
}
BENCHMARK(BM_NormCD10000)->Unit(benchmark::kMillisecond);

void BM_TCD10000(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      TCDRecord r{Real::Of(-3 + i * 0.0006), Real::Of(1.5), Real::Int(7), {}, {}, {}};
      benchmark::DoNotOptimize(StatTCD(r));
    }
  }
}
BENCHMARK(BM_TCD10000)->Unit(benchmark::kMillisecond);

void BM_BinomialCD10000(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      BinomialRecord r{Real::Int(50), Real::Of(0.3), Real::Int(i % 50), {}};
      benchmark::DoNotOptimize(StatBinomialCD(r));
    }
  }
}
BENCHMARK(BM_BinomialCD10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
