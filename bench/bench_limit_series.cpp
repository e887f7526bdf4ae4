// The limit and series engines on problems of some size: the limit of a
// rational expression of degree 20 (at infinity and at a common root of
// numerator and denominator), and the series of a product of three
// functions to order 10.
//
//   bench_limit_series --benchmark_filter=Limit

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/parse/cas_parse.h"

namespace {

CasNode* Parse(const std::string& text) {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasParseInput(text.c_str(), &position, &code);
  if (tree == nullptr) CasRaiseError(kCasErrSyntax);
  return tree;
}

// sum of k*x^k for k = 0..degree, shifted by s.
std::string Polynomial(int degree, int shift) {
  std::string text = std::to_string(shift);
  for (int k = 1; k <= degree; ++k) text += "+" + std::to_string(k + shift) + "*x^" + std::to_string(k);
  return "(" + text + ")";
}

// lim(expression, x, point), the point built here (the parser reads no
// infinity sign from plain text).
CasNode* LimitNode(const std::string& expression, CasNode* point) {
  CasNode* const operands[] = {Parse(expression), CasNewNameX(), point};
  CasNode* node = CasNewNodeOver(kOpLim, operands);
  node->flags = 0;
  return node;
}

void RunLimit(benchmark::State& state, const std::string& text, bool atInfinity) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* tree = nullptr;
    if (cas::RunGuarded([&] { tree = LimitNode(text, atInfinity ? CasNewPlusInfinity() : CasNewOne()); }) != kCasOk) {
      state.SkipWithError("the limit did not parse");
      return;
    }
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (cas::RunGuarded([&] { result = CasEvaluate(tree); }) != kCasOk || result->opcode == kOpLim) {
      state.SkipWithError("the limit was not found");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_LimitRationalDegree20AtInfinity(benchmark::State& state) {
  RunLimit(state, Polynomial(20, 1) + "/" + Polynomial(20, 2), true);
}
BENCHMARK(BM_LimitRationalDegree20AtInfinity)->Unit(benchmark::kMillisecond);

void BM_LimitRationalDegree20AtCommonRoot(benchmark::State& state) {
  RunLimit(state, "(x^20-1)/(x^19-1)", false);
}
BENCHMARK(BM_LimitRationalDegree20AtCommonRoot)->Unit(benchmark::kMillisecond);

void BM_SeriesOfThreeFactorsToOrder10(benchmark::State& state) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* expression = nullptr;
    if (cas::RunGuarded([&] { expression = CasEvaluate(Parse("sin(x)*cos(x)*exp(x)")); }) != kCasOk) {
      state.SkipWithError("the expression did not parse");
      return;
    }
    state.ResumeTiming();
    CasNode* node = nullptr;
    const CasErrorCode code = cas::RunGuarded([&] {
      cas::ModeScope scope;
      scope.ComplexAllowed(1);
      CasNode* x = CasNewNameX();
      CasNode* zero = CasNewZero();
      CasNode* order = CasNewIntegerFromInt(10);
      std::uint8_t flag = 0;
      node = CasSeriesExpand(CasNewSeriesNode(x, zero, expression, nullptr), order, &flag);
    });
    if (code != kCasOk || node->opcode == kOpFailed) {
      state.SkipWithError("the series failed");
      return;
    }
    benchmark::DoNotOptimize(node);
  }
}
BENCHMARK(BM_SeriesOfThreeFactorsToOrder10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
