// The evaluator on wide numeric trees, and the canonical operand sort.
//
//   bench_evaluator --benchmark_filter=Sum
//
// Each iteration builds its tree with timing paused, then evaluates it; the
// pool is reset between iterations.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "bench/evaluate_built.h"

namespace {

CasNode* NodeOf(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  return CasNewNodeOver(opcode, operands);
}

template <class Build>
void Evaluate(benchmark::State& state, Build build) {
  benchcas::EvaluateBuilt(state, build);
}

// 1 + 2 + ... + 1000.
void BM_EvaluateSumOf1000Integers(benchmark::State& state) {
  Evaluate(state, [] {
    std::vector<CasNode*> terms;
    for (int i = 1; i <= 1000; ++i) terms.push_back(CasNewIntegerFromInt(i));
    return NodeOf(kOpSum, terms);
  });
}
BENCHMARK(BM_EvaluateSumOf1000Integers)->Unit(benchmark::kMicrosecond);

// (1/2) (2/3) ... (200/201) with the fractions built unreduced.
void BM_EvaluateProductOf200Fractions(benchmark::State& state) {
  Evaluate(state, [] {
    std::vector<CasNode*> factors;
    for (int i = 1; i <= 200; ++i)
      factors.push_back(NodeOf(kOpFraction, {CasNewIntegerFromInt(i), CasNewIntegerFromInt(i + 1)}));
    return NodeOf(kOpProduct, factors);
  });
}
BENCHMARK(BM_EvaluateProductOf200Fractions)->Unit(benchmark::kMicrosecond);

// Sorting n distinct names in the term order; the complexity fit shows
// n log n comparisons.
void BM_SortTerms(benchmark::State& state) {
  cas::Engine engine;
  const int n = static_cast<int>(state.range(0));
  std::mt19937 random(11);
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* node = nullptr;
    cas::RunGuarded([&] {
      std::vector<CasNode*> names;
      for (int i : order) {
        char text[9];
        std::snprintf(text, sizeof text, "v%d", i);
        names.push_back(CasNewNameLeaf(text));
      }
      node = NodeOf(kOpList, names);
    });
    state.ResumeTiming();
    cas::RunGuarded([&] { CasSortOperands(node, 1, CasCompareTerms); });
    benchmark::DoNotOptimize(node);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SortTerms)->RangeMultiplier(2)->Range(64, 2048)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
