// Points of narrow peaks from the polynomial factors of the derivative.

#include "backup/algebra/calculus/extrema/cas_extremum_seeds.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/calculus/solve/cas_sparse_terms.h"
#include "backup/algebra/calculus/solve/sparse_complex_roots.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::extrema {
namespace {

// The root searches' reach.
constexpr int kMostDegree = 30;
// A numerator root this close (relative) to the real line is a real one
// that rounding split into a pair.
constexpr double kRealRoot = 1e-9;

// Whether the work finished; a break or a full pool goes on to the caller.
template <typename Work>
bool Tried(Work&& work) {
  const CasErrorCode code = cas::RunGuarded(std::forward<Work>(work));
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk;
}

// The roots of each polynomial factor of one side of the derivative: of
// the denominator the poles off the real line, of the numerator the real
// roots.
void AddFactorRoots(const CasNode* side, const CasNode* x, bool poles, std::vector<SpikeSeed>* seeds) {
  std::vector<const CasNode*> factors;
  if (side->opcode == kOpProduct) factors = cas::OperandsOf(side);
  else factors.push_back(side);
  for (const CasNode* factor : factors) {
    const CasNode* base = factor;
    if (factor->opcode == kOpPower && CasSecondOperand(factor)->opcode == kOpInteger) base = factor->u.links.first;
    if (CasTreeContains(x, base) == 0 || CasIsPolynomialIn(base, x) == 0 || CasHasOtherUnknowns(base, x) != 0)
      continue;
    // Decimal coefficients have no gcd to divide by: their polynomial is
    // taken as it is, a power's base being square-free as a rule.
    std::vector<solve::SparseTerm> terms;
    bool read = false;
    if (!Tried([&] { read = CasSquareFreeTerms(base, x, kMostDegree, &terms); })) {
      terms.clear();
      read = false;
      if (!Tried([&] { read = CasPolynomialTerms(CasExpand(CasCopyTree(base)), x, kMostDegree, &terms); }))
        read = false;
    }
    if (!read) continue;
    int low = terms.front().exponent;
    for (const solve::SparseTerm& term : terms) low = std::min(low, term.exponent);
    if (low > 0 && !poles) seeds->push_back({0, 0});
    for (const std::complex<long double>& root : solve::SparseComplexRoots(terms)) {
      // One of each conjugate pair.
      if (root.imag() < 0) continue;
      const double re = static_cast<double>(root.real());
      const double im = static_cast<double>(root.imag());
      if (!std::isfinite(re) || !std::isfinite(im)) continue;
      if (poles ? im > 0 : im <= kRealRoot * std::fmax(1.0, std::fabs(re)))
        seeds->push_back({re, poles ? im : 0});
    }
  }
}

}  // namespace

std::vector<SpikeSeed> SpikeSeeds(const CasNode* expression, const CasNode* variable) {
  std::vector<SpikeSeed> seeds;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* const operands[] = {CasCopyTree(expression), CasCopyTree(variable), CasNewOne()};
    CasNode* diff = CasNewNodeOver(kOpDiff, operands);
    diff->flags = 0;
    CasNode* d = CasToCommonDenominator(CasDiffCore(diff));
    if (d->opcode == kOpError || CasTreeHasOpcode(d, kOpDiff) != 0) {
      CasFreeTree(d);
      return;
    }
    CasNode* numerator = nullptr;
    CasNode* denominator = nullptr;
    CasSplitNumDen(d, &numerator, &denominator);
    AddFactorRoots(numerator, variable, false, &seeds);
    AddFactorRoots(denominator, variable, true, &seeds);
    CasFreeTree(numerator);
    CasFreeTree(denominator);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    if (code == kCasErrMemory) mark.ReleaseNewBlocks();
    return {};
  }
  // Poles before real roots: a slope's zero is a smooth peak, which the
  // sampling sees; a pole close to the line may be seen by nothing else.
  std::stable_sort(seeds.begin(), seeds.end(), [](const SpikeSeed& a, const SpikeSeed& b) {
    const bool aPole = a.halfWidth > 0;
    const bool bPole = b.halfWidth > 0;
    return aPole != bPole ? aPole : a.halfWidth < b.halfWidth;
  });
  return seeds;
}

}  // namespace cas::extrema
