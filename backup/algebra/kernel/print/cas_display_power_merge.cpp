// The first display step: equal fractional powers in a product merged, so
// that 2^(1/2)*3^(1/2) shows as 6^(1/2).

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

bool IsFractionalPower(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && node->u.links.cells->operand->opcode == kOpFraction;
}

CasNode* Base(CasNode* power) { return power->u.links.first; }
CasNode* Exponent(CasNode* power) { return power->u.links.cells->operand; }

// Merges pairs within one product; true when any pair merged.
bool MergePairs(CasNode* product) {
  bool merged = false;
  for (int i = 0; i + 1 < product->count; ++i) {
    for (int j = i + 1; j < product->count; ++j) {
      CasNode* a = CasOperandAt(product, i);
      CasNode* b = CasOperandAt(product, j);
      if (!IsFractionalPower(a) || !IsFractionalPower(b)) continue;
      if (!CasTreesEqual(Exponent(a), Exponent(b))) continue;
      if (!CasIsPositiveConstant(Base(a)) && !CasIsPositiveConstant(Base(b))) continue;
      // a^q*b^q = (a*b)^q, valid here since one base is positive.
      CasNode* otherBase = Base(b);
      CasNode* otherExponent = Exponent(b);
      CasFreeNodeShell(b);
      CasFreeTree(otherExponent);
      // The new base is worked out now; the power itself is kept as built,
      // since evaluating it would split the radical up again.
      a->u.links.first = CasEvaluate(CasNewBinary(kOpProduct, Base(a), otherBase));
      CasSetOperandAt(product, j, CasNewOne());
      merged = true;
    }
  }
  return merged;
}

}  // namespace

CasNode* CasDisplayMergeFractionalPowers(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = CasDisplayMergeFractionalPowers(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasDisplayMergeFractionalPowers(cell->operand);
  if (tree->opcode != kOpProduct || (tree->flags & kCasFlagKeepShape) != 0) return tree;
  return MergePairs(tree) ? CasDispatch(tree) : tree;
}
