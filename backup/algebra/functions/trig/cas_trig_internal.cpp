/*
 * Small building blocks from which the inverse trigonometric handlers put their results together.
 * They rest on one ownership rule: a tree passed by plain pointer is taken over and may come back
 * changed or freed, while one passed as const is only read. Tests and comparisons therefore work
 * on copies, and builders consume their operands. Relabel and TryMerge hand the changed node back
 * to the dispatcher, so the result may already be fully evaluated and of another opcode.
 */
#include "backup/algebra/functions/trig/cas_trig_internal.h"

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/trig/cas_trig_inverse.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace cas::trig {

CasNode* OfReal(CasNode* leaf, RealFn fn) {
  if (leaf == nullptr || leaf->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  CasErrorCode code = kCasOk;
  const BcdReal value = fn(leaf->u.real, &code);
  if (code != kCasOk) {
    // The leaf is given up on failure, so the caller holds only the error node and must not use
    // the old pointer.
    CasFreeTree(leaf);
    return CasNewErrorNode(code);
  }
  leaf->u.real = value;
  return leaf;
}

void CheckNode(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

CasNode* CExpand(CasNode* tree) { return CasMakeUnary(kOpCExpand, tree); }

bool HoldsName(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpName) != 0; }

bool IsDecimalComplex(const CasNode* x) {
  return x->opcode == kOpSymbolicComplex ||
         (x->opcode == kOpComplex && x->count == 2 && x->u.links.first->opcode == kOpReal);
}

CasNode* Negate(CasNode* tree) { return CasMultiplyExpand(CasNewMinusOne(), tree); }

CasNode* TimesI(CasNode* tree) { return CasMakeProduct(CasNewImagUnit(), tree); }

CasNode* Relabel(CasNode* node, std::uint8_t opcode) {
  node->opcode = opcode;
  return CasDispatch(node);
}

// Takes the sign of the difference a - b, so exact trees are compared by value and not by shape.
int Compare(const CasNode* a, const CasNode* b) {
  CasNode* difference = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
  const int code = CasCompareWithZero(difference);
  CasFreeTree(difference);
  return code;
}

CasNode* ExpandUnlessName(CasNode* formula, bool name) { return name ? formula : CExpand(formula); }

CasNode* RootOneMinusSquare(const CasNode* t) {
  return CasMakePower(CasMakeDifference(CasNewOne(), CasMakePower(CasCopyTree(t), CasNewTwo())), CasNewHalf());
}

CasNode* RootOnePlusSquare(const CasNode* t) {
  return CasMakePower(CasMakeSum(CasNewOne(), CasMakePower(CasCopyTree(t), CasNewTwo())), CasNewHalf());
}

// Only the integer k passes through decimals; the subtraction stays exact. For a = 7·pi/2 and
// period 2·pi the ratio is 1.75, k is 1 and 3·pi/2 remains.
CasNode* ReduceModulo(CasNode* a, CasNode* period) {
  CasNode* ratio = CasApproximate(CasMakeQuotient(CasCopyTree(a), CasCopyTree(period)));
  if (ratio->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  CasNode* k = CasNewIntegerLeaf(BigFromBcd(CasRealFloor(ratio->u.real)));
  CasFreeTree(ratio);
  return CasMakeDifference(a, CasMakeProduct(k, period));
}

bool IsNumericComplex(const CasNode* tree) {
  return CasTreeHasOpcode(tree, kOpComplex) && !CasTreeHasOpcodePair(tree, kOpName, kOpString) &&
         !CasTreeHasOpcodePair(tree, kOpConst, kOpConstn);
}

bool Parts(const CasNode* u, CasNode** a, CasNode** b) {
  *a = CasRealPart(CasCopyTree(u));
  *b = CasImaginaryPart(CasCopyTree(u));
  // A re or im node left at the top means the split was not resolved. After false both output
  // pointers refer to freed trees.
  if ((*a)->opcode == kOpRe || (*b)->opcode == kOpIm || !CasIsNumericConstant(*a) || !CasIsNumericConstant(*b)) {
    CasFreeTree(*a);
    CasFreeTree(*b);
    return false;
  }
  return true;
}

bool EqualsFree(const CasNode* a, CasNode* constant) {
  const int code = Compare(a, constant);
  CasFreeTree(constant);
  // An undecided comparison counts as not equal.
  return code == kCasSignZero;
}

bool IsFunctionOfNumericConstant(const CasNode* x, std::uint8_t opcode) {
  return x->opcode == opcode && x->count == 1 && CasIsNumericConstant(x->u.links.first);
}

CasNode* TryMerge(CasNode* node, bool* done) {
  int flag = 0;
  // Merging consumes its input, so it gets a copy and the node stays intact when no rule fits.
  // With cos(x)·tan(x) under arcsin, the operand becomes sin(x).
  CasNode* merged = CasMergeTrigPair(CasCopyTree(node->u.links.first), &flag);
  *done = flag != 0;
  if (!flag) {
    CasFreeTree(merged);
    return node;
  }
  CasFreeTree(node->u.links.first);
  node->u.links.first = merged;
  // The operand has changed, so the node's constant flag is brought up to date before its handler
  // runs again.
  CasUpdateConstFlag(node);
  return CasDispatch(node);
}

}  // namespace cas::trig
