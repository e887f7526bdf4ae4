// Kinks met by the numeric extremum search: the zero of an argument of
// abs or of the base of a root, found by bisection, and the value there
// with that argument exactly 0; and every other kink where that value is
// taken as well.

#include "backup/algebra/calculus/extrema/cas_extremum_kinks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::extrema {
namespace {

// Subtrees in the variable whose zero makes a kink: arguments of abs, and
// bases of powers whose exponent is a fraction (roots).
void CollectKinks(const CasNode* tree, const CasNode* variable, std::vector<const CasNode*>* kinks) {
  if (tree == nullptr || CasTreeContains(variable, tree) == 0) return;
  const cas::OperandList operands = cas::OperandsOf(tree);
  if ((tree->opcode == kOpAbs || tree->opcode == kOpSqrt) && operands.size() == 1) kinks->push_back(operands[0]);
  if (tree->opcode == kOpPower && operands.size() == 2 && operands[1]->opcode == kOpFraction &&
      CasTreeContains(variable, operands[1]) == 0)
    kinks->push_back(operands[0]);
  for (const CasNode* operand : operands) CollectKinks(operand, variable, kinks);
}

BcdReal FromDouble(double d) {
  BcdReal r{};
  BcdFromDouble(d, r);
  return r;
}

// The real value at t, or false where there is none.
bool RealAt(NumPointFunction& f, double t, double* out) {
  BcdComplex v{};
  if (f.Evaluate(num::Complex(FromDouble(t)), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal ||
      BcdKindOf(v.re) != BcdKind::Finite)
    return false;
  *out = BcdToDouble(v.re);
  return true;
}

// A zero of g between a and b where g changes sign, by bisection to the
// last bit; false when g has no real value somewhere on the way or keeps
// its sign.
bool ZeroBetween(NumPointFunction& g, double a, double b, double* zero) {
  double ga = 0, gb = 0;
  if (!RealAt(g, a, &ga) || !RealAt(g, b, &gb)) return false;
  if (ga == 0 || gb == 0) {
    *zero = ga == 0 ? a : b;
    return true;
  }
  if ((ga < 0) == (gb < 0)) return false;
  // A zero at 0 itself (sin(x)), which halving would only approach
  // through ever tinier numbers.
  double g0 = 0;
  if (a < 0 && 0 < b && RealAt(g, 0, &g0) && g0 == 0) {
    *zero = 0;
    return true;
  }
  for (int step = 0; step < 200; ++step) {
    const double m = a + (b - a) / 2;
    if (m <= a || m >= b) break;
    double gm = 0;
    if (!RealAt(g, m, &gm)) return false;
    if (gm == 0) {
      *zero = m;
      return true;
    }
    if ((gm < 0) == (ga < 0)) {
      a = m;
      ga = gm;
    } else {
      b = m;
    }
  }
  *zero = std::fabs(ga) <= std::fabs(gb) ? a : b;
  return true;
}

// Whether b is a times a factor with no pole (b/a reduces to a fraction
// whose denominator is free of the variable), so that b is 0 wherever a is.
bool VanishesWith(const CasNode* a, const CasNode* b, const CasNode* variable) {
  bool divides = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* numerator = nullptr;
    CasNode* denominator = nullptr;
    CasNormalFormSplit(CasMakeQuotient(CasCopyTree(b), CasCopyTree(a)), &numerator, &denominator);
    divides = CasTreeContains(variable, denominator) == 0;
    CasFreeTree(numerator);
    CasFreeTree(denominator);
  });
  return code == kCasOk && divides;
}

// The kink's zero as a short decimal where the kink vanishes there exactly
// (sin of 720 degrees), else `zero` as found: a zero found by values
// carries the last-digit error of the numeric pi times the argument.
double ExactZeroNear(const CasNode* kink, const CasNode* variable, double zero) {
  constexpr int kMostPlaces = 4;
  constexpr double kNear = 1e-9;
  for (int places = 0; places <= kMostPlaces; ++places) {
    const double scale = std::pow(10.0, places);
    const double whole = std::round(zero * scale);
    if (!(std::fabs(whole) < 2e9)) return zero;
    const double candidate = whole / scale;
    if (std::fabs(candidate - zero) > kNear * std::fmax(1.0, std::fabs(zero))) continue;
    if (candidate == zero) return zero;
    bool vanishes = false;
    const CasErrorCode code = cas::RunGuarded([&] {
      cas::ModeScope exact;
      exact.DecimalMode(0).DecimalCommand(0);
      CasNode* at = CasMakeQuotient(CasNewIntegerFromInt(static_cast<std::int32_t>(whole)),
                                    CasNewIntegerFromInt(static_cast<std::int32_t>(scale)));
      CasNode* there = CasSubstituteFreeAndEval(CasCopyTree(kink), variable, at);
      CasFreeTree(at);
      vanishes = there != nullptr && CasIsZero(there) != 0;
      CasFreeTree(there);
    });
    if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
    if (code == kCasOk && vanishes) return candidate;
  }
  return zero;
}

bool Inside(const BcdReal& lower, const BcdReal& upper, double t) {
  if (BcdKindOf(lower) == BcdKind::Finite && t < BcdToDouble(lower)) return false;
  if (BcdKindOf(upper) == BcdKind::Finite && t > BcdToDouble(upper)) return false;
  return true;
}

// The distinct kinks of the expression.
std::vector<const CasNode*> DistinctKinks(const CasNode* expression, const CasNode* variable) {
  std::vector<const CasNode*> collected;
  CollectKinks(expression, variable, &collected);
  std::vector<const CasNode*> kinks;
  for (const CasNode* kink : collected)
    if (std::none_of(kinks.begin(), kinks.end(), [&](const CasNode* k) { return CasTreesEqual(k, kink) != 0; }))
      kinks.push_back(kink);
  return kinks;
}

// The expression at a zero of the kink: the kink, and every other one
// that is it times a factor with no pole (3x - 1 beside x - 1/3, x^2 - c^2
// beside c - x), exactly 0; any other is evaluated there as it is,
// however near its own zero lies. New tree.
CasNode* AtZeroOf(const CasNode* expression, const CasNode* variable, const CasNode* kink,
                  const std::vector<const CasNode*>& others) {
  CasNode* atKink = CasCopyTree(expression);
  for (const CasNode* other : others) {
    if (other != kink && !VanishesWith(kink, other, variable)) continue;
    CasNode* nought = CasNewZero();
    CasReplaceSubtree(&atKink, other, nought);
    CasFreeTree(nought);
  }
  return atKink;
}

// The real values of the tree at the points (NaN where there is none).
std::vector<double> RealValuesAt(const CasNode* tree, const CasNode* variable, const std::vector<double>& points) {
  std::vector<double> values(points.size(), std::nan(""));
  CasRunOnStoredExpr(tree, variable, [&](NumStoredExprPoint& f) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      double v = 0;
      if (RealAt(f, points[i], &v)) values[i] = v;
    }
    return 0;
  });
  return values;
}

// Sign changes of a kink without a closed form are looked for on this
// many steps of the range.
constexpr int kKinkGridSteps = 2000;
// Values this close (relative) are one value to the digits shown; the
// search's and a kink's value carry their last digits' noise.
constexpr double kSameValue = 1e-10;
// Points this close (relative to 1 at least) are one point.
constexpr double kSamePoint = 1e-12;

// Every real zero of a polynomial kink, by the root finder; false when it
// gives none (not a polynomial, a degree past its reach, a failure).
bool PolynomialZeros(const CasNode* kink, const CasNode* variable, std::vector<double>* zeros) {
  if (CasIsPolynomialIn(kink, variable) == 0) return false;
  const int degree = CasTotalDegree(kink, variable);
  if (degree < 1 || degree > 30) return false;
  bool found = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* roots = CasNumericPolyRoots(CasCopyTree(kink), variable, degree, 1);
    if (roots->opcode == kOpList) {
      found = true;
      for (const CasNode* root : cas::OperandsOf(roots)) {
        if (root->opcode != kOpEqual) continue;
        const double r = ApproxRealValue(CasCopyTree(CasSecondOperand(root)));
        if (std::isfinite(r)) zeros->push_back(r);
      }
    }
    CasFreeTree(roots);
  });
  return code == kCasOk && found;
}

// The zeros of the kink: a polynomial's real roots in [lower, upper], each
// taken to the last bit where it changes sign; else the sign changes on a
// grid over [a, b], the range with its infinite ends cut off.
std::vector<double> KinkZeros(const CasNode* kink, const CasNode* variable, const BcdReal& lower,
                              const BcdReal& upper, double a, double b) {
  std::vector<double> roots;
  const bool polynomial = PolynomialZeros(kink, variable, &roots);
  std::vector<double> zeros;
  CasRunOnStoredExpr(kink, variable, [&](NumStoredExprPoint& g) {
    if (polynomial) {
      for (const double r : roots) {
        if (!Inside(lower, upper, r)) continue;
        const double near = 1e-9 * std::fmax(1.0, std::fabs(r));
        const double from = BcdKindOf(lower) == BcdKind::Finite ? std::fmax(a, r - near) : r - near;
        const double to = BcdKindOf(upper) == BcdKind::Finite ? std::fmin(b, r + near) : r + near;
        double zero = r;
        if (!ZeroBetween(g, from, to, &zero)) zero = r;
        zeros.push_back(zero);
      }
      return 0;
    }
    double before = a;
    for (int i = 1; i <= kKinkGridSteps; ++i) {
      const double t = i == kKinkGridSteps ? b : a + (b - a) * i / kKinkGridSteps;
      double zero = 0;
      if (ZeroBetween(g, before, t, &zero)) zeros.push_back(zero);
      before = t;
    }
    return 0;
  });
  for (double& zero : zeros) zero = ExactZeroNear(kink, variable, zero);
  return zeros;
}

}  // namespace

bool TakeKinkAtSearchPoint(const CasNode* expression, const CasNode* variable, bool isMin, int digits,
                           const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value) {
  if (BcdKindOf(x) != BcdKind::Finite || BcdKindOf(value) != BcdKind::Finite) return false;
  const std::vector<const CasNode*> kinks = DistinctKinks(expression, variable);
  if (kinks.empty()) return false;
  const double x0 = BcdToDouble(x);
  const double v0 = BcdToDouble(value);
  // The point is rounded to the search's places; its kink lies within a
  // step of them.
  const double step = std::pow(10.0, -digits) * std::fmax(1.0, std::fabs(x0));
  cas::ModeScope scope(1, CasComplexAllowed() != 0 ? 2 : 1);
  std::vector<std::pair<const CasNode*, double>> zeros;
  std::vector<const CasNode*> vanishing;
  for (const CasNode* kink : kinks) {
    double zero = 0;
    bool found = false;
    CasRunOnStoredExpr(kink, variable, [&](NumStoredExprPoint& g) {
      found = ZeroBetween(g, x0 - step, x0, &zero) || ZeroBetween(g, x0, x0 + step, &zero);
      return 0;
    });
    if (found) zero = ExactZeroNear(kink, variable, zero);
    if (found && Inside(lower, upper, zero)) {
      zeros.emplace_back(kink, zero);
      vanishing.push_back(kink);
    }
  }
  bool taken = false;
  double bestX = x0, bestValue = v0;
  for (const auto& candidate : zeros) {
    const double zero = candidate.second;
    CasNode* atKink = AtZeroOf(expression, variable, candidate.first, vanishing);
    const double there = RealValuesAt(atKink, variable, {zero})[0];
    CasFreeTree(atKink);
    if (std::isnan(there)) continue;
    // Only a value at least as good as the search's own: a kink beside a
    // smooth extremum a hair away keeps the search's value.
    if (isMin ? there <= bestValue : there >= bestValue) {
      taken = true;
      bestX = zero;
      bestValue = there;
    }
  }
  if (!taken) return false;
  x = FromDouble(bestX);
  value = FromDouble(bestValue);
  return true;
}

std::vector<double> KinkPointsAttaining(const CasNode* expression, const CasNode* variable, bool isMin,
                                        const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value,
                                        const std::vector<double>& equal) {
  if (BcdKindOf(x) != BcdKind::Finite || BcdKindOf(value) != BcdKind::Finite) return {};
  const std::vector<const CasNode*> kinks = DistinctKinks(expression, variable);
  double best = BcdToDouble(value);
  const double x0 = BcdToDouble(x);
  std::vector<double> points{x0};
  points.insert(points.end(), equal.begin(), equal.end());
  // An infinite end: the sign changes near the search's point, out to a
  // power of ten well past it. A polynomial kink's zeros are all known,
  // wherever they lie.
  const double reach = std::pow(10.0, std::ceil(std::log10(std::fmax(10.0, 4 * std::fabs(x0)))));
  const double a = BcdKindOf(lower) == BcdKind::Finite ? BcdToDouble(lower) : -reach;
  const double b = BcdKindOf(upper) == BcdKind::Finite ? BcdToDouble(upper) : reach;
  const double side = isMin ? -1 : 1;
  bool moved = false;
  cas::ModeScope scope(1, CasComplexAllowed() != 0 ? 2 : 1);
  for (const CasNode* kink : kinks) {
    std::vector<double> zeros = KinkZeros(kink, variable, lower, upper, a, b);
    std::erase_if(zeros, [&](double t) { return !Inside(lower, upper, t); });
    if (zeros.empty()) continue;
    CasNode* atKink = AtZeroOf(expression, variable, kink, kinks);
    const std::vector<double> values = RealValuesAt(atKink, variable, zeros);
    CasFreeTree(atKink);
    for (std::size_t i = 0; i < zeros.size(); ++i) {
      if (std::isnan(values[i])) continue;
      const double same = kSameValue * std::fmax(std::fabs(best), std::fabs(values[i]));
      if (side * (values[i] - best) > same) {
        // A kink the sampling passed by (a cusp narrower than its steps)
        // beats the search's answer.
        best = values[i];
        points.assign(1, zeros[i]);
        moved = true;
      } else if (std::fabs(values[i] - best) <= same) {
        points.push_back(zeros[i]);
      }
    }
  }
  if (moved) {
    value = FromDouble(best);
    x = FromDouble(points[0]);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end(),
                           [](double p, double q) { return std::fabs(p - q) <= kSamePoint * std::fmax(1.0, std::fabs(p)); }),
               points.end());
  return points;
}

}  // namespace cas::extrema
