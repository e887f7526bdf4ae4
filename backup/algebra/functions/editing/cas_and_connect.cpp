/*
 * Joins two relations into one condition or reports that they exclude each other. After the type
 * and domain checks the operands are detached from their node, and one of three paths follows. If
 * both bound the same expression, that expression is replaced by a placeholder name and the logic
 * operators combine the pair. Otherwise two inequalities sharing a side are tested for a
 * contradiction through the sign of a difference. Whatever passes that test is kept as a plain
 * conjunction.
 */
#include "backup/algebra/functions/editing/cas_and_connect.h"

#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/logic/cas_logic_operators.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"

namespace {

CasNode* AndLeft(const CasNode* node) { return node->u.links.first; }
CasNode* AndRight(const CasNode* node) { return node->u.links.cells->operand; }

// A name, const or constn somewhere in the tree.
bool HoldsVariable(const CasNode* tree) {
  return CasTreeHasOpcode(tree, kOpName) != 0 || CasTreeHasOpcodePair(tree, kOpConst, kOpConstn) != 0;
}

bool IsStrict(std::uint8_t op) { return op == kOpLess || op == kOpGreater; }

// The side of r1 that alone holds a variable, when r2 has exactly one
// such side and it is the same expression; else null.
const CasNode* CommonExpression(const CasNode* r1, const CasNode* r2) {
  const bool l1 = HoldsVariable(AndLeft(r1));
  const bool s1 = HoldsVariable(AndRight(r1));
  // Equal flags mean that both sides hold a variable or neither does, so no single side is
  // bounded: x < y is turned away here, while 3 > x gives x. The pointer returned belongs to r1.
  if (l1 == s1) return nullptr;
  const CasNode* x = l1 ? AndLeft(r1) : AndRight(r1);
  const bool l2 = HoldsVariable(AndLeft(r2));
  const bool s2 = HoldsVariable(AndRight(r2));
  if (l2 == s2) return nullptr;
  return CasTreesEqual(l2 ? AndLeft(r2) : AndRight(r2), x) != 0 ? x : nullptr;
}

// The two conditions on X combined by the logic operators.
CasNode* CombinedOnExpression(CasNode* r1, CasNode* r2, const CasNode* common) {
  CasNode* x = CasCopyTree(common);
  CasNode* placeholder = CasNewNameLeaf("0");
  // With the placeholder in its place, the logic operators see a single name however large the
  // expression is, so sin(x) > 0 is handled like a bound on one variable.
  CasReplaceSubtree(&r1, x, placeholder);
  CasReplaceSubtree(&r2, x, placeholder);
  CasNode* combined = nullptr;
  {
    cas::ModeScope scope;
    if (CasIsAssistMode()) {
      // Assist mode is switched off for the evaluation and combination inside this block, and both
      // relations are evaluated first in that case.
      scope.AssistMode(0);
      r1 = CasEvaluate(r1);
      r2 = CasEvaluate(r2);
    }
    combined = CasEvalLogic(CasNewBinaryRaw(kOpAnd, r1, r2));
  }
  if (CasIsTrueValue(combined)) {
    CasFreeTree(combined);
    CasFreeTree(placeholder);
    // x itself becomes the second operand here, so unlike on the other exits it must not be freed.
    return CasNewBinaryRaw(kOpEqual, CasCopyTree(x), x);
  }
  // True has been dealt with above, so a truth value found here means that the conditions cannot
  // hold together.
  if (combined->opcode == kOpError || CasIsTruthValue(combined)) {
    CasFreeTree(combined);
    CasFreeTree(placeholder);
    CasFreeTree(x);
    return CasNewErrorNode(kCasErrNoSolution);
  }
  CasReplaceSubtree(&combined, placeholder, x);
  CasFreeTree(placeholder);
  CasFreeTree(x);
  // Only a remaining conjunction is flagged; a result that came down to something else, such as
  // one relation, is returned without the flag.
  if (combined->opcode == kOpAnd) combined->flags |= kCasFlagFinal;
  return combined;
}

// Two inequalities with a shared side that cannot both hold: with u the
// difference a consistent pair makes positive, u < 0 (u <= 0 when one is
// strict) contradicts. An unknown sign never does.
bool Contradict(const CasNode* r1, const CasNode* r2) {
  if (!CasIsInequalityOp(r1->opcode) || !CasIsInequalityOp(r2->opcode)) return false;
  const int d1 = CasRelationDirection(r1);
  const bool same = d1 == CasRelationDirection(r2);
  CasNode* u = nullptr;
  bool negate = false;
  // The shared side links the pair into a chain. For x < y and y < x - 1, u is x - (x - 1) = 1; a
  // consistent chain needs x below x - 1, so the sign is flipped and the negative result shows the
  // contradiction.
  if (same && CasTreesEqual(AndRight(r1), AndLeft(r2))) {
    u = CasMakeDifference(CasCopyTree(AndLeft(r1)), CasCopyTree(AndRight(r2)));
    negate = d1 < 0;
  } else if (same && CasTreesEqual(AndLeft(r1), AndRight(r2))) {
    u = CasMakeDifference(CasCopyTree(AndRight(r1)), CasCopyTree(AndLeft(r2)));
    negate = d1 > 0;
  } else if (!same && CasTreesEqual(AndLeft(r1), AndLeft(r2))) {
    u = CasMakeDifference(CasCopyTree(AndRight(r1)), CasCopyTree(AndRight(r2)));
    negate = d1 > 0;
  } else if (!same && CasTreesEqual(AndRight(r1), AndRight(r2))) {
    u = CasMakeDifference(CasCopyTree(AndLeft(r1)), CasCopyTree(AndLeft(r2)));
    negate = d1 < 0;
  } else {
    return false;
  }
  int sign = CasCompareWithZero(u);
  CasFreeTree(u);
  // Flipping the sign afterwards lets each branch build one simple difference. Zero and undecided
  // signs pass through unchanged.
  if (negate && sign == kCasSignPositive) {
    sign = kCasSignNegative;
  } else if (negate && sign == kCasSignNegative) {
    sign = kCasSignPositive;
  }
  // Equal outer terms are allowed only if neither relation is strict: a <= b with b <= a gives u =
  // 0 and can hold, while a < b with b <= a cannot.
  if (!IsStrict(r1->opcode) && !IsStrict(r2->opcode)) return sign == kCasSignNegative;
  return sign == kCasSignNegative || sign == kCasSignZero;
}

bool IsRelationOfExpressions(const CasNode* tree) {
  // A side that is itself a relation, as in a chained a < b < c, is refused, since the later steps
  // treat each side as a plain expression.
  return CasIsRelation(tree) && tree->count == 2 && !CasIsRelation(AndLeft(tree)) && !CasIsRelation(AndRight(tree));
}

bool NonRealInequality(const CasNode* tree) {
  // Order has no meaning for non-real values, so only inequalities are tested; an equation with a
  // non-real side goes on.
  return CasIsInequalityOp(tree->opcode) && (CasContainsNonReal(AndLeft(tree)) || CasContainsNonReal(AndRight(tree)));
}

}  // namespace

CasNode* CasEvalAndConnect(CasNode* node) {
  if (node == nullptr || node->opcode != kOpAndConnect || node->count != 2) CasRaiseError(kCasErrInternal);
  const CasNode* first = node->u.links.first;
  const CasNode* second = CasSecondOperand(node);
  if (!IsRelationOfExpressions(first) || !IsRelationOfExpressions(second))
    return CasReplaceByError(node, kCasErrArgumentType);
  if (NonRealInequality(first) || NonRealInequality(second)) return CasReplaceByError(node, kCasErrDomain);
  // From here r1 and r2 are owned directly and node is gone, along with the use of first and
  // second, so the checks that replace node by an error must come earlier.
  std::vector<CasNode*> relations = cas::TakeOperandsAndFree(node);
  CasNode* r1 = relations[0];
  CasNode* r2 = relations[1];
  if (const CasNode* common = CommonExpression(r1, r2)) {
    // The common expression lies inside r1, which the next call rewrites and consumes, so it needs
    // a copy that outlives r1.
    CasNode* x = CasCopyTree(common);
    CasNode* result = CombinedOnExpression(r1, r2, x);
    CasFreeTree(x);
    return result;
  }
  if (Contradict(r1, r2)) {
    CasFreeTree(r1);
    CasFreeTree(r2);
    return CasNewErrorNode(kCasErrNoSolution);
  }
  CasNode* joined = CasNewBinaryRaw(kOpAnd, r1, r2);
  joined->flags |= kCasFlagFinal;
  return joined;
}
