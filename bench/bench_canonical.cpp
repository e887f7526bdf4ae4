// Canonical sums and products of many symbolic operands.
//
//   bench_canonical --benchmark_filter=Sum
//
// Each iteration builds its raw tree with timing paused, then evaluates it
// (every term or factor simplified, then the whole sum or product); the
// pool is reset between iterations. tools/canonical_maxima.sh times maxima
// on the same two problems.

#include <benchmark/benchmark.h>

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "bench/evaluate_built.h"

namespace {

void Evaluate(benchmark::State& state, CasNode* (*build)()) {
  benchcas::EvaluateBuilt(state, build,
                          [](benchmark::State& st, const CasNode* result) { st.counters["operands"] = result->count; });
}

CasNode* Name(int index) {
  const char text[2] = {static_cast<char>('a' + index), 0};
  return CasNewNameLeaf(text);
}

// sum for i = 1..1000 of x^(i mod 100): 1000 terms that merge into 100
// like-term classes 10*x^k (a raw tree of 1000 products does not fit the
// 256 KB work pool).
void BM_CanonicalSumOf1000Terms(benchmark::State& state) {
  Evaluate(state, [] {
    std::vector<CasNode*> terms;
    for (int i = 1; i <= 1000; ++i)
      terms.push_back(CasNewBinaryRaw(kOpPower, CasNewNameX(), CasNewIntegerFromInt(i % 100)));
    return CasNewNodeOver(kOpSum, terms);
  });
}
BENCHMARK(BM_CanonicalSumOf1000Terms)->Unit(benchmark::kMicrosecond);

// product for i = 1..200 of n_(i mod 20)^(i mod 5 + 1), with twenty names:
// 200 factors that merge into twenty powers.
void BM_CanonicalProductOf200Factors(benchmark::State& state) {
  Evaluate(state, [] {
    std::vector<CasNode*> factors;
    for (int i = 1; i <= 200; ++i)
      factors.push_back(CasNewBinaryRaw(kOpPower, Name(i % 20), CasNewIntegerFromInt(i % 5 + 1)));
    return CasNewNodeOver(kOpProduct, factors);
  });
}
BENCHMARK(BM_CanonicalProductOf200Factors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
