// Numeric back ends: all roots of a degree-20 polynomial through the
// "@APLWORK" lists, and the integral of a smooth function; time per call.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/numeric/num_integrate.h"
#include "backup/algebra/kernel/numeric/num_roots.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

// Times two numeric routines, each inside a memory store that the benchmark sets up and frees
// itself. The root search is handed its lists by name, and they are rebuilt untimed before each
// call; the integral gets its integrand as a callback on decimal numbers. A nonzero status from
// either is reported as an error.
constexpr char kWork[] = "@APLWORK";

BcdReal Int(std::int32_t n) {
  BcdReal x{};
  BcdFromInt32(n, x);
  return x;
}

// Coefficients of a degree-20 polynomial with small integer coefficients
// and distinct real and complex roots.
void MakePolynomial() {
  const int n = 20;
  McsCreateList(kWork, "pol_coef", 24, n + 1, 2);
  for (int i = 0; i <= n; ++i) {
    BcdComplex c{};
    // Index 0 gives 0 - 5 + 6 = 1 and index 20 gives 8 - 5 = 3, so both end coefficients are
    // nonzero and the degree is 20 whichever end leads. Indexes 7 and 18 give 0.
    c.re = Int(((i * 7) % 11) - 5 + (i == 0 ? 6 : 0));
    BcdComplexSetListElement(kWork, "pol_coef", static_cast<std::uint32_t>(i), c);
  }
  // A degree-n polynomial has n roots, hence one entry fewer than the coefficient list.
  McsCreateList(kWork, "pol_rslt", 24, n, 2);
  McsCreateList(kWork, "pol_mult", 4, n, 6);
}

void PolyRootsDegree20(benchmark::State& state) {
  McsInitArena();
  McsArena* arena = McsArenaBase();
  for (auto _ : state) {
    state.PauseTiming();
    MakePolynomial();
    state.ResumeTiming();
    const int status = NumPolyRoots(20, kWork, "pol_coef", "pol_rslt", "pol_mult");
    benchmark::DoNotOptimize(status);
    if (status != 0) state.SkipWithError("root search failed");
  }
  McsFreeArena(arena);
  // Cleared so that the base does not keep pointing at the freed arena.
  McsSetArenaBase(nullptr);
}
BENCHMARK(PolyRootsDegree20)->Unit(benchmark::kMillisecond);

// e^(-x^2) cos x over [-3, 3].
void IntegrateSmooth(benchmark::State& state) {
  McsInitArena();
  McsArena* arena = McsArenaBase();
  NumLambdaFunction f([](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{};
    BcdReal e = x.re;
    // These calls work in place, so e goes from x to x^2, -x^2 and e^(-x^2); negating before
    // squaring would lose the sign.
    BcdSquare(e);
    BcdNegate(e);
    BcdExp(e);
    BcdReal c = x.re;
    BcdCos(c, BcdRadians);
    BcdMul(e, c);
    value.re = e;
    return 0;
  });
  BcdReal lower = Int(-3);
  BcdReal upper = Int(3);
  BcdReal tol{};
  BcdComplex out{};
  for (auto _ : state) {
    const int status = NumIntegrate(f, lower, upper, tol, 1, 1, out);
    benchmark::DoNotOptimize(out);
    if (status != 0) state.SkipWithError("integration failed");
  }
  McsFreeArena(arena);
  McsSetArenaBase(nullptr);
}
BENCHMARK(IntegrateSmooth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
