/*
 * Evaluates nodes of the logical operators and negates formulas. CasEvalLogic rejects strings and
 * matrices, copies the operands with chained inequalities merged, threads over lists, and then
 * hands plain operands to the and, or, xor or negation code. CasNegateFormula rewrites
 * structurally without judging its operand, while CasNotFormula judges first. These functions
 * consume the nodes they are given, so callers go on with the returned tree only.
 */
#include "backup/algebra/simplify/logic/cas_logic_operators.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/logic/cas_xor_formulas.h"

namespace {

// The default case stands for >=, so the argument must be a relation operator.
std::uint8_t NegatedRelationOp(std::uint8_t op) {
  switch (op) {
    case kOpEqual: return kOpNotEqual;
    case kOpNotEqual: return kOpEqual;
    case kOpLess: return kOpGreaterEqual;
    case kOpGreater: return kOpLessEqual;
    case kOpLessEqual: return kOpGreater;
    default: return kOpLess;
  }
}

// Recognises a < b and b < c: both inequalities point the same way and the right side of the first
// equals the left side of the second.
bool IsChainedAnd(const CasNode* node) {
  if (!CasIsBinaryOf(node, kOpAnd)) return false;
  const CasNode* a = CasFirstOf(node);
  const CasNode* b = CasSecondOf(node);
  if (!CasIsInequalityOp(a->opcode) || !CasIsInequalityOp(b->opcode) || a->count != 2 || b->count != 2) return false;
  if (CasRelationDirection(a) != CasRelationDirection(b)) return false;
  return CasTreesEqual(CasSecondOf(a), CasFirstOf(b)) != 0;
}

// Works from the bottom up through logical operators and stops at any other node. Merged operands
// are stored back before the node itself is tested, so the test sees their final form.
CasNode* MergeChained(CasNode* tree, bool top) {
  if (tree == nullptr || CasIsLeaf(tree) || !CasIsLogicalOp(tree->opcode)) return tree;
  cas::RecursionGuard guard;
  if (tree->u.links.first != nullptr) tree->u.links.first = MergeChained(tree->u.links.first, false);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = MergeChained(cell->operand, false);
  if (top || !IsChainedAnd(tree)) return tree;
  tree->flags |= kCasFlagReevaluate;
  return CasReevaluateMarked(tree);
}

}  // namespace

CasNode* CasNegateFormula(CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsRelation(x) && x->count == 2) {
    // A chain has no single opposite operator. It is split into an and first, so a < b < c becomes
    // a >= b or b >= c.
    if (CasIsChainedInequality(x)) return CasNegateFormula(CasSplitInequalityChains(x));
    x->opcode = NegatedRelationOp(x->opcode);
    x->flags = 0;
    return x;
  }
  if (CasIsBinaryOf(x, kOpAnd) || CasIsBinaryOf(x, kOpOr)) {
    const std::uint8_t other = x->opcode == kOpAnd ? kOpOr : kOpAnd;
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(x, &a, &b);
    return CasNewBinaryRaw(other, CasNegateFormula(a), CasNegateFormula(b));
  }
  if (x->opcode == kOpNot && x->count == 1) return CasUnwrap(x);
  if (CasIsBinaryOf(x, kOpXor)) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(x, &a, &b);
    // Exactly one side may change, since negating both would give back the same value. p xor not q
    // becomes p xor q by dropping the not; p xor q becomes not p xor q.
    if (CasNegatedOperand(b) != nullptr && CasNegatedOperand(a) == nullptr)
      b = CasNegateFormula(b);
    else
      a = CasNegateFormula(a);
    return CasNewBinaryRaw(kOpXor, a, b);
  }
  // Truth values can be error nodes themselves, so they must be tested before the general error
  // case returns the node unchanged.
  if (CasIsFalseValue(x)) return CasTrueFrom(x);
  if (CasIsTrueValue(x)) return CasFalseFrom(x);
  // Undefined is neither true nor false, and no more its negation.
  if (x->opcode == kOpError) return x;
  return CasNewUnaryRaw(kOpNot, x);
}

CasNode* CasNotFormula(CasNode* u) {
  if (u == nullptr) CasRaiseError(kCasErrInternal);
  // Returns the inner operand without judging it, unlike the path below.
  if (u->opcode == kOpNot && u->count == 1) return CasUnwrap(u);
  return CasNegateFormula(CasJudgedOperand(u));
}

CasNode* CasNandFormulas(CasNode* a, CasNode* b) { return CasNegateFormula(CasAndFormulas(a, b)); }

CasNode* CasMergeChainedAnd(CasNode* tree) { return MergeChained(tree, false); }

// Builds a new node from merged copies and frees the old one only after the loop has read its
// operands.
CasNode* CasPrepareLogicOperands(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) CasRaiseError(kCasErrInternal);
  CasNode* rebuilt = CasNewNode(node->opcode, 0);
  rebuilt->u.links.first = nullptr;
  rebuilt->u.links.cells = nullptr;
  for (const CasNode* operand : cas::OperandsOf(node))
    CasAppendOperand(rebuilt, CasMergeChainedAnd(CasCopyTree(operand)));
  rebuilt->flags = 0;
  CasFreeTree(node);
  return rebuilt;
}

CasNode* CasEvalLogic(CasNode* node) {
  if (node == nullptr || !CasIsLogicalOp(node->opcode) || node->count < 1 || node->count > 2)
    CasRaiseError(kCasErrInternal);
  // Tested before the operands are copied and before lists are threaded, so the whole node becomes
  // one argument error.
  if (CasTreeHasOpcodePair(node, kOpString, kOpMatrix)) return CasReplaceByError(node, kCasErrArgumentType);
  node = CasPrepareLogicOperands(node);
  if (node->count == 1) {
    if (node->opcode != kOpNot) CasRaiseError(kCasErrInternal);
    if (node->u.links.first->opcode == kOpList) return CasThreadOverOperands(node);
    return CasNotFormula(CasUnwrap(node));
  }
  // One list among the two operands is enough to thread.
  if (CasFirstOf(node)->opcode == kOpList || CasSecondOf(node)->opcode == kOpList)
    return CasThreadPairwise(node, kOpList);
  // The opcode is saved because the split takes the node apart.
  const std::uint8_t opcode = node->opcode;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  switch (opcode) {
    case kOpAnd: return CasAndFormulas(a, b);
    case kOpOr: return CasOrFormulas(a, b);
    // A not with two operands is nand.
    case kOpNot: return CasNandFormulas(a, b);
    case kOpXor: return CasXorFormulas(a, b);
    default: CasRaiseError(kCasErrInternal);
  }
}
