// Lines a person types every day, each run whole through casline's line
// road (text to tokens, the command driver, the answer printed), so the
// time per call is what the person waits for. The lines and their maxima
// and gp counterparts are listed in tools/algebra_vs_maxima.py.
//
//   bench_typed_lines --benchmark_filter=TypedLine/Factor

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
    return s->Start(casline::Options{}) ? s : nullptr;
  }();
  return session;
}

void BM_TypedLine(benchmark::State& state, const char* line) {
  benchcas::TimeLine(state, TheSession(), line);
}

#define TYPED_LINE(name, text) BENCHMARK_CAPTURE(BM_TypedLine, name, text)->Unit(benchmark::kMicrosecond)

// Lines found slow beside maxima.
TYPED_LINE(SineCubeCosineSquare, "∫(sin(x)^3*cos(x)^2,x)");
TYPED_LINE(ThirdDerivativeOfRational, "diff((x^2+1)/(x^3-x+2),x,3)");
TYPED_LINE(TaylorTanOrder11, "taylor(tan(x),x,11)");
TYPED_LINE(GcdBivariateDegree9,
           "gcd(expand((x^2+x*y-1)^2*(x-2*y+3)^3*(x+y^2)),expand((x^2+x*y-1)^2*(x-2*y+3)^2*(x^2-y+2)))");
TYPED_LINE(FactorBivariate, "factor(expand((x^2*y+3*x-y^2+1)*(x^3-2*x*y^2+y+4)))");
TYPED_LINE(InverseInteger5x5, "[[2,1,0,3,1],[1,3,2,0,4],[0,2,4,1,1],[3,0,1,5,2],[1,1,2,2,6]]^(-1)");
TYPED_LINE(FactorTwoLargePrimes, "factor(998244353*1000000007)");
// Everyday problems.
TYPED_LINE(FactorDegree12, "factor(expand((x^3-2*x+5)*(x^4+3*x^3-x+2)*(x^5-x^2+4*x-3)))");
TYPED_LINE(GcdDegree20,
           "gcd(expand((x^8-3*x^5+2*x^3-x+7)*(x^12+x^7-4*x^4+2*x^2-5)),"
           "expand((x^8-3*x^5+2*x^3-x+7)*(2*x^12-x^9+3*x^5+x-1)))");
TYPED_LINE(InverseNumeric4x4, "[[2,1,0,3],[1,3,2,0],[0,2,4,1],[3,0,1,5]]^(-1)");
TYPED_LINE(InverseSymbolic3x3, "[[a,b,c],[d,p,q],[r,s,t]]^(-1)");
TYPED_LINE(SolveLinear3x3WithParameter, "solve({x+y+z=a,x-y+2*z=1,2*x+y-z=3},{x,y,z})");
TYPED_LINE(LimitSineRatio, "lim(sin(3*x)/x,x,0)");
TYPED_LINE(LimitCompoundInterest, "lim((1+2/x)^x,x,∞)");
TYPED_LINE(LimitRootDifference, "lim(((x+1)^(1/2)-1)/x,x,0)");
TYPED_LINE(ByPartsCosine, "∫(x*cos(x),x)");
TYPED_LINE(ByPartsLog, "∫(x^2*ln(x),x)");
TYPED_LINE(Substitution, "∫(x*cos(x^2),x)");
TYPED_LINE(DefiniteNumeric, "∫(ℯ^(-x^2),x,0,1)");
TYPED_LINE(SumOfPolynomial, "Σ(k^3+2*k,k,1,n)");

}  // namespace

BENCHMARK_MAIN();
