// The marks tExpand and tCollect put on before their work and take off
// after it: complex literals as imaginary-part marks, infinity held, and
// (Assistant mode) pi hidden inside function arguments.

#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace cas::trigrw {

namespace {

// A decimal zero does not count, so a literal with such a part keeps both parts.
bool MarksIsIntegerZero(const CasNode* x) { return x->opcode == kOpInteger && CasIsZero(x); }

bool IsHyperbolicOrTrig(std::uint8_t opcode) {
  return IsTrigOpcode(opcode) || opcode == kOpSinh || opcode == kOpCosh || opcode == kOpTanh;
}

// Takes over the literal and drops a part that is an exact zero: 2+0i gives 2, 0+3i gives mark(3),
// 2+3i gives 2 + mark(3).
CasNode* MarkLiteral(CasNode* literal) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(literal, &a, &b);
  if (MarksIsIntegerZero(b)) {
    CasFreeTree(b);
    return a;
  }
  CasNode* mark = CasNewUnaryRaw(kOpImagUnit, b);
  if (MarksIsIntegerZero(a)) {
    CasFreeTree(a);
    return mark;
  }
  return CasMakeSum(a, mark);
}

// In the argument of every function named above, old becomes new.
CasNode* ReplaceInTrigArguments(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  cas::RecursionGuard guard;
  if (IsAtom(tree)) return tree;
  if (IsHyperbolicOrTrig(tree->opcode)) {
    // Only the argument slot is handed over, so an occurrence outside these functions stays as
    // written.
    CasReplaceSubtree(&tree->u.links.first, oldTree, newTree);
    return tree;
  }
  for (CasNode** slot : OperandSlots(tree)) *slot = ReplaceInTrigArguments(*slot, oldTree, newTree);
  return tree;
}

}  // namespace

CasNode* MarkComplexAndInfinity(CasNode* tree) {
  // A node already held is returned whole, so infinity inside it is not wrapped a second time.
  if (tree->opcode == kOpInert) return tree;
  // Infinity counts as an atom, so this test has to come before the atom test below.
  if (tree->opcode == kOpInfinity) return CasNewUnaryRaw(kOpInert, tree);
  if (tree->opcode == kOpComplex && tree->count == 2) return MarkLiteral(tree);
  if (IsAtom(tree)) return tree;
  cas::RecursionGuard guard;
  for (CasNode** slot : OperandSlots(tree)) *slot = MarkComplexAndInfinity(*slot);
  CasUpdateConstFlag(tree);
  return tree;
}

CasNode* UnmarkComplexAndInfinity(CasNode* tree) {
  // A mark is an atom too and must be caught first. The sum 2 + mark(3) comes back as 2 plus the
  // literal 0+3i, not joined here.
  if (tree->opcode == kOpImagUnit && tree->count == 1)
    return CasNewBinary(kOpComplex, CasNewZero(), CasUnwrap(tree));
  if (IsAtom(tree)) return tree;
  cas::RecursionGuard guard;
  for (CasNode** slot : OperandSlots(tree)) *slot = UnmarkComplexAndInfinity(*slot);
  CasUpdateConstFlag(tree);
  // Only a hold directly around infinity is opened; other inert nodes stay.
  if (tree->opcode == kOpInert && tree->count == 1 && tree->u.links.first->opcode == kOpInfinity)
    return CasUnwrap(tree);
  return tree;
}

CasNode* HidePiInTrig(CasNode* tree) {
  CasNode* pi = CasNewPi();
  CasNode* hidden = CasNewNameLeaf("0");
  tree = ReplaceInTrigArguments(tree, pi, hidden);
  CasFreeTree(pi);
  CasFreeTree(hidden);
  return tree;
}

// Searches the same six functions' arguments, so it must run while the hidden name still stands
// inside one.
CasNode* RestorePiInTrig(CasNode* tree) {
  CasNode* pi = CasNewPi();
  CasNode* hidden = CasNewNameLeaf("0");
  tree = ReplaceInTrigArguments(tree, hidden, pi);
  CasFreeTree(pi);
  CasFreeTree(hidden);
  return tree;
}

}  // namespace cas::trigrw
