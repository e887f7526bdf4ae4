// Decimal values of chains of pi sums nested deep, each run whole through
// casline's line road: approx of 2*(pi-...)/7 over a stored name, beside
// the same chain over a typed number (its peer), whose time grows with the
// depth alone. Over the name a read tried again at every link made the
// time grow with the square of the depth.
//
//   bench_deep_chains --benchmark_filter=DeepChain

#include <benchmark/benchmark.h>

#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

#include "bench/casline_line_timing.h"

namespace {

// The core is process-wide, so every benchmark shares one session.
casline::Session* TheSession() {
  static casline::Session* session = [] {
    auto* s = new casline::Session();
    return s->Start(casline::Options{}) && s->Evaluate("0.7->ss").ok ? s : nullptr;
  }();
  return session;
}

std::string Chain(int depth, const std::string& leaf) {
  std::string text = leaf;
  for (int k = 0; k < depth; ++k) text = "2*(pi-" + text + ")/7";
  return "approx(" + text + ")";
}

void BM_DeepChain(benchmark::State& state, const char* leaf) {
  benchcas::TimeLine(state, TheSession(), Chain(static_cast<int>(state.range(0)), leaf));
}

BENCHMARK_CAPTURE(BM_DeepChain, StoredName, "ss")->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DeepChain, TypedNumber, "0.7")->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
