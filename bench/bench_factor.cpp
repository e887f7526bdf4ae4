// Factorisation through the factor command's handler: x^60 - 1 (the
// cyclotomic rule), a product of five random dense integer polynomials of
// degree 8 (Berlekamp, Hensel lifting, recombination), and a bivariate
// polynomial of total degree 12 (evaluation, image factors, multivariate
// lifting).
//
//   bench_factor
//
// Each iteration builds the expanded operand with timing paused; the pool
// is reset between iterations.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"

namespace {

CasNode* Monomial(int c, const char* name, int e) {
  return CasMakeProduct(CasNewIntegerFromInt(c), CasMakePower(CasNewNameLeaf(name), CasNewIntegerFromInt(e)));
}

CasNode* XToTheSixtyMinusOne() { return CasMakeSum(Monomial(1, "x", 60), CasNewMinusOne()); }

// Five dense polynomials of degree 8 with coefficients in -20..20 (the
// leading one positive), multiplied out.
CasNode* FiveRandomOctics() {
  std::mt19937 random(8);
  std::uniform_int_distribution<int> coefficient(-20, 20);
  CasNode* product = CasNewOne();
  for (int k = 0; k < 5; ++k) {
    CasNode* f = Monomial(1 + k, "x", 8);
    for (int e = 0; e < 8; ++e) {
      int c = coefficient(random);
      if (c == 0) c = 1;
      f = CasMakeSum(f, Monomial(c, "x", e));
    }
    product = CasMakeProduct(product, f);
  }
  return CasExpand(product);
}

// (x^5 y^2 + 3 x^2 y^3 - y + 2)(x^3 y^2 - x y^4 + 5 x - 7), expanded: total
// degree 7 + 5 = 12, leading coefficient in x a polynomial in y.
CasNode* BivariateDegreeTwelve() {
  CasNode* a = CasMakeSum(CasMakeSum(CasMakeProduct(Monomial(1, "x", 5), Monomial(1, "y", 2)),
                                     CasMakeProduct(Monomial(3, "x", 2), Monomial(1, "y", 3))),
                          CasMakeSum(Monomial(-1, "y", 1), CasNewTwo()));
  CasNode* b = CasMakeSum(CasMakeSum(CasMakeProduct(Monomial(1, "x", 3), Monomial(1, "y", 2)),
                                     CasMakeProduct(Monomial(-1, "x", 1), Monomial(1, "y", 4))),
                          CasMakeSum(Monomial(5, "x", 1), CasNewIntegerFromInt(-7)));
  return CasExpand(CasMakeProduct(a, b));
}

template <class Build>
void FactorBuilt(benchmark::State& state, Build build) {
  cas::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    CasResetPool();
    CasNode* tree = nullptr;
    if (cas::RunGuarded([&] { tree = build(); }) != kCasOk) {
      state.SkipWithError("building the operand raised");
      return;
    }
    state.ResumeTiming();
    CasNode* result = nullptr;
    if (const CasErrorCode code = cas::RunGuarded([&] { result = CasEvalFactor(CasNewUnary(kOpFactor, tree), 1); });
        code != kCasOk) {
      state.SkipWithError(("factor raised " + std::to_string(code)).c_str());
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_FactorXToTheSixtyMinusOne(benchmark::State& state) { FactorBuilt(state, XToTheSixtyMinusOne); }
BENCHMARK(BM_FactorXToTheSixtyMinusOne)->Unit(benchmark::kMillisecond);

void BM_FactorFiveRandomOctics(benchmark::State& state) { FactorBuilt(state, FiveRandomOctics); }
BENCHMARK(BM_FactorFiveRandomOctics)->Unit(benchmark::kMillisecond);

void BM_FactorBivariateDegreeTwelve(benchmark::State& state) { FactorBuilt(state, BivariateDegreeTwelve); }
BENCHMARK(BM_FactorBivariateDegreeTwelve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
