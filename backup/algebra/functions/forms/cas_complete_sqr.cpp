/*
 * Turns a quadratic into a square plus a constant by reading its three coefficients and computing
 * the shift and the remainder from them. The tests run on a copy of the expression, so the
 * original operand can be returned when they fail. Shift and remainder are simplified in both
 * modes; only the final assembly differs, simplified in Algebra mode and built raw by AssistForm
 * in Assistant mode.
 */
#include "backup/algebra/functions/forms/cas_complete_sqr.h"

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace {

// Only an exact integer zero counts, so a zero of another kind still appears in the written form.
bool IsIntegerZero(const CasNode* x) { return x->opcode == kOpInteger && CasIsZero(x); }

// The expression of the command, the node and its variable freed.
CasNode* Unchanged(CasNode* node) { return CasUnwrap(node); }

// base² (base x, or x + u when u is not zero), a times it, plus G, all as
// written; the top keeps its arrangement.
CasNode* AssistForm(CasNode* x, CasNode* a, CasNode* u, CasNode* g) {
  // All four trees are taken over: each one ends up in the result or is freed on the branch that
  // leaves it out.
  CasNode* base = x;
  if (IsIntegerZero(u)) {
    CasFreeTree(u);
  } else {
    base = CasNewBinaryRaw(kOpSum, x, u);
  }
  CasNode* square = CasNewBinaryRaw(kOpPower, base, CasNewTwo());
  CasNode* term = nullptr;
  // A factor of 1 or -1 is not written out: a = -1 gives -(x + u)² and not -1·(x + u)².
  if (CasIsMinusOne(a)) {
    CasFreeTree(a);
    term = CasNewUnaryRaw(kOpNegate, square);
  } else if (CasIsOne(a)) {
    CasFreeTree(a);
    term = square;
  } else {
    term = CasNewBinaryRaw(kOpProduct, a, square);
  }
  CasNode* result = term;
  if (IsIntegerZero(g)) {
    CasFreeTree(g);
  } else {
    result = CasNewBinaryRaw(kOpSum, term, g);
  }
  result->flags |= kCasFlagKeepShape;
  return result;
}

}  // namespace

CasNode* CasEvalCompleteSqr(CasNode* node, int evaluate) {
  if (node == nullptr || node->opcode != kOpCompleteSqr) CasRaiseError(kCasErrInternal);
  if (node->count != 2) return CasReplaceByError(node, kCasErrArgumentCount);
  const CasNode* expression = node->u.links.first;
  const CasNode* variable = CasSecondOperand(node);
  if (CasIsNotAlgebraic(expression) != 0 || variable->opcode != kOpName)
    return CasReplaceByError(node, kCasErrArgumentType);
  // Evaluation works on this copy. An expression that turns out not to be quadratic is therefore
  // returned as the operand stood, not in evaluated form.
  CasNode* value = CasCopyTree(expression);
  if (evaluate != 0) value = CasEvaluate(value);
  if (CasTreeContains(variable, value) == 0 || CasIsPolynomialIn(value, variable) == 0) {
    CasFreeTree(value);
    return Unchanged(node);
  }
  CasNode* list = CasToCoefficientList(value, variable);
  if (CasCoefficientListDegree(list) != 2) {
    CasFreeTree(list);
    return Unchanged(node);
  }
  CasNode* a = CasCoefficientOfDegree(list, 2);
  CasNode* b = CasCoefficientOfDegree(list, 1);
  CasNode* c = CasCoefficientOfDegree(list, 0);
  CasFreeTree(list);
  // variable points into the node, so it is copied before the node is freed.
  CasNode* x = CasCopyTree(variable);
  CasFreeTree(node);
  // Example 2x² + 8x + 3: u = (8/2)/2 = 2, fourA = 8, the numerator is 8·3 - 8² = -40 and g =
  // -40/8 = -5, which gives 2(x + 2)² - 5.
  CasNode* u = CasMakeQuotient(CasMakeQuotient(CasCopyTree(b), CasNewTwo()), CasCopyTree(a));
  CasNode* fourA = CasMakeProduct(CasNewIntegerFromShort(4), CasCopyTree(a));
  // b and c are used up here, while fourA is copied because it is still needed as the denominator.
  CasNode* numerator = CasMakeDifference(CasMakeProduct(CasCopyTree(fourA), c), CasMakePower(b, CasNewTwo()));
  CasNode* g = CasMakeQuotient(numerator, fourA);
  if (CasIsAssistMode()) return AssistForm(x, a, u, g);
  return CasMakeSum(CasMakeProduct(a, CasMakePower(CasMakeSum(x, u), CasNewTwo())), g);
}
