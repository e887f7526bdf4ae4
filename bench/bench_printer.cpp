// The printer and the display form on sums of products whose text is about
// 1,000 and 3,000 characters long.
//
//   bench_printer --benchmark_filter=Print
//
// The tree is built once per run; printing leaves it as it is, while the
// display form consumes it, so that benchmark rebuilds it with timing paused.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

CasNode* NodeOf(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  return CasNewNodeOver(opcode, operands);
}

// Terms (-1)^k * k * x^k * y^(-1): about 17 characters each when printed.
CasNode* CanonicalSum(int terms) {
  std::vector<CasNode*> sum;
  for (int k = 1; k <= terms; ++k) {
    const int sign = k % 2 == 0 ? -1 : 1;
    sum.push_back(NodeOf(kOpProduct, {CasNewIntegerFromInt(sign * k),
                                      CasNewBinary(kOpPower, CasNewNameLeaf("x"), CasNewIntegerFromInt(k)),
                                      CasNewBinary(kOpPower, CasNewNameLeaf("y"), CasNewMinusOne())}));
  }
  return NodeOf(kOpSum, sum);
}

void BM_PrintWithPreCount(benchmark::State& state) {
  cas::Engine engine;
  CasAcquireOutputBuffer();
  CasNode* tree = nullptr;
  cas::RunGuarded([&] { tree = CanonicalSum(static_cast<int>(state.range(0))); });
  std::vector<char> buffer(3072);
  std::size_t length = 0;
  for (auto _ : state) {
    if (cas::RunGuarded([&] {
          length = CasPrintLength(tree);
          CasPrintToBuffer(tree, buffer.data());
        }) != kCasOk) {
      state.SkipWithError("print raised");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["characters"] = static_cast<double>(length);
  CasReleaseOutputBuffer();
}
BENCHMARK(BM_PrintWithPreCount)->Arg(60)->Arg(160);

void BM_DisplayForm(benchmark::State& state) {
  cas::Engine engine;
  CasAcquireOutputBuffer();
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* tree = nullptr;
    cas::RunGuarded([&] { tree = CanonicalSum(static_cast<int>(state.range(0))); });
    state.ResumeTiming();
    if (cas::RunGuarded([&] { tree = CasDisplayForm(tree, 1); }) != kCasOk) {
      state.SkipWithError("display form raised");
      break;
    }
    benchmark::DoNotOptimize(tree);
  }
  CasReleaseOutputBuffer();
}
BENCHMARK(BM_DisplayForm)->Arg(60)->Arg(160);

}  // namespace

BENCHMARK_MAIN();
