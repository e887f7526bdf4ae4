#include "backup/algebra/calculus/constants/cas_integer_constants.h"

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_order.h"

namespace {

// The slot of the first integer-constant node in pre-order, or null.
CasNode** FindSlot(CasNode** slot) {
  CasNode* tree = *slot;
  if (tree == nullptr) return nullptr;
  if (tree->opcode == kOpConstn) return slot;
  if (CasIsLeaf(tree) || tree->count == 0) return nullptr;
  cas::RecursionGuard guard;
  if (CasNode** found = FindSlot(&tree->u.links.first); found != nullptr) return found;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasNode** found = FindSlot(&cell->operand); found != nullptr) return found;
  return nullptr;
}

// 1 when every integer-constant node under tree equals first; counts them.
bool AllEqual(const CasNode* tree, const CasNode* first, int* count) {
  if (tree == nullptr) return true;
  if (tree->opcode == kOpConstn) {
    ++*count;
    return CasTreesEqual(tree, first) != 0;
  }
  if (CasIsLeaf(tree) || tree->count == 0) return true;
  cas::RecursionGuard guard;
  if (!AllEqual(tree->u.links.first, first, count)) return false;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!AllEqual(cell->operand, first, count)) return false;
  return true;
}

}  // namespace

CasNode* CasFindIntegerConstant(CasNode* tree) {
  CasNode* root = tree;
  CasNode** slot = FindSlot(&root);
  return slot != nullptr ? *slot : nullptr;
}

int CasReplaceFirstIntegerConstant(CasNode** slot, const CasNode* tree) {
  CasNode** found = FindSlot(slot);
  if (found == nullptr) return 0;
  CasFreeTree(*found);
  *found = CasCopyTree(tree);
  return 1;
}

int CasHasOneIntegerConstant(const CasNode* tree) {
  CasNode* first = CasFindIntegerConstant(const_cast<CasNode*>(tree));
  if (first == nullptr) return 0;
  int count = 0;
  return AllEqual(tree, first, &count) ? 1 : 0;
}
