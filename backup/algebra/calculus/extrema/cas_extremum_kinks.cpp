// Kinks met by the numeric extremum search: the zero of an argument of
// abs or of the base of a root, found by bisection, and the value there
// with that argument exactly 0.

#include "backup/algebra/calculus/extrema/cas_extremum_kinks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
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

bool Inside(const BcdReal& lower, const BcdReal& upper, double t) {
  if (BcdKindOf(lower) == BcdKind::Finite && t < BcdToDouble(lower)) return false;
  if (BcdKindOf(upper) == BcdKind::Finite && t > BcdToDouble(upper)) return false;
  return true;
}

}  // namespace

bool TakeKinkAtSearchPoint(const CasNode* expression, const CasNode* variable, bool isMin, int digits,
                           const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value) {
  if (BcdKindOf(x) != BcdKind::Finite || BcdKindOf(value) != BcdKind::Finite) return false;
  std::vector<const CasNode*> collected;
  CollectKinks(expression, variable, &collected);
  std::vector<const CasNode*> kinks;
  for (const CasNode* kink : collected)
    if (std::none_of(kinks.begin(), kinks.end(), [&](const CasNode* k) { return CasTreesEqual(k, kink) != 0; }))
      kinks.push_back(kink);
  if (kinks.empty()) return false;
  const double x0 = BcdToDouble(x);
  const double v0 = BcdToDouble(value);
  // The point is rounded to the search's places; its kink lies within a
  // step of them.
  const double step = std::pow(10.0, -digits) * std::fmax(1.0, std::fabs(x0));
  cas::ModeScope scope(1, CasComplexAllowed() != 0 ? 2 : 1);
  std::vector<std::pair<const CasNode*, double>> zeros;
  for (const CasNode* kink : kinks) {
    double zero = 0;
    bool found = false;
    CasRunOnStoredExpr(kink, variable, [&](NumStoredExprPoint& g) {
      found = ZeroBetween(g, x0 - step, x0, &zero) || ZeroBetween(g, x0, x0 + step, &zero);
      return 0;
    });
    if (found && Inside(lower, upper, zero)) zeros.emplace_back(kink, zero);
  }
  bool taken = false;
  double bestX = x0, bestValue = v0;
  for (const auto& candidate : zeros) {
    const double zero = candidate.second;
    // Another argument that is this one times a factor with no pole (3x - 1
    // beside x - 1/3, x^2 - c^2 beside c - x) is 0 at the same point; any
    // other is evaluated there as it is, however near its own zero lies.
    CasNode* atKink = CasCopyTree(expression);
    for (const auto& other : zeros) {
      if (other.first != candidate.first && !VanishesWith(candidate.first, other.first, variable)) continue;
      CasNode* nought = CasNewZero();
      CasReplaceSubtree(&atKink, other.first, nought);
      CasFreeTree(nought);
    }
    double there = 0;
    bool real = false;
    CasRunOnStoredExpr(atKink, variable, [&](NumStoredExprPoint& f) {
      real = RealAt(f, zero, &there);
      return 0;
    });
    CasFreeTree(atKink);
    if (!real) continue;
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

}  // namespace cas::extrema
