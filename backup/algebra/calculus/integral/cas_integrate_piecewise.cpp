#include "backup/algebra/calculus/integral/cas_integrate_piecewise.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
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
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// A piecewise that reaches the integral undecided: its condition holds x,
// or a name a with, seq or sum will put a value in (an undecided one on any
// other name took its branch before). The latter holds the integral until
// then: its limits took the condition's relation for an argument error.
bool IsPiecewiseOn(const CasNode* node, const CasNode* /*x*/) {
  return node->opcode == kOpPiecewise && (node->count == 3 || node->count == 4);
}

bool HoldsPiecewiseOn(const CasNode* tree, const CasNode* x) {
  if (tree == nullptr || CasIsLeaf(tree)) return false;
  if (IsPiecewiseOn(tree, x)) return true;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsPiecewiseOn(operand, x)) return true;
  return false;
}

void RaiseIfBreak(CasNode* t) {
  if (CasErrorNodeHasCode(t, kCasErrBreak) == 0) return;
  CasFreeTree(t);
  CasRaiseError(kCasErrBreak);
}

bool IsLogic(const CasNode* node) {
  return node->opcode == kOpAnd || node->opcode == kOpOr || node->opcode == kOpNot || node->opcode == kOpXor;
}

// The zeros of t in x, as x = v with v free of x, appended to the list; false
// where the solver leaves an equation unsolved or fails, since a cut missed
// would let one choice stand where the other holds.
bool AppendZeros(CasNode* t, const CasNode* x, std::vector<CasNode*>* zeros) {
  if (CasTreeContains(x, t) == 0) {
    CasFreeTree(t);
    return true;
  }
  CasNode* solutions = CasSolveForVariable(t, x);
  if (CasErrorNodeHasCode(solutions, kCasErrNoSolution) != 0) {
    CasFreeTree(solutions);
    return true;
  }
  RaiseIfBreak(solutions);
  bool solved = solutions->opcode == kOpList;
  if (solved) {
    for (const CasNode* s : cas::OperandsOf(solutions)) {
      const bool identity = s->opcode == kOpEqual && CasTreesEqual(s->u.links.first, CasSecondOperand(s)) != 0;
      if (identity) continue;
      if (s->opcode != kOpEqual || CasTreesEqual(s->u.links.first, x) == 0 ||
          CasTreeContains(x, CasSecondOperand(s)) != 0) {
        solved = false;
        break;
      }
      zeros->push_back(CasCopyTree(s));
    }
  }
  CasFreeTree(solutions);
  return solved;
}

// Where the truth of a condition (part) holding x can change: the zeros of
// the difference of a relation's sides and of its denominator; a bare value
// is true where it is non-zero.
bool AppendConditionCuts(const CasNode* part, const CasNode* x, std::vector<CasNode*>* zeros) {
  if (CasTreeContains(x, part) == 0) return true;
  if (IsLogic(part)) {
    for (const CasNode* operand : cas::OperandsOf(part))
      if (!AppendConditionCuts(operand, x, zeros)) return false;
    return true;
  }
  CasNode* d = CasIsRelation(part) != 0 && part->count == 2
                   ? CasEvaluate(CasMakeDifference(CasCopyTree(part->u.links.first), CasCopyTree(CasSecondOperand(part))))
                   : CasCopyTree(part);
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(d), &numerator, &denominator);
  const bool cut = AppendZeros(numerator, x, zeros);
  if (!cut) {
    CasFreeTree(denominator);
    return false;
  }
  return AppendZeros(denominator, x, zeros);
}

bool AppendCuts(const CasNode* tree, const CasNode* x, std::vector<CasNode*>* zeros) {
  if (tree == nullptr || CasIsLeaf(tree)) return true;
  if (IsPiecewiseOn(tree, x) && !AppendConditionCuts(tree->u.links.first, x, zeros)) return false;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!AppendCuts(operand, x, zeros)) return false;
  return true;
}

// The branch (1, 2 or 3) the piecewise takes at x = at; 0 when undecided.
int BranchAt(const CasNode* piecewise, const CasNode* x, const CasNode* at) {
  CasNode* condition = CasSubstituteFreeAndEval(CasCopyTree(piecewise->u.links.first), x, at);
  const bool named = CasTreeHasOpcode(condition, kOpName) != 0;
  CasNode* decided = CasMakeUnary(kOpJudge, condition);
  int branch = 0;
  if (CasIsTrueValue(decided) || CasErrorNodeHasCode(decided, kCasErrIdentity) != 0) branch = 1;
  else if (CasIsFalseValue(decided) || CasErrorNodeHasCode(decided, kCasErrNoSolution) != 0) branch = 2;
  else if (piecewise->count == 4 && !named && CasErrorNodeHasCode(decided, kCasErrUndefined) != 0) branch = 3;
  CasFreeTree(decided);
  return branch;
}

// Replaces, in place, each piecewise on x by the branch it takes at x = at,
// recording the choices; false when one is undecided there.
bool ChooseAt(CasNode** slot, const CasNode* x, const CasNode* at, std::vector<int>* picks) {
  CasNode* tree = *slot;
  if (tree == nullptr || CasIsLeaf(tree)) return true;
  cas::RecursionGuard guard;
  if (IsPiecewiseOn(tree, x)) {
    const int branch = BranchAt(tree, x, at);
    if (branch == 0) return false;
    picks->push_back(branch);
    *slot = CasCopyTree(cas::OperandsOf(tree).at(static_cast<std::size_t>(branch)));
    CasFreeTree(tree);
    return ChooseAt(slot, x, at, picks);
  }
  if (!ChooseAt(&tree->u.links.first, x, at, picks)) return false;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!ChooseAt(&cell->operand, x, at, picks)) return false;
  return true;
}

// p + w*(q - p), or a point beside the finite end of an unbounded piece.
CasNode* PointIn(const CasNode* p, const CasNode* q, CasNode* w) {
  const double dp = CasBoundDouble(p);
  const double dq = CasBoundDouble(q);
  if (std::isinf(dp) && std::isinf(dq)) {
    CasFreeTree(w);
    return CasNewZero();
  }
  if (std::isinf(dp) || std::isinf(dq)) {
    CasFreeTree(w);
    const CasNode* end = std::isinf(dp) ? q : p;
    const double toward = std::isinf(dp) ? dp : dq;
    return CasEvaluate(CasMakeSum(CasCopyTree(end), CasNewIntegerFromInt(toward > 0 ? 1 : -1)));
  }
  CasNode* step = CasMakeProduct(w, CasMakeDifference(CasCopyTree(q), CasCopyTree(p)));
  return CasEvaluate(CasMakeSum(CasCopyTree(p), step));
}

CasNode* Quarter(int k) {
  return CasEvaluate(CasNewBinary(kOpProduct, CasNewIntegerFromInt(k),
                                  CasNewBinary(kOpPower, CasNewIntegerFromInt(4), CasNewMinusOne())));
}

// The integrand on the piece between p and q with its branches chosen, the
// same at its middle and quarter points; null when they differ or are
// undecided.
CasNode* PieceIntegrand(const CasNode* f, const CasNode* x, const CasNode* p, const CasNode* q) {
  CasNode* chosen = nullptr;
  std::vector<int> first;
  for (int k : {2, 1, 3}) {
    CasNode* at = PointIn(p, q, Quarter(k));
    CasNode* tree = CasCopyTree(f);
    std::vector<int> picks;
    const bool decided = ChooseAt(&tree, x, at, &picks);
    CasFreeTree(at);
    if (!decided || (chosen != nullptr && picks != first)) {
      CasFreeTree(tree);
      CasFreeTree(chosen);
      return nullptr;
    }
    if (chosen == nullptr) {
      chosen = tree;
      first = picks;
    } else {
      CasFreeTree(tree);
    }
  }
  return chosen;
}

void FreeAll(std::vector<CasNode*>* trees) {
  for (CasNode* t : *trees) CasFreeTree(t);
  trees->clear();
}

// The cuts strictly inside the range, from the lower bound to the upper;
// false when they cannot all be found.
bool InteriorCuts(const CasNode* f, const CasNode* x, const CasNode* lower, const CasNode* upper,
                  std::vector<CasNode*>* cuts) {
  std::vector<CasNode*> zeros;
  if (!AppendCuts(f, x, &zeros)) {
    FreeAll(&zeros);
    return false;
  }
  if (zeros.empty()) return true;
  CasNode* inRange = CasPointsInRange(CasNewNodeOver(kOpList, zeros), lower, upper);
  if (inRange == nullptr) return true;
  if (inRange->opcode != kOpList) {
    RaiseIfBreak(inRange);
    CasFreeTree(inRange);
    return false;
  }
  for (const CasNode* c : cas::OperandsOf(inRange)) {
    if (CasCompareValues(c, lower) == kCasSignZero || CasCompareValues(c, upper) == kCasSignZero) continue;
    if (!cuts->empty() && CasCompareValues(cuts->back(), c) == kCasSignZero) continue;
    cuts->push_back(CasCopyTree(c));
  }
  CasFreeTree(inRange);
  if (CasBoundDouble(lower) > CasBoundDouble(upper)) std::reverse(cuts->begin(), cuts->end());
  return true;
}

CasNode* Final(CasNode* node) {
  node->flags |= kCasFlagFinal;
  return node;
}

}  // namespace

CasNode* CasIntegratePiecewise(CasNode* node) {
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (!HoldsPiecewiseOn(f, x)) return nullptr;
  if (node->count != 4 && node->count != 5) return Final(node);
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* lower = operands[2];
  const CasNode* upper = operands[3];
  if (std::isnan(CasBoundDouble(lower)) || std::isnan(CasBoundDouble(upper))) return Final(node);
  std::vector<CasNode*> ends;
  if (!InteriorCuts(f, x, lower, upper, &ends)) return Final(node);
  ends.insert(ends.begin(), CasCopyTree(lower));
  ends.push_back(CasCopyTree(upper));
  std::vector<CasNode*> pieces;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    CasNode* integrand = PieceIntegrand(f, x, ends[i], ends[i + 1]);
    if (integrand == nullptr) {
      FreeAll(&pieces);
      FreeAll(&ends);
      return Final(node);
    }
    std::vector<CasNode*> piece{integrand, CasCopyTree(x), CasCopyTree(ends[i]), CasCopyTree(ends[i + 1])};
    if (node->count == 5) piece.push_back(CasCopyTree(operands[4]));
    pieces.push_back(CasNewNodeOver(kOpIntegral, piece));
  }
  FreeAll(&ends);
  CasFreeTree(node);
  CasNode* total = pieces.size() == 1 ? pieces[0] : CasNewNodeOver(kOpSum, pieces);
  return CasEvaluate(total);
}
