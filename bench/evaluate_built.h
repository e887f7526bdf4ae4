#pragma once
// The evaluator benchmarks' loop: each iteration resets the pool and builds
// its raw tree with timing paused, then times the evaluation alone.
#include <benchmark/benchmark.h>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace benchcas {

struct NoCounters {
  void operator()(benchmark::State&, const CasNode*) const {}
};

// build makes the raw tree; counters may record figures of each result.
template <class Build, class Counters = NoCounters>
void EvaluateBuilt(benchmark::State& state, Build build, Counters counters = {}) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* tree = nullptr;
    if (cas::RunGuarded([&] { tree = build(); }) != kCasOk) {
      state.SkipWithError("building the tree raised");
      return;
    }
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (cas::RunGuarded([&] { result = CasEvaluate(tree); }) != kCasOk) {
      state.SkipWithError("evaluation raised");
      return;
    }
    benchmark::DoNotOptimize(result);
    counters(state, result);
  }
}

}  // namespace benchcas
