// The taylor command and the sum sign on problems of some size: the Taylor
// polynomial of a product of three functions to order 10, and the closed
// form of the sum of a polynomial of degree 6 up to a symbolic bound. Each
// iteration times one command evaluation; the tree is built untimed.
//
//   bench_sums --benchmark_filter=Taylor

#include <benchmark/benchmark.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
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

// A command node of the opcode over the parsed operands, not evaluated.
CasNode* Command(std::uint8_t opcode, std::initializer_list<std::string> operands) {
  std::vector<CasNode*> parts;
  for (const std::string& operand : operands) parts.push_back(CasEvaluate(Parse(operand)));
  CasNode* node = CasNewNodeOver(opcode, parts);
  node->flags = 0;
  return node;
}

template <class Build>
void Run(benchmark::State& state, Build build, std::uint8_t unevaluated) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* tree = nullptr;
    if (cas::RunGuarded([&] { tree = build(); }) != kCasOk) {
      state.SkipWithError("the command did not parse");
      return;
    }
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (cas::RunGuarded([&] { result = CasEvaluate(tree); }) != kCasOk || result->opcode == unevaluated) {
      state.SkipWithError("the command found no answer");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_TaylorOfThreeFactorsToOrder10(benchmark::State& state) {
  Run(state, [] { return Command(kOpTaylor, {"sin(x)*cos(x)*exp(x)", "x", "10", "0"}); }, kOpTaylor);
}
BENCHMARK(BM_TaylorOfThreeFactorsToOrder10)->Unit(benchmark::kMillisecond);

void BM_SumOfDegree6Polynomial(benchmark::State& state) {
  Run(state, [] { return Command(kOpSumSign, {"k^6+2*k^5-k^3+4*k+1", "k", "1", "n"}); }, kOpSumSign);
}
BENCHMARK(BM_SumOfDegree6Polynomial)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
