#pragma once
// The casline benchmarks' loop: one typed line evaluated whole per
// iteration through a started session; a failed start or line ends the
// benchmark with the reason.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/casline/casline_session.h"

namespace benchcas {

inline void TimeLine(benchmark::State& state, casline::Session* session, const std::string& text) {
  if (session == nullptr) {
    state.SkipWithError("the core did not start");
    return;
  }
  for (auto _ : state) {
    const casline::LineResult result = session->Evaluate(text);
    if (!result.ok) {
      state.SkipWithError(("the line failed: " + result.calcText).c_str());
      return;
    }
    benchmark::DoNotOptimize(result.calcText.data());
  }
}

}  // namespace benchcas
