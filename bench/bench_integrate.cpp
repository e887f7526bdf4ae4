// The integral command on the kinds of integrands its rules know: ten
// antiderivatives (rational functions, trigonometric ones, by parts,
// square roots) and five definite integrals (plain, by limits across a
// pole, split at an absolute value, improper). Each call starts from the
// parsed integrand in a fresh pool; a result that is still an integral is
// reported as an error, so a benchmark never times a failure.
//
//   bench_integrate --benchmark_filter=Antiderivative
//   tools/algebra_vs_maxima.py times maxima on the same problems.

#include <benchmark/benchmark.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/parse/cas_parse.h"

namespace {

CasNode* Parse(const std::string& text) {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasParseInput(text.c_str(), &position, &code);
  if (tree == nullptr) CasRaiseError(kCasErrSyntax);
  return CasEvaluate(tree);
}

// The bounds as text; "inf" is the infinity node (plain text has no sign
// for it).
CasNode* Bound(const std::string& text) { return text == "inf" ? CasNewPlusInfinity() : Parse(text); }

void RunIntegral(benchmark::State& state, const std::string& integrand, const std::string& lower,
                 const std::string& upper) {
  cas::Engine engine;
  cas::ModeScope mode;
  mode.ComplexMode(1);
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* node = nullptr;
    const CasErrorCode built = cas::RunGuarded([&] {
      if (lower.empty()) {
        node = CasNewBinaryRaw(kOpIntegral, Parse(integrand), CasNewNameX());
      } else {
        CasNode* const operands[] = {Parse(integrand), CasNewNameX(), Bound(lower), Bound(upper)};
        node = CasNewNodeOver(kOpIntegral, operands);
        node->flags = 0;
      }
    });
    if (built != kCasOk) {
      state.SkipWithError("the integral did not parse");
      return;
    }
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (cas::RunGuarded([&] { result = CasEvaluate(node); }) != kCasOk) {
      state.SkipWithError("the integral raised");
      return;
    }
    if (CasTreeHasOpcode(result, kOpIntegral) != 0) {
      state.SkipWithError("the integral was not found");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_Antiderivative(benchmark::State& state, const char* integrand) { RunIntegral(state, integrand, "", ""); }
void BM_Definite(benchmark::State& state, const char* integrand, const char* lower, const char* upper) {
  RunIntegral(state, integrand, lower, upper);
}

// rational
BENCHMARK_CAPTURE(BM_Antiderivative, RationalCubic, "1/(x^3+1)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Antiderivative, RationalQuadratic, "(x+3)/(x^2+2*x+5)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Antiderivative, RationalQuartic, "1/(x^4+1)")->Unit(benchmark::kMicrosecond);
// trigonometric
BENCHMARK_CAPTURE(BM_Antiderivative, SineSquared, "sin(x)^2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Antiderivative, HalfAngle, "1/(2+cos(x))")->Unit(benchmark::kMicrosecond);
// by parts
BENCHMARK_CAPTURE(BM_Antiderivative, CubeTimesExp, "x^3*exp(x)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Antiderivative, XTimesLn, "x*ln(x)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Antiderivative, SquareTimesSine, "x^2*sin(x)")->Unit(benchmark::kMicrosecond);
// square roots
BENCHMARK_CAPTURE(BM_Antiderivative, RootOfOneMinusSquare, "(1-x^2)^(1/2)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Antiderivative, RootOfSquarePlusOne, "(x^2+1)^(1/2)")->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Definite, SquareOverUnit, "x^2", "0", "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Definite, ArctanOverUnit, "1/(x^2+1)", "0", "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Definite, AbsSplit, "abs(x)", "-2", "3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Definite, PoleInside, "1/x^2", "-1", "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Definite, Improper, "exp(-x)", "0", "inf")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
