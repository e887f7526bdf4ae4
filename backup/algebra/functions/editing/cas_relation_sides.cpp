/*
 * Swaps, splits or rearranges the two sides of a relation. The handlers share one pattern: raise
 * if the node is not theirs, let a guard finish operands it deals with itself, check the kind of
 * what remains, and only then take it apart. Both side getters run through one helper, which also
 * accepts and, or and xor. Moving everything to the left depends on the mode: Algebra mode
 * simplifies the difference, Assistant mode writes it out.
 */
#include "backup/algebra/functions/editing/cas_relation_sides.h"

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

namespace {

// Operand count is part of the internal contract here, so a wrong one raises instead of giving an
// error node.
void RequireOneOperand(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

// Splitting needs exactly two operands, so a logical node over three is refused by the callers.
bool IsTwoSided(const CasNode* tree) { return tree->count == 2 && tree->u.links.cells != nullptr; }

// Operand k (0 or 1) of a relation or and, or, xor node; 43 otherwise.
CasNode* Side(CasNode* node, std::uint8_t opcode, int k) {
  RequireOneOperand(node, opcode);
  // A true result means the guard has already replaced node by the finished answer.
  if (CasCheckUnaryArgSide(&node)) return node;
  const CasNode* x = node->u.links.first;
  const bool splits = CasIsRelation(x) || x->opcode == kOpAnd || x->opcode == kOpOr || x->opcode == kOpXor;
  if (!splits || !IsTwoSided(x)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  CasSplitBinary(CasUnwrap(node), &left, &right);
  // The split hands over both sides, so the one not asked for has to be freed.
  CasFreeTree(k == 0 ? right : left);
  return k == 0 ? left : right;
}

// Assistant mode writes l - r out as written: l kept whole as the first
// term, then -r. Evaluating the subtraction as a whole merged l's terms
// with -r and reordered them, so rewrite(x+1=3) read x-3+1=0.
CasNode* WrittenDifference(CasNode* left, CasNode* right) {
  // The negation alone is evaluated, which keeps the terms of l out of reach.
  CasNode* negated = CasEvalNoSimplify(CasNewUnaryRaw(kOpNegate, right));
  CasNode* sum = CasNewUnaryRaw(kOpSum, left);
  CasAppendOperand(sum, negated);
  // The sum was first built over l alone, so the constant flag is cleared and worked out again now
  // that -r is in place.
  sum->flags = static_cast<std::uint8_t>((sum->flags & ~kCasFlagConstant) | kCasFlagFinal);
  CasUpdateConstFlag(sum);
  return sum;
}

}  // namespace

CasNode* CasEvalExchange(CasNode* node) {
  RequireOneOperand(node, kOpExchange);
  if (CasCheckUnaryArg(&node)) return node;
  if (!CasIsRelation(node->u.links.first)) return CasReplaceByError(node, kCasErrArgumentType);
  return CasSwapRelationSides(CasUnwrap(node));
}

CasNode* CasEvalGetLeft(CasNode* node) { return Side(node, kOpGetLeft, 0); }

CasNode* CasEvalGetRight(CasNode* node) { return Side(node, kOpGetRight, 1); }

CasNode* CasEvalRewrite(CasNode* node) {
  RequireOneOperand(node, kOpRewrite);
  if (CasCheckOperands(&node)) return node;
  // A list gives one result per element, and errors among them are collapsed afterwards.
  if (node->u.links.first->opcode == kOpList) {
    CasNode* results = CasThreadOverOperands(node);
    CasCollapseErrors(&results);
    return results;
  }
  const CasNode* relation = node->u.links.first;
  if (!CasIsRelation(relation) || !IsTwoSided(relation)) return CasReplaceByError(node, kCasErrArgumentType);
  // Read before the split, which uses up the relation. Subtracting r from both sides does not turn
  // an inequality round, so the operator is reused as it is.
  const std::uint8_t op = relation->opcode;
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  CasSplitBinary(CasUnwrap(node), &left, &right);
  // In Algebra mode r is multiplied by -1 and expanded before the sum is made, so its terms can
  // combine with those of l.
  CasNode* difference = CasIsAssistMode() ? WrittenDifference(left, right)
                                          : CasMakeSum(left, CasMultiplyExpand(CasNewMinusOne(), right));
  return CasNewBinary(op, difference, CasNewZero());
}
