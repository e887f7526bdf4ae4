/*
 * Computes a definite integral from a known antiderivative F by cutting the range at the poles of
 * the integrand f. The poles are found by collecting the expressions whose zeros f cannot pass,
 * solving them, and keeping the zeros strictly between the bounds. F is then evaluated at both
 * ends of each piece, by substitution or by a one-sided limit, and the differences are added up.
 * Infinite ends are recorded by direction, so that divergence gives a signed infinity or
 * Undefined. Null means that some step could not be decided; a partial sum is never returned.
 */
#include "backup/algebra/calculus/integral/cas_definite_integral.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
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

std::vector<const CasNode*> OperandsOf(const CasNode* node) {
  // The first operand is held in the node itself and the others in a linked chain, hence the two
  // steps. Null and leaves give an empty list.
  std::vector<const CasNode*> out;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return out;
  out.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) out.push_back(cell->operand);
  return out;
}

// A zero that still holds a name cannot be placed between the bounds.
bool IsNameFree(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpName) == 0; }

// Expressions whose zeros are poles of f: denominators, and the cosine
// under a tangent.
void Denominators(const CasNode* f, const CasNode* x, std::vector<CasNode*>* out) {
  // A part without x has the same value over the whole range and adds no pole that depends on x.
  if (f == nullptr || CasIsLeaf(f) || CasTreeContains(x, f) == 0) return;
  if (f->opcode == kOpTan && f->count == 1) out->push_back(CasMakeUnary(kOpCos, CasCopyTree(f->u.links.first)));
  // A denominator appears as a power with a negative exponent: x^(-2) gives x.
  if (f->opcode == kOpPower && f->count == 2) {
    const CasNode* exponent = CasSecondOperand(f);
    if (CasIsRealNumber(exponent) != 0 && CasCompareWithZero(exponent) == kCasSignNegative)
      out->push_back(CasCopyTree(f->u.links.first));
  }
  // Goes on inside a part already collected, so nested denominators are found too. The same zero
  // may come up twice; AddIfInside drops the repeat.
  for (const CasNode* operand : OperandsOf(f)) Denominators(operand, x, out);
}

double Number(const CasNode* tree) {
  CasNode* approx = CasApproximate(CasCopyTree(tree));
  double value = std::nan("");
  // An exact zero can remain an integer node after approximation, so it is accepted beside the
  // decimal case. Anything else stays NaN, which callers test for.
  if (approx->opcode == kOpReal) value = BcdToDouble(approx->u.real);
  else if (approx->opcode == kOpInteger && CasIsZero(approx) != 0) value = 0.0;
  CasFreeTree(approx);
  return value;
}

const CasNode* FindConstn(const CasNode* tree) {
  // The leaf test comes first, so only a kOpConstn node with operands is found. The result is
  // borrowed from the tree.
  if (tree == nullptr || CasIsLeaf(tree)) return nullptr;
  if (tree->opcode == kOpConstn) return tree;
  for (const CasNode* operand : OperandsOf(tree))
    if (const CasNode* found = FindConstn(operand)) return found;
  return nullptr;
}

// Adds v to the poles when it lies strictly inside; false when the
// comparison cannot be decided.
bool AddIfInside(CasNode* v, const CasNode* lower, const CasNode* upper, std::vector<CasNode*>* poles) {
  // Takes v over: it is either freed or moved into poles. A non-real zero is no pole on the real
  // range, which counts as decided.
  if (CasContainsNonReal(v) != 0) {
    CasFreeTree(v);
    return true;
  }
  const int above = CasCompareValues(v, lower);
  const int below = CasCompareValues(upper, v);
  if (above == kCasSignUnknown || below == kCasSignUnknown) {
    CasFreeTree(v);
    return false;
  }
  // Known covers a zero outside the range, one on a bound, and one already listed. A zero on a
  // bound makes no cut; ValueAt takes the limit there if substitution fails.
  bool known = above != kCasSignPositive || below != kCasSignPositive;
  for (const CasNode* p : *poles) known = known || CasCompareValues(p, v) == kCasSignZero;
  if (known) CasFreeTree(v);
  else poles->push_back(v);
  return true;
}

// The members of a periodic family v(k) that lie in the range.
bool AddFamily(const CasNode* v, const CasNode* lower, const CasNode* upper, std::vector<CasNode*>* poles) {
  const CasNode* constant = FindConstn(v);
  auto member = [&](int k) {
    CasNode* index = CasNewIntegerFromInt(k);
    CasNode* value = CasSubstituteFreeAndEval(CasCopyTree(v), constant, index);
    CasFreeTree(index);
    return value;
  };
  // Two members give the start and the step in decimals. These only choose which k to try; the
  // poles themselves are built exactly.
  CasNode* first = member(0);
  CasNode* second = member(1);
  const double v0 = Number(first);
  const double period = Number(second) - v0;
  CasFreeTree(first);
  CasFreeTree(second);
  const double a = Number(lower);
  const double b = Number(upper);
  // An infinite bound ends here as well, since endlessly many members could lie in the range.
  if (!std::isfinite(v0) || !std::isfinite(period) || period == 0.0 || !std::isfinite(a) || !std::isfinite(b))
    return false;
  // For pi/2 + pi k over [0, 10] this gives k from -1 to 3. Rounding outward may include members
  // outside, here -1 and 3, which AddIfInside rejects; 0, 1 and 2 remain.
  double k0 = std::floor((a - v0) / period);
  double k1 = std::ceil((b - v0) / period);
  // A negative step exchanges the two ends.
  if (k0 > k1) std::swap(k0, k1);
  if (k1 - k0 > 1000) return false;
  for (int k = static_cast<int>(k0); k <= static_cast<int>(k1); ++k) {
    CasNode* value = member(k);
    // Something arbitrary is left after the substitution, such as a second constant, so the member
    // has no fixed place.
    if (FindConstn(value) != nullptr || CasTreeHasOpcode(value, kOpName) != 0) {
      CasFreeTree(value);
      return false;
    }
    if (!AddIfInside(value, lower, upper, poles)) return false;
  }
  return true;
}

// Real zeros of the denominators, strictly between the bounds; false when
// they cannot all be listed.
bool PolesInside(const CasNode* f, const CasNode* x, const CasNode* lower, const CasNode* upper,
                 std::vector<CasNode*>* poles) {
  std::vector<CasNode*> denominators;
  Denominators(f, x, &denominators);
  bool listed = true;
  for (CasNode* d : denominators) {
    // After a failure the remaining expressions are only freed.
    if (!listed) {
      CasFreeTree(d);
      continue;
    }
    CasNode* solutions = CasSolveForVariable(d, x);
    if (solutions->opcode != kOpList) listed = false;
    for (const CasNode* s : OperandsOf(solutions)) {
      if (!listed) break;
      if (s->opcode != kOpEqual || s->count != 2 || CasTreesEqual(s->u.links.first, x) == 0) {
        listed = false;
        break;
      }
      const CasNode* v = CasSecondOperand(s);
      // The order of the tests matters: x on the right side means the equation is not solved, a
      // family is listed member by member, and only a value without names is compared directly.
      if (CasTreeContains(x, v) != 0) listed = false;
      else if (FindConstn(v) != nullptr) listed = AddFamily(v, lower, upper, poles);
      else if (!IsNameFree(v)) listed = false;
      else listed = AddIfInside(CasCopyTree(v), lower, upper, poles);
    }
    CasFreeTree(solutions);
  }
  // Sorted so that neighbouring points enclose one piece each. On failure poles may already hold
  // some entries, which the caller must free.
  std::sort(poles->begin(), poles->end(),
            [](const CasNode* a, const CasNode* b) { return CasCompareValues(a, b) == kCasSignNegative; });
  return listed;
}

// F at the point, approached from the side (+1 from above, -1 from below)
// at a pole or an infinite bound.
CasNode* ValueAt(const CasNode* F, const CasNode* x, const CasNode* point, int side, bool pole) {
  // At an inner pole substitution is not tried, because the two sides may differ. Elsewhere it is
  // tried first, and the limit is taken only when it gives no finite value.
  if (!pole && point->opcode != kOpInfinity) {
    CasNode* value = CasSubstituteFreeAndEval(CasCopyTree(F), x, point);
    if (value->opcode != kOpError && CasTreeHasOpcode(value, kOpUndefined) == 0 &&
        CasTreeHasOpcode(value, kOpInfinity) == 0)
      return value;
    CasFreeTree(value);
  }
  // Through an offset variable t -> 0+: x = point + side*t, or x = ±1/t at
  // an infinite point.
  CasNode* t = CasNewNameLeaf("INTEGRA");
  CasNode* at;
  if (point->opcode == kOpInfinity)
    at = CasMakeQuotient(CasIsMinusInfinity(point) != 0 ? CasNewMinusOne() : CasNewOne(), CasCopyTree(t));
  else
    at = CasMakeSum(CasCopyTree(point), CasMakeProduct(CasNewIntegerFromInt(side), CasCopyTree(t)));
  // Now t tends to 0 from above in each case, so one form of limit serves both sides and both
  // infinities.
  CasNode* shifted = CasSubstituteFreeAndEval(CasCopyTree(F), x, at);
  CasFreeTree(at);
  CasNode* const operands[] = {shifted, t, CasNewZero(), CasNewOne()};
  CasNode* limit = CasNewNodeOver(kOpLim, operands);
  limit->flags = 0;
  return CasLimit(limit);
}

}  // namespace

CasNode* CasDefiniteFromAntiderivative(const CasNode* f, const CasNode* F, const CasNode* x, const CasNode* lower,
                                       const CasNode* upper) {
  const int order = CasCompareValues(lower, upper);
  if (order == kCasSignUnknown) {
    // Bounds that cannot be ordered: F(upper) - F(lower) when f has no pole
    // anywhere, else nothing.
    std::vector<CasNode*> denominators;
    Denominators(f, x, &denominators);
    // Without an order the range cannot be searched for poles, so a single possible pole anywhere
    // is enough to give up.
    const bool poleFree = denominators.empty();
    for (CasNode* d : denominators) CasFreeTree(d);
    if (!poleFree || lower->opcode == kOpInfinity || upper->opcode == kOpInfinity) return nullptr;
    CasNode* top = CasSubstituteFreeAndEval(CasCopyTree(F), x, upper);
    CasNode* bottom = CasSubstituteFreeAndEval(CasCopyTree(F), x, lower);
    return CasEvaluate(CasMakeDifference(top, bottom));
  }
  // The work is done over the ordered range; the sign is turned at the end.
  const bool exchanged = order == kCasSignPositive;
  const CasNode* a = exchanged ? upper : lower;
  const CasNode* b = exchanged ? lower : upper;
  std::vector<CasNode*> cuts;
  if (!PolesInside(f, x, a, b, &cuts)) {
    for (CasNode* c : cuts) CasFreeTree(c);
    return nullptr;
  }
  std::vector<const CasNode*> points{a};
  for (const CasNode* c : cuts) points.push_back(c);
  points.push_back(b);
  CasNode* total = CasNewZero();
  bool up = false;
  bool down = false;
  bool undecided = false;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    // The upper end of a piece is approached from below and its lower end from above. The first
    // and last points are the bounds; all others are poles.
    CasNode* top = ValueAt(F, x, points[i + 1], -1, i + 2 < points.size());
    CasNode* bottom = ValueAt(F, x, points[i], 1, i > 0);
    for (CasNode* end : {top, bottom}) {
      if (end == nullptr || end->opcode == kOpError || end->opcode == kOpFailed ||
          CasTreeHasOpcode(end, kOpUndefined) != 0 || CasTreeHasOpcode(end, kOpLim) != 0)
        undecided = true;
    }
    if (undecided) {
      if (top != nullptr) CasFreeTree(top);
      if (bottom != nullptr) CasFreeTree(bottom);
      break;
    }
    // For 1/x^2 over [-1, 1], F = -1/x tends to +infinity below 0 and to -infinity above it; both
    // push the integral up, so the answer is +infinity.
    up = up || CasIsPlusInfinity(top) != 0 || CasIsMinusInfinity(bottom) != 0;
    down = down || CasIsMinusInfinity(top) != 0 || CasIsPlusInfinity(bottom) != 0;
    // An infinite end leaves the sum, which is discarded later anyway. The loop goes on because
    // another piece may diverge the other way, or be undecided.
    if (top->opcode == kOpInfinity || bottom->opcode == kOpInfinity) {
      CasFreeTree(top);
      CasFreeTree(bottom);
      continue;
    }
    total = CasMakeSum(total, CasMakeDifference(top, bottom));
  }
  for (CasNode* c : cuts) CasFreeTree(c);
  if (undecided) {
    CasFreeTree(total);
    return nullptr;
  }
  if (up || down) {
    CasFreeTree(total);
    // For 1/x over [-1, 1], ln(abs(x)) tends to -infinity on both sides of 0: the left piece goes
    // down and the right one up, so there is no value.
    if (up && down) return CasNewNode(kOpUndefined, 0);
    // Exchanged bounds turn the sign of the infinity, as the factor -1 below does for a finite
    // total.
    return (up != exchanged) ? CasNewPlusInfinity() : CasNewMinusInfinity();
  }
  if (exchanged) total = CasMakeProduct(CasNewMinusOne(), total);
  return CasEvaluate(total);
}
