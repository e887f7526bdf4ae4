// The absolute-value part of a definite integral: abs(u), u a polynomial,
// integrated piecewise between the zeros of u with the sign u has there.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

namespace {

bool IsNothing(const CasNode* t) { return t == nullptr || CasIsSmallInt(t, 0) != 0; }

// The approximate value as a double, NaN when it is not a real number.
double AbsCutValue(const CasNode* t) {
  CasNode* a = CasApproximate(CasCopyTree(t));
  if (CasIsRationalNumber(a) != 0) a = CasNumberToReal(a);
  const double v = a->opcode == kOpReal ? BcdToDouble(a->u.real) : std::nan("");
  CasFreeTree(a);
  return v;
}

bool AbsCutNear(double a, double b) { return std::fabs(a - b) <= 1e-7 * std::fmax(1.0, std::fabs(a)); }

// The zeros strictly inside (lo, hi), in increasing order, then hi: the
// solver's exact zeros, periodic families enumerated over the range. A
// polynomial's zeros are counted numerically as well: a zero the solver
// gave in a form that does not place it (an unsolved equation, radicals of
// non-real numbers) would leave a piece over which u changes sign, so the
// numeric zeros are the cut points then. Null when a zero cannot be placed;
// the error node Break.
CasNode* CutPoints(const CasNode* solutions, const CasNode* u, const CasNode* x, const CasNode* lo,
                   const CasNode* hi) {
  std::vector<CasNode*> exact;
  bool unplaced = false;
  for (const CasNode* s : cas::OperandsOf(solutions)) {
    const bool equation = s->opcode == kOpEqual && s->count == 2 && CasTreesEqual(s->u.links.first, x) != 0;
    CasNode* c = equation ? CasCopyTree(CasSecondOperand(s)) : nullptr;
    if (c != nullptr && (CasFindConstn(c) != nullptr || CasApproximatesToReal(c) != 0)) exact.push_back(CasCopyTree(s));
    else unplaced = true;
    CasFreeTree(c);
  }
  CasNode* inRange = exact.empty() ? nullptr : CasPointsInRange(CasNewNodeOver(kOpList, exact), lo, hi);
  if (inRange != nullptr && inRange->opcode != kOpList) return inRange;
  std::vector<CasNode*> cuts;
  if (inRange != nullptr) {
    for (const CasNode* c : cas::OperandsOf(inRange))
      if (CasCompareValues(lo, c) == kCasSignNegative && CasCompareValues(c, hi) == kCasSignNegative)
        cuts.push_back(CasCopyTree(c));
    CasFreeTree(inRange);
  }
  CasNode* numeric = CasNumericRealZeros(u, x);
  if (numeric != nullptr && numeric->opcode != kOpList) {
    for (CasNode* c : cuts) CasFreeTree(c);
    return numeric;
  }
  if (numeric != nullptr) {
    const double a = AbsCutValue(lo);
    const double b = AbsCutValue(hi);
    std::vector<CasNode*> roots;
    bool matched = true;
    for (const CasNode* root : cas::OperandsOf(numeric)) {
      if (root->opcode != kOpEqual || root->count != 2) continue;
      const double r = AbsCutValue(CasSecondOperand(root));
      if (std::isnan(r) || r <= a || r >= b || AbsCutNear(r, a) || AbsCutNear(r, b)) continue;
      bool found = false;
      for (const CasNode* c : cuts) found = found || AbsCutNear(AbsCutValue(c), r);
      matched = matched && found;
      roots.push_back(CasCopyTree(CasSecondOperand(root)));
    }
    CasFreeTree(numeric);
    if (!matched) {
      for (CasNode* c : cuts) CasFreeTree(c);
      cuts = roots;
    } else {
      for (CasNode* r : roots) CasFreeTree(r);
    }
  } else if (unplaced) {
    for (CasNode* c : cuts) CasFreeTree(c);
    return nullptr;
  }
  CasNode* list = cuts.empty() ? CasNewNode(kOpList, 0) : CasSortByValues(CasNewNodeOver(kOpList, cuts));
  if (list->opcode != kOpList) {
    CasFreeTree(list);
    return nullptr;
  }
  return CasAppendOperand(list, CasCopyTree(hi));
}

// ∫ q*abs(u) from p to c (q null for 1), u keeping one sign there; null
// when it fails.
CasNode* Piece(const CasNode* node, const CasNode* u, const CasNode* q, const CasNode* p, const CasNode* c) {
  const CasNode* x = CasSecondOperand(node);
  CasNode* middle = CasEvaluate(CasNewBinary(kOpProduct, CasNewBinary(kOpSum, CasCopyTree(p), CasCopyTree(c)), CasNewHalf()));
  CasNode* at = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(u), x, middle));
  CasFreeTree(middle);
  const bool real = at->opcode == kOpReal || CasIsRationalNumber(at) != 0;
  const bool negative = real && CasCompareWithZero(at) == kCasSignNegative;
  CasFreeTree(at);
  if (!real) return nullptr;
  CasNode* g = negative ? CasMakeProduct(CasNewMinusOne(), CasCopyTree(u)) : CasCopyTree(u);
  if (q != nullptr) g = CasMakeProduct(CasCopyTree(q), g);
  CasNode* pair = CasIntegratePair(g, CasCopyTree(x));
  const bool complete = IsNothing(CasSecondOperand(pair));
  CasNode* G = CasCopyTree(pair->u.links.first);
  CasFreeTree(pair);
  if (!complete) {
    CasFreeTree(G);
    return nullptr;
  }
  CasNode* const operands[] = {CasCopyTree(node->u.links.first), CasCopyTree(x), CasCopyTree(p), CasCopyTree(c)};
  CasNode* piece = CasNewNodeOver(kOpIntegral, operands);
  piece->flags = 0;
  CasNode* value = CasDefiniteByLimits(piece, G, CasNewZero());
  if (value->opcode == kOpIntegral) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}

// ∫ q*abs(u) over the node's range (q null for 1), cut at the zeros of u;
// null when the split does not apply or fails; the error node Break.
CasNode* SplitOne(const CasNode* node, const CasNode* u, const CasNode* q) {
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  const CasNode* x = CasSecondOperand(node);
  CasNode* variables = CasCollectVariables(u);
  const bool one = variables->opcode == kOpList && variables->count == 1 &&
                   (CasTreesEqual(variables->u.links.first, x) != 0 || CasTreesEqual(variables->u.links.first, u) != 0);
  const bool polynomial = one && CasIsPolynomialIn(u, variables->u.links.first) != 0;
  CasFreeTree(variables);
  if (!polynomial) return nullptr;
  CasNode* solutions = CasSolveForVariable(CasCopyTree(u), x);
  if (solutions->opcode == kOpError) {
    if (CasErrorNodeHasCode(solutions, kCasErrBreak) != 0) return solutions;
    const bool none = CasErrorNodeHasCode(solutions, kCasErrNoSolution) != 0;
    CasFreeTree(solutions);
    if (!none) return nullptr;
    solutions = CasNewNode(kOpList, 0);
  }
  // Over the ordered range, so that the caller's negation for exchanged
  // bounds orients this part together with the rest.
  const bool exchanged = CasCompareValues(lower, upper) == kCasSignPositive;
  const CasNode* lo = exchanged ? upper : lower;
  const CasNode* hi = exchanged ? lower : upper;
  CasNode* cuts = CutPoints(solutions, u, x, lo, hi);
  CasFreeTree(solutions);
  if (cuts == nullptr || cuts->opcode != kOpList) return cuts;
  CasNode* sum = CasNewZero();
  const CasNode* p = lo;
  for (const CasNode* c : cas::OperandsOf(cuts)) {
    CasNode* value = Piece(node, u, q, p, c);
    if (value == nullptr) {
      CasFreeTree(sum);
      CasFreeTree(cuts);
      return nullptr;
    }
    sum = CasMakeSum(sum, value);
    p = c;
  }
  CasFreeTree(cuts);
  return sum;
}

// A term c*abs(u): its u, and the product c of the other factors (null
// for 1), which may hold x only as a polynomial (no pole a piece's limits
// at its ends would miss). A constant in front of the abs is no part of
// what is cut: 3*abs(cos(x)) is split as abs(cos(x)) is, and scaled.
const CasNode* AbsOfTerm(const CasNode* term, CasNode** factor) {
  *factor = nullptr;
  if (term->opcode == kOpAbs) return term->count == 1 ? term->u.links.first : nullptr;
  if (term->opcode != kOpProduct) return nullptr;
  const CasNode* abs = nullptr;
  for (const CasNode* f : cas::OperandsOf(term)) {
    if (f->opcode == kOpAbs && f->count == 1 && abs == nullptr) abs = f;
    else if (CasTreeHasOpcode(f, kOpAbs) != 0) return nullptr;
  }
  if (abs == nullptr) return nullptr;
  CasNode* c = CasNewOne();
  for (const CasNode* f : cas::OperandsOf(term))
    if (f != abs) c = CasMakeProduct(c, CasCopyTree(f));
  *factor = c;
  return abs->u.links.first;
}

}  // namespace

CasNode* CasDefiniteAbsSplit(const CasNode* node, CasNode** pair) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) CasRaiseError(kCasErrInternal);
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  const CasNode* x = CasSecondOperand(node);
  const CasNode* R = CasSecondOperand(*pair);
  if ((lower->flags & kCasFlagConstant) == 0 || (upper->flags & kCasFlagConstant) == 0 ||
      CasApproximatesToReal(lower) == 0 || CasApproximatesToReal(upper) == 0)
    return CasNewZero();
  // A sum of such terms (abs(x+2) + 3*abs(cos(x/2)) leaves both) is split
  // term by term; all must split, or the remainder stays whole.
  std::vector<const CasNode*> terms;
  if (R->opcode == kOpSum) {
    for (const CasNode* t : cas::OperandsOf(R)) terms.push_back(t);
  } else {
    terms.push_back(R);
  }
  CasNode* total = CasNewZero();
  for (const CasNode* term : terms) {
    CasNode* factor = nullptr;
    const CasNode* u = AbsOfTerm(term, &factor);
    const bool inside = factor != nullptr && CasTreeContains(x, factor) != 0;
    if (inside && CasIsPolynomialIn(factor, x) == 0) u = nullptr;
    CasNode* value = u == nullptr ? nullptr : SplitOne(node, u, inside ? factor : nullptr);
    if (inside) {
      CasFreeTree(factor);
      factor = nullptr;
    }
    if (value == nullptr || value->opcode == kOpError) {
      CasFreeTree(factor);
      CasFreeTree(total);
      return value == nullptr ? CasNewZero() : value;
    }
    total = CasMakeSum(total, factor == nullptr ? value : CasMakeProduct(factor, value));
  }
  CasFreeTree(CasSecondOperand(*pair));
  (*pair)->u.links.cells->operand = CasNewZero();
  return total;
}

CasNode* CasNumericRealZeros(const CasNode* u, const CasNode* x) {
  if (CasIsPolynomialIn(u, x) == 0 || CasHasOtherUnknowns(u, x) != 0) return nullptr;
  const int degree = CasTotalDegree(u, x);
  if (degree < 1 || degree > 30) return nullptr;
  CasNode* roots = CasNumericPolyRoots(CasCopyTree(u), x, degree, 1);
  if (roots->opcode == kOpList || CasErrorNodeHasCode(roots, kCasErrBreak) != 0) return roots;
  CasFreeTree(roots);
  return nullptr;
}
