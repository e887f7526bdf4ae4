// The program language's runner: a stored program looping 100,000 times
// (s+i^2→s and s→L[mod(i,1000)+1]), and fib(20) as a compiled function
// calling itself (21,891 calls, each a call level in the memory store).
// Counters: runner statements and function calls per second. Maxima's
// times on the same two are taken by tools/program_vs_maxima.py.
//
//   bench_program --benchmark_filter=Program

#include <benchmark/benchmark.h>

#include <string>

#include "backup/program/prg_runner.h"
#include "tools/casline/casline_options.h"
#include "tools/prgline/prgline_session.h"

namespace {

constexpr char kSource[] =
    "Program loop()\n"
    "0->s\n"
    "For 1->i To 100000\n"
    "s+i^2->s\n"
    "s->L[mod(i,1000)+1]\n"
    "Next\n"
    "Function fib(n)\n"
    "If n<2\n"
    "Then\n"
    "Return n\n"
    "IfEnd\n"
    "Return fib(n-1)+fib(n-2)\n";

prgline::Session& Session() {
  static prgline::Session* session = [] {
    auto* s = new prgline::Session();
    std::string error;
    if (!s->Start(casline::Options{}) || !s->Load(kSource, &error)) std::abort();
    return s;
  }();
  return *session;
}

void BM_ProgramLoop100000(benchmark::State& state) {
  prgline::Session& session = Session();
  std::uint64_t statements = 0;
  std::string sum;
  for (auto _ : state) {
    state.PauseTiming();
    session.Evaluate("seq(0,k,1,1000)->L");
    PrgResetRunCounters();
    state.ResumeTiming();
    if (session.RunProgram("loop()").calcText != "done") state.SkipWithError("the loop failed");
    statements += PrgStatementsRun();
  }
  sum = session.Evaluate("s").calcText;
  if (sum != "333338333350000") state.SkipWithError(("s is " + sum).c_str());
  state.counters["statements_per_s"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProgramLoop100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProgramFib20(benchmark::State& state) {
  prgline::Session& session = Session();
  std::uint64_t calls = 0;
  for (auto _ : state) {
    PrgResetRunCounters();
    const std::string value = session.Evaluate("fib(20)").calcText;
    if (value != "6765") state.SkipWithError(("fib(20) is " + value).c_str());
    calls += PrgFunctionCallsRun();
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProgramFib20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
