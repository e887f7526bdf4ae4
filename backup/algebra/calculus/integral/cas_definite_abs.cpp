// The absolute-value part of a definite integral: abs(u), u a polynomial,
// integrated piecewise between the zeros of u with the sign u has there.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

namespace {

bool IsNothing(const CasNode* t) { return t == nullptr || CasIsSmallInt(t, 0) != 0; }

// The solutions with each constn replaced by -2 .. 2.
std::vector<CasNode*> Unfolded(const CasNode* solutions) {
  std::vector<CasNode*> out;
  for (const CasNode* s : cas::OperandsOf(solutions)) {
    CasNode* copy = CasCopyTree(s);
    CasNode* k = CasFindConstn(copy);
    if (k == nullptr) {
      out.push_back(copy);
      continue;
    }
    CasNode* constn = CasCopyTree(k);
    for (int m = -2; m <= 2; ++m) {
      CasNode* index = CasNewIntegerFromInt(m);
      out.push_back(CasSubstituteFreeAndEval(CasCopyTree(copy), constn, index));
      CasFreeTree(index);
    }
    CasFreeTree(constn);
    CasFreeTree(copy);
  }
  return out;
}

// Cut points strictly inside (lo, hi), sorted, then hi.
CasNode* CutPoints(const CasNode* solutions, const CasNode* x, const CasNode* lo, const CasNode* hi) {
  std::vector<CasNode*> cuts;
  for (CasNode* s : Unfolded(solutions)) {
    const bool usable = s->opcode == kOpEqual && s->count == 2 && CasTreesEqual(s->u.links.first, x) != 0 &&
                        CasApproximatesToReal(CasSecondOperand(s)) != 0;
    if (usable) {
      const CasNode* c = CasSecondOperand(s);
      const bool inside = CasCompareValues(lo, c) == kCasSignNegative && CasCompareValues(c, hi) == kCasSignNegative &&
                          CasTreesEqual(c, lo) == 0 && CasTreesEqual(c, hi) == 0;
      bool known = false;
      for (const CasNode* q : cuts) known = known || CasTreesEqual(q, c) != 0;
      if (inside && !known) cuts.push_back(CasCopyTree(c));
    }
    CasFreeTree(s);
  }
  CasNode* list = cuts.empty() ? CasNewNode(kOpList, 0) : CasSortByValues(CasNewNodeOver(kOpList, cuts));
  if (list->opcode != kOpList) {
    CasFreeTree(list);
    return nullptr;
  }
  return CasAppendOperand(list, CasCopyTree(hi));
}

// ∫ abs(u) from p to c, u keeping one sign there; null when it fails.
CasNode* Piece(const CasNode* node, const CasNode* u, const CasNode* p, const CasNode* c) {
  const CasNode* x = CasSecondOperand(node);
  CasNode* middle = CasEvaluate(CasNewBinary(kOpProduct, CasNewBinary(kOpSum, CasCopyTree(p), CasCopyTree(c)), CasNewHalf()));
  CasNode* at = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(u), x, middle));
  CasFreeTree(middle);
  const bool real = at->opcode == kOpReal || CasIsRationalNumber(at) != 0;
  const bool negative = real && CasCompareWithZero(at) == kCasSignNegative;
  CasFreeTree(at);
  if (!real) return nullptr;
  CasNode* g = negative ? CasMakeProduct(CasNewMinusOne(), CasCopyTree(u)) : CasCopyTree(u);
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

}  // namespace

CasNode* CasDefiniteAbsSplit(const CasNode* node, CasNode** pair) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) CasRaiseError(kCasErrInternal);
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  const CasNode* x = CasSecondOperand(node);
  const CasNode* R = CasSecondOperand(*pair);
  if ((lower->flags & kCasFlagConstant) == 0 || (upper->flags & kCasFlagConstant) == 0 ||
      CasApproximatesToReal(lower) == 0 || CasApproximatesToReal(upper) == 0 || R->opcode != kOpAbs || R->count != 1)
    return CasNewZero();
  const CasNode* u = R->u.links.first;
  CasNode* variables = CasCollectVariables(u);
  const bool one = variables->opcode == kOpList && variables->count == 1 &&
                   (CasTreesEqual(variables->u.links.first, x) != 0 || CasTreesEqual(variables->u.links.first, u) != 0);
  const bool polynomial = one && CasIsPolynomialIn(u, variables->u.links.first) != 0;
  CasFreeTree(variables);
  if (!polynomial) return CasNewZero();
  CasNode* solutions = CasSolveForVariable(CasCopyTree(u), x);
  if (solutions->opcode == kOpError) {
    if (CasErrorNodeHasCode(solutions, kCasErrBreak) != 0) return solutions;
    const bool none = CasErrorNodeHasCode(solutions, kCasErrNoSolution) != 0;
    CasFreeTree(solutions);
    if (!none) return CasNewZero();
    solutions = CasNewNode(kOpList, 0);
  }
  // Over the ordered range, so that the caller's negation for exchanged
  // bounds orients this part together with the rest.
  const bool exchanged = CasCompareValues(lower, upper) == kCasSignPositive;
  const CasNode* lo = exchanged ? upper : lower;
  const CasNode* hi = exchanged ? lower : upper;
  CasNode* cuts = CutPoints(solutions, x, lo, hi);
  CasFreeTree(solutions);
  if (cuts == nullptr) return CasNewZero();
  CasNode* sum = CasNewZero();
  const CasNode* p = lo;
  for (const CasNode* c : cas::OperandsOf(cuts)) {
    CasNode* value = Piece(node, u, p, c);
    if (value == nullptr) {
      CasFreeTree(sum);
      CasFreeTree(cuts);
      return CasNewZero();
    }
    sum = CasMakeSum(sum, value);
    p = c;
  }
  CasFreeTree(cuts);
  CasFreeTree(CasSecondOperand(*pair));
  (*pair)->u.links.cells->operand = CasNewZero();
  return sum;
}
