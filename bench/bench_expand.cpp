// Expansion: expand((x+y+z)^12), 91 terms from a trinomial power.
//
//   bench_expand
//   tools/algebra_vs_maxima.py (times maxima on the same problem and prints
//   the ratio)
//
// Each iteration builds the command tree with timing paused, then evaluates
// it; the pool is reset between iterations.

#include <benchmark/benchmark.h>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

void BM_ExpandTrinomialPower12(benchmark::State& state) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* tree = nullptr;
    cas::RunGuarded([&] {
      CasNode* operands[] = {CasNewNameLeaf("x"), CasNewNameLeaf("y"), CasNewNameLeaf("z")};
      CasNode* sum = CasNewNodeOver(kOpSum, operands);
      tree = CasNewUnaryRaw(kOpExpand, CasNewBinaryRaw(kOpPower, sum, CasNewIntegerFromInt(12)));
    });
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (cas::RunGuarded([&] { result = CasEvaluate(tree); }) != kCasOk) {
      state.SkipWithError("expansion raised");
      return;
    }
    if (result->opcode != kOpSum || result->count != 91) {
      state.SkipWithError("expansion did not give the 91 terms");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ExpandTrinomialPower12)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
