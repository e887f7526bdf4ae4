/*
 * Rewrites single relations so that a solver's conditions can be joined without solving them
 * again. Both joining functions pass each argument through CasOrientRelation first and leave the
 * merging to CasCombineWithoutJudging. Null, non-relations and relations without exactly two
 * operands pass through unchanged.
 */
#include "backup/algebra/simplify/logic/cas_conditions.h"

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

CasNode* CasOrientRelation(CasNode* p) {
  if (p == nullptr || !CasIsRelation(p) || p->count != 2) return p;
  CasNode* left = CasFirstOf(p);
  CasNode* right = CasSecondOf(p);
  if (p->opcode == kOpEqual || p->opcode == kOpNotEqual) {
    if (CasTreesEqual(left, right)) return CasTruthFrom(p, p->opcode == kOpEqual ? kCasErrTrue : kCasErrFalse);
    // Equalities leave here, so 3 = x keeps its order; only inequalities go on to the chain and
    // name steps.
    return p;
  }
  const std::uint8_t op = p->opcode;
  if (CasIsInequalityOp(left->opcode) && left->count == 2) {
    // (a op1 b) op c: b stands on the left of both parts.
    CasNode* inner = nullptr;
    CasNode* c = nullptr;
    CasSplitBinary(p, &inner, &c);
    const std::uint8_t op1 = inner->opcode;
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(inner, &a, &b);
    // The middle term b ends up in both parts, and each part needs a tree of its own, hence the
    // copy.
    CasNode* mirrored = CasNewBinaryRaw(CasMirrorRelationOp(op1), CasCopyTree(b), a);
    return CasNewBinary(kOpAnd, mirrored, CasNewBinary(op, b, c));
  }
  if (CasIsInequalityOp(right->opcode) && right->count == 2) {
    // a op (b op2 c): (b op2 c) and (b op' a).
    CasNode* a = nullptr;
    CasNode* inner = nullptr;
    CasSplitBinary(p, &a, &inner);
    CasNode* b = CasCopyTree(CasFirstOf(inner));
    CasNode* mirrored = CasNewBinaryRaw(CasMirrorRelationOp(op), b, a);
    // Both operands are copied out because inner is freed as a whole just below.
    CasNode* chainPart = CasNewBinary(inner->opcode, CasCopyTree(CasFirstOf(inner)), CasCopyTree(CasSecondOf(inner)));
    CasFreeTree(inner);
    return CasNewBinary(kOpAnd, chainPart, mirrored);
  }
  if (right->opcode == kOpName) {
    // Swaps the operands in place and mirrors the operator to keep the meaning. Two names are
    // swapped as well: x < y becomes y > x.
    p->u.links.first = right;
    p->u.links.cells->operand = left;
    p->opcode = CasMirrorRelationOp(op);
  }
  return p;
}

CasNode* CasAndConditions(CasNode* a, CasNode* b) {
  return CasCombineWithoutJudging(CasOrientRelation(a), CasOrientRelation(b), kOpAnd);
}

CasNode* CasOrConditions(CasNode* a, CasNode* b) {
  return CasCombineWithoutJudging(CasOrientRelation(a), CasOrientRelation(b), kOpOr);
}
