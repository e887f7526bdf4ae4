// The expression parser on long command lines: a sum of products and
// powers of 1,000 and of 3,000 characters. The time per character should
// stay flat (the parser is linear in the input length).
//
//   bench_parser --benchmark_filter=Parse

#include <benchmark/benchmark.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

// Terms like "3*x^2-y/7+(a+b)" repeated up to about length characters.
std::string CommandLine(std::size_t length) {
  static const char* const kTerms[] = {"3*x^2", "-y/7", "+(a+b)*c", "-2^-k", "+\xE0\x4C(t)", "+{1,2}"};
  std::string text = "1";
  for (std::size_t k = 0; text.size() < length; ++k) {
    const std::string term = kTerms[k % 6];
    text += (term[0] == '+' || term[0] == '-') ? term : "+" + term;
  }
  return text;
}

void BM_Parse(benchmark::State& state) {
  cas::Engine engine;
  CasSetComplexMode(1);
  const std::string text = CommandLine(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CasResetPoolNoFill();
    CasNode* tree = nullptr;
    int position = 0;
    CasErrorCode code = 0;
    const CasErrorCode raised = cas::RunGuarded([&] { tree = CasParseInput(text.c_str(), &position, &code); });
    if (raised != kCasOk || tree == nullptr) {
      state.SkipWithError("the command line did not parse");
      break;
    }
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["chars"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_Parse)->Arg(1000)->Arg(3000);
BENCHMARK_MAIN();
