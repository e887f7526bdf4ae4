// Predicate walkers and the node count.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

int CasTreeAnyNode(const CasNode* tree, CasTreePred pred) {
  if (tree == nullptr) return 0;
  if (pred == nullptr) CasRaiseError(kCasErrInternal);
  // The node is tested before its operands, and the first hit ends the search, so pred may see
  // only part of the tree.
  if (pred(tree)) return 1;
  if (CasIsLeaf(tree) || tree->opcode == kOpCall) return 0;
  cas::RecursionGuard guard;
  if (CasTreeAnyNode(tree->u.links.first, pred)) return 1;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasTreeAnyNode(cell->operand, pred)) return 1;
  return 0;
}

// A node with operands is not tested itself, only its operands are. Operands from the cell list
// reach pred unchecked, so pred has to cope with a null one.
int CasAnyOperand(const CasNode* node, CasTreePred pred) {
  if (node == nullptr) return 0;
  if (pred == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsLeaf(node)) return pred(node) ? 1 : 0;
  if (node->u.links.first != nullptr && pred(node->u.links.first)) return 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (pred(cell->operand)) return 1;
  return 0;
}

// With nothing to test the answer is 1, the opposite of CasAnyOperand, which gives 0 for null and
// for a node without operands.
int CasAllOperands(const CasNode* node, CasTreePred pred) {
  if (node == nullptr) return 1;
  if (pred == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsLeaf(node)) return pred(node) ? 1 : 0;
  if (node->u.links.first == nullptr) return 1;
  if (!pred(node->u.links.first)) return 0;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (!pred(cell->operand)) return 0;
  return 1;
}

int CasCountNodes(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (CasIsLeaf(tree)) return 1;
  cas::RecursionGuard guard;
  // The node counts as 1 plus its operands: a sum of the product x*y and 3 gives 1 + 3 + 1 = 5.
  // Call forms are entered here, unlike in CasTreeAnyNode.
  int count = 1 + CasCountNodes(tree->u.links.first);
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    count += CasCountNodes(cell->operand);
  return count;
}
