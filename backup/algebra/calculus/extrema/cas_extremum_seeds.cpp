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
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::extrema {
namespace {

// The root searches' reach.
constexpr int kMostDegree = 30;
// A numerator root this close (relative) to the real line is a real one
// that rounding split into a pair.
constexpr double kRealRoot = 1e-9;
// A polynomial this small (relative to its terms) at a root's real part
// vanishes there: the pole is a real one.
constexpr long double kRealPole = 1e-18L;

// How far a pole near c ± i w lies from the real line, read from the
// polynomial's least value beside it: p(c) / p''(c) = w^2 / 2 for a pair of
// poles alone there. The root search leaves a pair this close to the line
// at rounding level, on it or apart by far more than w; the smaller
// reading stands, as a zoom too narrow still holds the peak's top, one too
// wide steps over it. Coefficients of 13 digits (Decimal mode) may leave
// p(c) at their rounding: the root search's reading alone then. 0 for a
// real pole (p(c) at rounding and a real root), which the exact method
// judges.
double PoleWidth(const std::vector<solve::SparseTerm>& terms, long double c, long double im) {
  long double value = 0, curvature = 0, size = 0;
  for (const solve::SparseTerm& term : terms) {
    const long double power = std::pow(c, static_cast<long double>(term.exponent));
    value += term.coefficient * power;
    size += std::fabs(term.coefficient * power);
    if (term.exponent >= 2)
      curvature += term.coefficient * term.exponent * (term.exponent - 1) *
                   std::pow(c, static_cast<long double>(term.exponent - 2));
  }
  long double width = im;
  if (std::fabs(value) > kRealPole * size && curvature != 0 && (value > 0) == (curvature > 0)) {
    const long double read = std::sqrt(2 * value / curvature);
    width = im > 0 ? std::fmin(im, read) : read;
  }
  return width > 0 && std::isfinite(static_cast<double>(width)) ? static_cast<double>(width) : 0;
}

// The seed, unless one as near is there already (the two of a pair the
// root search split on the line).
void AddSeed(std::vector<SpikeSeed>* seeds, SpikeSeed seed) {
  for (const SpikeSeed& other : *seeds)
    if (std::fabs(other.at - seed.at) <= std::fmax(std::fmax(other.halfWidth, seed.halfWidth),
                                                   kRealRoot * std::fmax(1.0, std::fabs(seed.at))))
      return;
  seeds->push_back(seed);
}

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
    if (!Tried([&] { read = CasSquareFreeTerms(base, x, kMostDegree, &terms, true); })) {
      terms.clear();
      read = false;
      if (!Tried([&] { read = CasPolynomialTerms(CasExpand(CasCopyTree(base)), x, kMostDegree, &terms, true); }))
        read = false;
    }
    if (!read) continue;
    int low = terms.front().exponent;
    for (const solve::SparseTerm& term : terms) low = std::min(low, term.exponent);
    if (low > 0 && !poles) AddSeed(seeds, {0, 0});
    for (const std::complex<long double>& root : solve::SparseComplexRoots(terms)) {
      // One of each conjugate pair.
      if (root.imag() < 0) continue;
      const double re = static_cast<double>(root.real());
      const double im = static_cast<double>(root.imag());
      if (!std::isfinite(re) || !std::isfinite(im)) continue;
      if (!poles) {
        if (im <= kRealRoot * std::fmax(1.0, std::fabs(re))) AddSeed(seeds, {re, 0});
        continue;
      }
      const double width = PoleWidth(terms, root.real(), root.imag());
      if (width > 0) AddSeed(seeds, {re, width});
    }
  }
}

}  // namespace

std::vector<SpikeSeed> SpikeSeeds(const CasNode* expression, const CasNode* variable) {
  std::vector<SpikeSeed> seeds;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    // Decimals are read as the exact numbers they show, and the derivative
    // taken exactly: in thirteen digits 10^12 (x - 94.33)^2 + 1 loses its
    // 1, and with it the poles' distance from the real line.
    cas::ModeScope exact;
    exact.DecimalMode(0).DecimalCommand(0);
    CasNode* const operands[] = {CasRealsToRationals(CasCopyTree(expression)), CasCopyTree(variable), CasNewOne()};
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
    // Poles first: a slope's zero beside one, which the seeds' merging
    // drops, is the pole's peak read less well.
    AddFactorRoots(denominator, variable, true, &seeds);
    AddFactorRoots(numerator, variable, false, &seeds);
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
