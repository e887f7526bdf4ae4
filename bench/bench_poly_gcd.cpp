// Polynomial gcd: two expanded products of degree 30 sharing a factor of
// degree 10, as coefficient lists (the subresultant algorithm alone) and
// as expanded trees in x (conversion, gcd, conversion back); and the
// big-integer gcd that every fraction sum runs.
//
//   bench_poly_gcd
//
// Each iteration builds its operands with timing paused; the pool is reset
// between iterations.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

namespace {

// (x + c)^n as a coefficient list.
CasNode* LinearPower(int c, int n) {
  CasNode* result = CasCoefficientListOne();
  for (int i = 0; i < n; ++i) {
    CasNode* factor = CasCoefficientListOne();
    CasSetCoefficientOfDegree(factor, 1, CasNewOne());
    CasSetCoefficientOfDegree(factor, 0, CasNewIntegerFromInt(c));
    result = CasPolyMultiply(result, factor);
  }
  return result;
}

// (x+1)^10 (x-2)^10 (x+3)^10 and (x+1)^10 (x+5)^10 (x-7)^10.
void Operands(CasNode** a, CasNode** b) {
  CasNode* common = LinearPower(1, 10);
  *a = CasPolyMultiply(CasPolyMultiply(CasCopyTree(common), LinearPower(-2, 10)), LinearPower(3, 10));
  *b = CasPolyMultiply(CasPolyMultiply(common, LinearPower(5, 10)), LinearPower(-7, 10));
}

void BM_SubresultantGcdDegree30Lists(benchmark::State& state) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    cas::RunGuarded([&] { Operands(&a, &b); });
    state.ResumeTiming();
    CasNode* g = nullptr;
    if (const CasErrorCode code = cas::RunGuarded([&] { g = CasSubresultantGcd(a, b); }); code != kCasOk) {
      state.SkipWithError(("gcd raised " + std::to_string(code)).c_str());
      return;
    }
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_SubresultantGcdDegree30Lists)->Unit(benchmark::kMillisecond);

void BM_GcdOfExpandedTreesDegree30(benchmark::State& state) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    cas::RunGuarded([&] {
      Operands(&a, &b);
      a = CasFromCoefficientList(a, CasNewNameX());
      b = CasFromCoefficientList(b, CasNewNameX());
    });
    state.ResumeTiming();
    CasNode* g = nullptr;
    if (const CasErrorCode code = cas::RunGuarded([&] { g = CasGcdExpanded(a, b); }); code != kCasOk) {
      state.SkipWithError(("gcd raised " + std::to_string(code)).c_str());
      return;
    }
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_GcdOfExpandedTreesDegree30)->Unit(benchmark::kMillisecond);

// gcd of two 120-byte integers sharing a 40-byte factor.
void BM_BigGcd120Bytes(benchmark::State& state) {
  cas::Engine engine;
  BigInt* a = nullptr;
  BigInt* b = nullptr;
  cas::RunGuarded([&] {
    BigInt* common = BigNew(40);
    BigInt* x = BigNew(80);
    BigInt* y = BigNew(80);
    for (int i = 0; i < 80; ++i) {
      BigMagnitude(x)[i] = static_cast<std::uint8_t>(i * 37 + 11);
      BigMagnitude(y)[i] = static_cast<std::uint8_t>(i * 53 + 7);
      if (i < 40) BigMagnitude(common)[i] = static_cast<std::uint8_t>(i * 91 + 3);
    }
    a = BigMul(x, BigCopy(common));
    b = BigMul(y, common);
  });
  for (auto _ : state) {
    BigInt* g = nullptr;
    cas::RunGuarded([&] { g = BigGcd(BigCopy(a), BigCopy(b)); });
    benchmark::DoNotOptimize(g);
    cas::RunGuarded([&] { BigFree(g); });
  }
}
BENCHMARK(BM_BigGcd120Bytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
