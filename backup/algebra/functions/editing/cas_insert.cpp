/*
 * Applies one of five arithmetic operations to an expression, or to both sides of a relation. The
 * operands are checked while the node is whole, then taken out. A plain expression is combined at
 * once, simplified in Algebra mode and as written in Assistant mode. A relation first goes through
 * the simplifying arithmetic on copies, which either supplies the result or, in Assistant mode,
 * just the operator to put between two sides written out separately.
 */
#include "backup/algebra/functions/editing/cas_insert.h"

#include <vector>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

// The values are the codes given by the user and also index the opcode table in Written, so both
// must keep the same order.
enum Operation { kAdd = 0, kSubtract = 1, kMultiply = 2, kDivide = 3, kRaise = 4 };

// Searches the whole tree, so a logical operator deep inside an operand also rules the expression
// out.
bool HoldsLogic(const CasNode* tree) {
  if (CasIsLogicalOp(tree->opcode)) return true;
  if (CasIsLeaf(tree)) return false;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsLogic(operand)) return true;
  return false;
}

// What insert may work on: expressions and relations of them.
bool Insertable(const CasNode* e) {
  if (CasIsNoSolutionOrIdentity(e) || e->opcode == kOpList || e->opcode == kOpMatrix || e->opcode == kOpString)
    return false;
  return !CasHasTruthValue(e) && !HoldsLogic(e);
}

// a op v, simplified.
CasNode* Simplified(int k, CasNode* a, CasNode* v) {
  switch (k) {
    case kAdd: return CasMakeSum(a, v);
    case kSubtract: return CasMakeDifference(a, v);
    case kMultiply: return CasMakeProduct(a, v);
    case kDivide: return CasMakeQuotient(a, v);
    default: return CasMakePower(a, v);
  }
}

// a op v as written, evaluated without simplification.
CasNode* Written(int k, CasNode* a, CasNode* v) {
  // Indexed without a check; k has already been limited to 0 to 4 by the handler.
  static constexpr std::uint8_t kOpcodes[] = {kOpSum, kOpSubtract, kOpProduct, kOpDivide, kOpPower};
  CasNode* node = CasNewBinaryRaw(kOpcodes[k], a, v);
  CasUpdateConstFlag(node);
  return CasEvalNoSimplify(node);
}

// The relation op v applied side by side, as the arithmetic of relations
// does it (in Algebra mode, whatever the current mode).
CasNode* Combined(int k, const CasNode* relation, const CasNode* v) {
  // Works on copies, since the caller still needs the originals when the arithmetic fails or the
  // sides have to be written out.
  CasNode* r = CasCopyTree(relation);
  CasNode* value = CasCopyTree(v);
  // The mode change is tied to this scope, so the caller's later mode test sees the mode the user
  // chose.
  cas::ModeScope scope;
  if (CasIsAssistMode()) {
    scope.AssistMode(0);
    // Both copies are evaluated again after the switch, so the arithmetic starts from their
    // Algebra mode forms.
    r = CasEvaluate(r);
    value = CasEvaluate(value);
  }
  return Simplified(k, r, value);
}

}  // namespace

CasNode* CasEvalInsert(CasNode* node) {
  if (node == nullptr || node->opcode != kOpInsert) CasRaiseError(kCasErrInternal);
  if (node->count != 3) return CasReplaceByError(node, kCasErrArgumentCount);
  const CasNode* e = node->u.links.first;
  const CasNode* code = CasSecondOperand(node);
  const CasNode* v = CasThirdOperand(node);
  if (!Insertable(e) || CasIsNotAlgebraic(code) || CasIsNotAlgebraic(v)) return CasReplaceByError(node, kCasErrArgumentType);
  long long k = -1;
  // Anything but an integer from 0 to 4 is a domain error, so the cast below cannot lose digits.
  if (code->opcode != kOpInteger || !cas::canon::SmallIntegerValue(code, &k) || k < kAdd || k > kRaise)
    return CasReplaceByError(node, kCasErrDomain);
  const int op = static_cast<int>(k);
  std::vector<CasNode*> parts = cas::TakeOperandsAndFree(node);
  // The code has already been read into op; expression and value are now owned here and must be
  // passed on or freed on each path.
  CasFreeTree(parts[1]);
  CasNode* expression = parts[0];
  CasNode* value = parts[2];

  if (!CasIsRelation(expression)) {
    if (CasIsAssistMode()) return Written(op, expression, value);
    return Simplified(op, expression, value);
  }
  CasNode* combined = Combined(op, expression, value);
  // When the arithmetic gives an error, the relation is returned unchanged instead of the error.
  if (combined->opcode == kOpError) {
    CasFreeTree(combined);
    CasFreeTree(value);
    return expression;
  }
  if (!CasIsAssistMode()) {
    CasFreeTree(expression);
    CasFreeTree(value);
    return combined;
  }
  // Assistant mode keeps only the operator the arithmetic decided.
  const std::uint8_t relation = CasIsRelation(combined) ? combined->opcode : expression->opcode;
  // Needed for its operator alone. For x < 3 multiplied by -2 that is >, and the sides are then
  // written afresh; if the arithmetic gave no relation, the original operator stays.
  CasFreeTree(combined);
  std::vector<CasNode*> sides = cas::TakeOperandsAndFree(expression);
  // Both sides need a value of their own, so the left takes a copy and the right the original.
  CasNode* left = Written(op, sides[0], CasCopyTree(value));
  CasNode* right = Written(op, sides[1], value);
  CasNode* result = CasNewBinaryRaw(relation, left, right);
  CasUpdateConstFlag(result);
  return result;
}
