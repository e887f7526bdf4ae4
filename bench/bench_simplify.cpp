// simplify of a 200-term expression and det of a symbolic 5×5 matrix.
//
//   bench_simplify
//   tools/algebra_vs_maxima.py (times maxima and pari-gp on the same
//   problems and prints the ratios)
//
// Each iteration resets the pool and prepares its input with timing paused
// (the 200-term sum already in canonical form, the det node over a raw
// matrix), then times the command alone and checks the shape of the result.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

template <class Prepare, class Work, class Check>
void RunPrepared(benchmark::State& state, Prepare prepare, Work work, Check check) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* input = nullptr;
    if (cas::RunGuarded([&] { input = prepare(); }) != kCasOk) {
      state.SkipWithError("preparing the input raised");
      return;
    }
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (cas::RunGuarded([&] { result = work(input); }) != kCasOk) {
      state.SkipWithError("the command raised");
      return;
    }
    if (!check(result)) {
      state.SkipWithError("unexpected result");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

CasNode* Power(const char* name, int exponent) {
  return CasNewBinaryRaw(kOpPower, CasNewNameLeaf(name), CasNewIntegerFromInt(exponent));
}

// The expanded product (1 + 2x + ... + 20x^19)·(1 + 2y + ... + 10y^9):
// (i+1)(j+1)·x^i·y^j for i < 20, j < 10, 200 terms, which simplify takes
// back to the product of the two sums.
CasNode* TwoHundredTerms() {
  std::vector<CasNode*> terms;
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 10; ++j) {
      CasNode* factors[] = {CasNewIntegerFromInt((i + 1) * (j + 1)), Power("x", i), Power("y", j)};
      terms.push_back(CasNewNodeOver(kOpProduct, factors));
    }
  }
  return CasEvaluate(CasNewNodeOver(kOpSum, terms));
}

void BM_SimplifyTwoHundredTerms(benchmark::State& state) {
  RunPrepared(state, TwoHundredTerms, CasSimplify,
              [](const CasNode* r) { return r->opcode == kOpProduct && r->count == 2; });
}
BENCHMARK(BM_SimplifyTwoHundredTerms)->Unit(benchmark::kMillisecond);

// det of the 5×5 matrix of 25 distinct names a1..a5, b1..b5, ..., f1..f5:
// the 120 terms of the full expansion.
CasNode* SymbolicDet() {
  const char rows[] = {'a', 'b', 'c', 'd', 'f'};
  std::vector<CasNode*> matrix;
  for (char row : rows) {
    std::vector<CasNode*> elements;
    for (int column = 1; column <= 5; ++column) {
      const std::string name = std::string(1, row) + std::to_string(column);
      elements.push_back(CasNewNameLeaf(name.c_str()));
    }
    matrix.push_back(CasNewNodeOver(kOpMatrix, elements));
  }
  return CasNewUnaryRaw(kOpDet, CasNewNodeOver(kOpMatrix, matrix));
}

void BM_DetSymbolic5x5(benchmark::State& state) {
  RunPrepared(state, SymbolicDet, CasEvaluate, [](const CasNode* r) { return r->opcode == kOpSum && r->count == 120; });
}
BENCHMARK(BM_DetSymbolic5x5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
