// The derivative of an expression of about 200 nodes: a sum of ten
// products of powers, exponentials and trigonometric functions,
// so that the sum, product, chain and power rules are all used; time per
// call of the evaluation. (Quotients are left out: the engine brings a sum
// of quotients over one denominator, which measures the simplifier instead.)
//
//   bench_diff --benchmark_filter=Diff

#include <benchmark/benchmark.h>

#include <string>

#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "bench/evaluate_built.h"

namespace {

// sum over k of k*x^k*sin(k*x)*exp(x/k)*cos(x+k)
std::string TwoHundredNodeText() {
  std::string text = "diff(";
  for (int k = 1; k <= 10; ++k) {
    const std::string n = std::to_string(k);
    if (k > 1) text += "+";
    text += n + "*x^" + n + "*sin(" + n + "*x)*exp(x/" + n + ")*cos(x+" + n + ")";
  }
  return text + ",x)";
}

CasNode* DiffNode() {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasParseInput(TwoHundredNodeText().c_str(), &position, &code);
  if (tree == nullptr) CasRaiseError(kCasErrSyntax);
  return tree;
}

void BM_DiffTwoHundredNodes(benchmark::State& state) {
  benchcas::EvaluateBuilt(state, DiffNode, [](benchmark::State& s, const CasNode* result) {
    s.counters["result_nodes"] = CasCountNodes(result);
  });
}
BENCHMARK(BM_DiffTwoHundredNodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
