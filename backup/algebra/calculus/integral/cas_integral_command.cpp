// The integral command: checks on the operands, lists, the numeric form,
// and the symbolic path that hands the integrand to the rules and the
// bounds to the definite evaluation.

#include "backup/algebra/calculus/integral/cas_integral.h"

#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integrate_rules.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"

namespace {

void Need(bool condition) {
  if (!condition) CasRaiseError(kCasErrInternal);
}

CasNode* Operand(const CasNode* node, int index) {
  switch (index) {
    case 1: return node->u.links.first;
    case 2: return CasSecondOperand(node);
    case 3: return CasThirdOperand(node);
    case 4: return CasFourthOperand(node);
    default: return CasFifthOperand(node);
  }
}

int IsMatrix(const CasNode* node) { return node->opcode == kOpMatrix ? 1 : 0; }
int IsList(const CasNode* node) { return node->opcode == kOpList ? 1 : 0; }
int IsIntegral(const CasNode* node) { return node->opcode == kOpIntegral ? 1 : 0; }

CasNode* Unevaluated(CasNode* node) {
  node->flags |= kCasFlagFinal;
  return node;
}

// A definite integral no rule finishes goes to the numeric back end with
// the tolerance 10^-5; what it cannot do stays held.
CasNode* NumericOrHeld(CasNode* node) {
  CasNode* numeric = CasCopyTree(node);
  CasAppendOperand(numeric, CasEvaluate(CasNewBinary(kOpPower, CasNewTen(),
                                                    CasNewBinary(kOpProduct, CasNewFive(), CasNewMinusOne()))));
  CasNode* result = CasIntegrateNumeric(numeric);
  if (result->opcode == kOpIntegral || (result->opcode == kOpError && CasErrorNodeHasCode(result, kCasErrCantSolve) != 0)) {
    CasFreeTree(result);
    return Unevaluated(node);
  }
  CasFreeTree(node);
  return result;
}

}  // namespace

CasNode* CasEvalIntegral(CasNode* node) {
  Need(node != nullptr && node->opcode == kOpIntegral && node->count >= 2);
  if (CasIsStrictVariant() != 0 && node->count < 4) return CasReplaceByError(node, kCasErrArgumentCount);
  CasNode* result = CasIntegrate(node);
  if (CasIsStrictVariant() != 0 && CasTreeAnyNode(result, IsIntegral) != 0)
    return CasReplaceByError(result, kCasErrCantSolve);
  return result;
}

CasNode* CasIntegrate(CasNode* node) {
  Need(node != nullptr && node->opcode == kOpIntegral && node->count >= 2 && node->count <= 5);
  if (CasCheckOperandsStrict(&node) != 0) return node;
  if (CasCollapseErrors(&node) != 0) return node;
  if (CasTreeAnyNode(node, CasIsRelation) != 0 && CasTreeHasOpcode(node, kOpPiecewise) == 0)
    return CasReplaceByError(node, kCasErrArgumentType);
  const int n = node->count;
  if (n == 5 && CasIsRealNumber(Operand(node, 5)) == 0) return CasReplaceByError(node, kCasErrArgumentType);
  for (int i = 1; i <= n; ++i)
    if (IsMatrix(Operand(node, i)) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  for (int i = 1; i <= n; ++i)
    if (IsList(Operand(node, i)) != 0) return CasThreadOverLists(node, kOpList);
  if (Operand(node, 2)->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);
  if (n >= 4 && CasTreesEqual(Operand(node, 3), Operand(node, 4)) != 0) {
    CasFreeTree(node);
    return CasNewZero();
  }
  if (n == 5) {
    CasNode* result = CasIntegrateNumeric(CasCopyTree(node));
    if (result->opcode == kOpError && CasErrorNodeHasCode(result, kCasErrCantSolve) != 0) {
      CasFreeTree(result);
      return Unevaluated(node);
    }
    CasFreeTree(node);
    return result->opcode == kOpIntegral ? Unevaluated(result) : result;
  }
  if (node->u.links.first->opcode != kOpDiff && CasFreezeIfOperandInert(&node) != 0) return node;
  return CasIntegrateSymbolic(node);
}

CasNode* CasIntegrateIn(CasNode* expression, const CasNode* variable) {
  CasNode* node = CasNewBinary(kOpIntegral, expression, CasCopyTree(variable));
  node->flags = 0;
  return CasIntegrate(node);
}

CasNode* CasIntegratePair(CasNode* expression, CasNode* variable) {
  if (expression == nullptr) {
    CasFreeTree(variable);
    return nullptr;
  }
  CasNode* F = CasIntegrateRules(expression, variable, 0);
  CasNode* R = CasNewZero();
  if (F == nullptr && expression->opcode == kOpSum) {
    // Term by term: what fails stays in the remainder.
    F = CasNewZero();
    std::vector<const CasNode*> terms{expression->u.links.first};
    for (const CasOperandCell* cell = expression->u.links.cells; cell != nullptr; cell = cell->next)
      terms.push_back(cell->operand);
    for (const CasNode* term : terms) {
      CasNode* G = CasIntegrateRules(term, variable, 0);
      if (G != nullptr) F = CasMakeSum(F, G);
      else R = CasMakeSum(R, CasCopyTree(term));
    }
  }
  if (F == nullptr) {
    F = CasNewZero();
    CasFreeTree(R);
    R = CasCopyTree(expression);
  }
  CasFreeTree(expression);
  CasFreeTree(variable);
  CasNode* const pair[] = {F, R};
  CasNode* list = CasNewNodeOver(kOpList, pair);
  list->flags = 0;
  return list;
}

CasNode* CasIntegrateSymbolic(CasNode* node) {
  const int n = node->count;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (n >= 4 && (CasTreeContains(x, Operand(node, 3)) != 0 || CasTreeContains(x, Operand(node, 4)) != 0))
    return CasReplaceByError(node, kCasErrDependentValue);
  CasNode* F = CasIntegrateRules(f, x, 0);
  if (F == nullptr) return n == 4 ? NumericOrHeld(node) : Unevaluated(node);
  F = CasEvaluate(F);
  if (n == 3) {
    const CasNode* constant = Operand(node, 3);
    if (CasTreeContains(x, constant) != 0) {
      CasFreeTree(F);
      return CasReplaceByError(node, kCasErrDependentValue);
    }
    CasNode* result = CasMakeSum(F, CasNewUnary(kOpHeavy, CasCopyTree(constant)));
    CasFreeTree(node);
    return result;
  }
  if (n == 2) {
    CasFreeTree(node);
    return F;
  }
  if (CasContainsNonReal(F) != 0 && CasGetComplexMode() == 1) {
    CasFreeTree(F);
    return CasReplaceByError(node, kCasErrNonReal);
  }
  CasNode* value = CasDefiniteFromAntiderivative(f, F, x, Operand(node, 3), Operand(node, 4));
  CasFreeTree(F);
  if (value == nullptr) return NumericOrHeld(node);
  CasFreeTree(node);
  return value;
}
