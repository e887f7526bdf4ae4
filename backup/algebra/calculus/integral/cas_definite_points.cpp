// The interior points where a definite integral must be split: zeros of
// the denominators of the integrand and of its antiderivative, and of the
// cosines under tangents, periodic families enumerated over the range.

#include <algorithm>
#include <cmath>
#include <vector>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

bool IsBreak(const CasNode* t) { return t != nullptr && CasErrorNodeHasCode(t, kCasErrBreak) != 0; }

// The approximate value as a double, NaN when it is not a real number.
double Value(const CasNode* t) {
  CasNode* a = CasApproximate(CasCopyTree(t));
  if (CasIsRationalNumber(a) != 0) a = CasNumberToReal(a);
  const double v = a->opcode == kOpReal ? BcdToDouble(a->u.real) : std::nan("");
  CasFreeTree(a);
  return v;
}

CasNode* Denominator(const CasNode* t) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(CasCopyTree(t)), &numerator, &denominator);
  CasFreeTree(numerator);
  return denominator;
}

}  // namespace

// 1/tan has its poles at the zeros of the sine.
void CasCollectTanCosines(const CasNode* t, CasNode** product) {
  if (t == nullptr || CasIsLeaf(t)) return;
  if (t->opcode == kOpTan && t->count == 1)
    *product = CasMakeProduct(*product, CasMakeUnary(kOpCos, CasCopyTree(t->u.links.first)));
  if (t->opcode == kOpPower && t->count == 2) {
    const CasNode* base = t->u.links.first;
    const CasNode* exponent = CasSecondOperand(t);
    if (base->opcode == kOpTan && base->count == 1 && CasIsRationalNumber(exponent) != 0 &&
        CasNumberIsNegative(exponent) != 0)
      *product = CasMakeProduct(*product, CasMakeUnary(kOpSin, CasCopyTree(base->u.links.first)));
  }
  for (const CasNode* operand : cas::OperandsOf(t)) CasCollectTanCosines(operand, product);
}

namespace {

// A degree angle that a decimal command holds as the product (pi/180,
// angle) multiplied out: the solver finds no zero of cos of the held
// product, and an integral of tan across 90 degrees took F at the bounds.
CasNode* ReleaseHeldAngles(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  if (const CasNode* held = CasHeldDegreeAngle(t)) {
    CasNode* radians = CasScaleToRadians(CasCopyTree(held));
    CasFreeTree(t);
    return radians;
  }
  CasMapOperands(&t, ReleaseHeldAngles);
  return t;
}

int HoldsDegreeAngle(const CasNode* t) { return CasHeldDegreeAngle(t) != nullptr ? 1 : 0; }

// Solutions of t = 0 for x; an error node No Solution counts as none.
CasNode* Zeros(const CasNode* t, const CasNode* x) {
  CasNode* solutions = CasSolveForVariable(CasCopyTree(t), x);
  if (CasErrorNodeHasCode(solutions, kCasErrNoSolution) != 0) {
    CasFreeTree(solutions);
    return CasNewNode(kOpList, 0);
  }
  return solutions;
}

bool Usable(const CasNode* solutions, const CasNode* x) {
  if (solutions->opcode != kOpList || solutions->count == 0) return false;
  if (solutions->count >= 2) return true;
  const CasNode* only = solutions->u.links.first;
  return only->opcode == kOpEqual && only->count == 2 && CasTreesEqual(only->u.links.first, x) != 0;
}

// floor(w) for w >= 0, floor(w + 1 - shift) below 0.
long long IndexOf(double w, double shift) { return static_cast<long long>(std::floor(w >= 0 ? w : w + 1 - shift)); }

CasNode* At(const CasNode* t, const CasNode* k, long long m) {
  CasNode* index = CasNewIntegerFromInt(static_cast<std::int32_t>(m));
  CasNode* value = CasSubstituteFreeAndEval(CasCopyTree(t), k, index);
  CasFreeTree(index);
  return value;
}

// The index w at which a(k) meets the bound: a(k) - bound = 0 solved for k.
CasNode* SolveIndex(const CasNode* a, const CasNode* k, const CasNode* bound) {
  CasNode* name = CasNewIntegrateTempName();
  CasNode* shifted = CasSubstituteFreeAndEval(CasCopyTree(a), k, name);
  CasNode* solutions = CasSolveForVariable(CasMakeDifference(shifted, CasCopyTree(bound)), name);
  CasFreeTree(name);
  return solutions;
}

// A sorted list with each run of equal values kept once.
CasNode* WithoutEqualNeighbours(CasNode* sorted) {
  std::vector<CasNode*> kept;
  for (const CasNode* p : cas::OperandsOf(sorted)) {
    if (!kept.empty() && CasCompareValues(kept.back(), p) == kCasSignZero) continue;
    kept.push_back(CasCopyTree(p));
  }
  CasFreeTree(sorted);
  return CasNewNodeOver(kOpList, kept);
}

}  // namespace

double CasBoundDouble(const CasNode* t) {
  if (CasIsPlusInfinity(t) != 0) return HUGE_VAL;
  if (CasIsMinusInfinity(t) != 0) return -HUGE_VAL;
  return Value(t);
}

CasNode* CasEnumeratePeriodicPoints(CasNode* approx, const CasNode* lower, const CasNode* upper, CasNode** exact) {
  CasNode* k = CasCopyTree(CasFindConstn(approx));
  CasNode* s1 = SolveIndex(approx, k, lower);
  CasNode* s2 = SolveIndex(approx, k, upper);
  for (CasNode* s : {s1, s2}) {
    if (s->opcode == kOpError && CasErrorNodeHasCode(s, kCasErrNoSolution) == 0) {
      CasNode* error = CasCopyTree(s);
      CasFreeTree(s1);
      CasFreeTree(s2);
      CasFreeTree(k);
      CasFreeTree(approx);
      return error;
    }
  }
  auto index = [](const CasNode* s, double* w) {
    if (s->opcode != kOpList || s->count != 1) return false;
    const CasNode* eq = s->u.links.first;
    if (eq->opcode != kOpEqual || eq->count != 2) return false;
    *w = Value(CasSecondOperand(eq));
    return !std::isnan(*w);
  };
  const bool tooMany = (s1->opcode == kOpList && s1->count > 1) || (s2->opcode == kOpList && s2->count > 1);
  double w1 = 0;
  double w2 = 0;
  const bool has1 = !tooMany && index(s1, &w1);
  const bool has2 = !tooMany && index(s2, &w2);
  CasFreeTree(s1);
  CasFreeTree(s2);
  CasNode* result = approx;
  if (has1 && has2) {
    // The indices come from the approximate family, so one that meets a
    // bound exactly may come out a hair below a whole number (3pi/4 gave
    // 0.9999999999): one more member on each side is listed, and those
    // outside the range are dropped by their exact values.
    const long long m1 = IndexOf(w1, 1e-6);
    const long long m2 = IndexOf(w2, 1e-6);
    const long long first = std::min(m1, m2) - 1;
    const long long last = std::max(m1, m2) + 1;
    if (last - first > 1000) CasRaiseError(kCasErrMemory);
    std::vector<CasNode*> values;
    std::vector<CasNode*> exacts;
    for (long long m = first; m <= last; ++m) {
      values.push_back(At(approx, k, m));
      exacts.push_back(At(*exact, k, m));
    }
    CasFreeTree(*exact);
    *exact = CasNewNodeOver(kOpList, exacts);
    result = CasNewNodeOver(kOpList, values);
    CasFreeTree(approx);
  } else if (has1 || has2) {
    const long long m = IndexOf(has1 ? w1 : w2, 0);
    result = At(approx, k, m);
    CasNode* v = At(*exact, k, m);
    CasFreeTree(*exact);
    *exact = v;
    CasFreeTree(approx);
  }
  CasFreeTree(k);
  return result;
}

int CasBoundBelow(const CasNode* a, const CasNode* b) {
  const double x = CasBoundDouble(a);
  const double y = CasBoundDouble(b);
  if (std::isnan(x) || std::isnan(y)) return 0;
  // 13-digit values further apart than 1E-9 of themselves keep the order of
  // the values they round.
  if (std::isinf(x) || std::isinf(y) || std::fabs(x - y) > 1e-9 * std::fmax(std::fabs(x), std::fabs(y)))
    return x < y ? 1 : 0;
  const int order = CasCompareValues(a, b);
  if (order == kCasSignNegative) return 1;
  if (order == kCasSignPositive || order == kCasSignZero) return 0;
  return x < y ? 1 : 0;
}

CasNode* CasPointsInRange(CasNode* solutions, const CasNode* lower, const CasNode* upper) {
  double lo = CasBoundDouble(lower);
  double hi = CasBoundDouble(upper);
  const CasNode* first = lower;
  const CasNode* last = upper;
  if (lo > hi || (lo == hi && CasBoundBelow(upper, lower) != 0)) {
    std::swap(lo, hi);
    std::swap(first, last);
  }
  std::vector<CasNode*> kept;
  for (const CasNode* element : cas::OperandsOf(solutions)) {
    if (element->opcode != kOpEqual || element->count != 2) continue;
    CasNode* v = CasCopyTree(CasSecondOperand(element));
    CasNode* a = CasApproximate(CasCopyTree(v));
    if (CasFindConstn(a) != nullptr && (std::isinf(lo) || std::isinf(hi))) {
      // Endless members: no list can hold them.
      for (CasNode* t : kept) CasFreeTree(t);
      CasFreeTree(a);
      CasFreeTree(v);
      CasFreeTree(solutions);
      return CasNewErrorNode(kCasErrCantSolve);
    }
    if (CasFindConstn(a) != nullptr) a = CasEnumeratePeriodicPoints(a, first, last, &v);
    if (IsBreak(a)) {
      for (CasNode* t : kept) CasFreeTree(t);
      CasFreeTree(v);
      CasFreeTree(solutions);
      return a;
    }
    std::vector<const CasNode*> as;
    std::vector<const CasNode*> vs;
    if (a->opcode == kOpList && v->opcode == kOpList) {
      as = cas::OperandsOf(a);
      vs = cas::OperandsOf(v);
    } else {
      as = {a};
      vs = {v};
    }
    for (std::size_t i = 0; i < as.size() && i < vs.size(); ++i) {
      if (as[i]->opcode != kOpReal && CasIsRationalNumber(as[i]) == 0) continue;
      // The exact value against the bounds: a pole 10^-15 past a bound has
      // the bound's 13-digit value and lies outside all the same.
      if (CasBoundBelow(vs[i], first) == 0 && CasBoundBelow(last, vs[i]) == 0) kept.push_back(CasCopyTree(vs[i]));
    }
    CasFreeTree(a);
    CasFreeTree(v);
  }
  CasFreeTree(solutions);
  if (kept.empty()) return nullptr;
  return CasSortByValues(CasNewNodeOver(kOpList, kept));
}

CasNode* CasSingularPoints(const CasNode* node, const CasNode* F) {
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  const double lo = CasBoundDouble(lower);
  const double hi = CasBoundDouble(upper);
  if (std::isnan(lo) || std::isnan(hi)) return nullptr;
  if (lo == hi && CasBoundBelow(lower, upper) == 0 && CasBoundBelow(upper, lower) == 0) return nullptr;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  CasNode* D = CasMakeProduct(Denominator(f), Denominator(F));
  // The cosines under tangents are released from a held degree angle on
  // their own: released and evaluated together with the denominators, a
  // power of a cosine there lost its zeros and a pole went unnoticed.
  CasNode* cosines = CasNewIntegerFromInt(1);
  CasCollectTanCosines(f, &cosines);
  CasCollectTanCosines(F, &cosines);
  if (CasTreeAnyNode(cosines, HoldsDegreeAngle) != 0) cosines = CasEvaluate(ReleaseHeldAngles(cosines));
  std::vector<const CasNode*> factors;
  for (const CasNode* part : {static_cast<const CasNode*>(D), static_cast<const CasNode*>(cosines)}) {
    if (part->opcode == kOpProduct) {
      for (const CasNode* operand : cas::OperandsOf(part)) factors.push_back(operand);
    } else {
      factors.push_back(part);
    }
  }
  std::vector<CasNode*> collected;
  for (const CasNode* factor : factors) {
    if (CasTreeContains(x, factor) == 0) continue;
    // Each factor of a denominator released on its own too: cos of a held
    // degree angle (sec(t) in a decimal command) showed no zero.
    CasNode* released = CasTreeAnyNode(factor, HoldsDegreeAngle) != 0
                            ? CasEvaluate(ReleaseHeldAngles(CasCopyTree(factor)))
                            : nullptr;
    CasNode* solutions = Zeros(released != nullptr ? released : factor, x);
    CasFreeTree(released);
    if (solutions->opcode == kOpError) {
      for (CasNode* t : collected) CasFreeTree(t);
      CasFreeTree(D);
      CasFreeTree(cosines);
      return solutions;
    }
    if (!Usable(solutions, x)) {
      CasFreeTree(solutions);
      continue;
    }
    CasNode* points = CasPointsInRange(solutions, lower, upper);
    if (points == nullptr) continue;
    if (points->opcode != kOpList) {
      for (CasNode* t : collected) CasFreeTree(t);
      CasFreeTree(D);
      CasFreeTree(cosines);
      return points;
    }
    for (const CasNode* p : cas::OperandsOf(points)) {
      bool known = false;
      for (const CasNode* q : collected) known = known || CasTreesEqual(p, q) != 0;
      if (!known) collected.push_back(CasCopyTree(p));
    }
    CasFreeTree(points);
  }
  CasFreeTree(D);
  CasFreeTree(cosines);
  if (collected.empty()) return nullptr;
  // Points of several factors, merged: sorted again.
  CasNode* list = CasSortByValues(CasNewNodeOver(kOpList, collected));
  if (list->opcode == kOpList && !std::isinf(lo) && !std::isinf(hi)) {
    CasNode* sorted = CasCopyTree(list);
    CasNode* const operands[] = {list, CasCopyTree(lower), CasCopyTree(upper)};
    CasNode* call = CasNewNodeOver(kOpRangeAppoint, operands);
    call->flags = 0;
    list = CasEvaluate(call);
    // rangeAppoint holds fewer than 100 answers: over a long range the
    // points of a periodic family (a pole of tan(t/2) every 2 pi) exceed
    // that, and an empty answer here took F across all of its jumps. The
    // points are already in range and sorted; only equal values go.
    if (list->opcode == kOpError && !IsBreak(list)) {
      CasFreeTree(list);
      list = WithoutEqualNeighbours(sorted);
    } else {
      CasFreeTree(sorted);
    }
  }
  if (list->opcode != kOpList || list->count == 0) {
    CasFreeTree(list);
    return nullptr;
  }
  return list;
}
