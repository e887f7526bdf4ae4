/*
 * Searches expression trees for arbitrary-integer constants, checks the user's own constants, and
 * wraps trees in derivative marks. The search works on slots, the addresses of the pointers that
 * hold the nodes, so one walk serves both finding a node and replacing it in place. The test for a
 * single distinct constant first finds one, then compares the others with it.
 */
#include "backup/algebra/calculus/constants/cas_integer_constants.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/kernel/nodes/cas_order.h"

namespace {

// The slot of the first integer-constant node in pre-order, or null.
CasNode** FindSlot(CasNode** slot) {
  CasNode* tree = *slot;
  if (tree == nullptr) return nullptr;
  if (tree->opcode == kOpConstn) return slot;
  if (CasIsLeaf(tree) || tree->count == 0) return nullptr;
  cas::RecursionGuard guard;
  // The first operand hangs directly on the node and the rest sit in a cell list, so both places
  // are searched, in operand order.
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
    // The walk stops at the first mismatch, so the count is complete only when the result is true.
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

CasNode* CasFindConstn(CasNode* tree) {
  // The root's slot is this local variable, so the node is returned and never the slot's address.
  CasNode* root = tree;
  CasNode** slot = FindSlot(&root);
  return slot != nullptr ? *slot : nullptr;
}

int CasReplaceFirstIntegerConstant(CasNode** slot, const CasNode* tree) {
  CasNode** found = FindSlot(slot);
  if (found == nullptr) return 0;
  // The old node is freed before the copy is made, so the replacement tree must not be part of
  // that node.
  CasFreeTree(*found);
  *found = CasCopyTree(tree);
  return 1;
}

int CasHasOneIntegerConstant(const CasNode* tree) {
  CasNode* first = CasFindConstn(const_cast<CasNode*>(tree));
  if (first == nullptr) return 0;
  int count = 0;
  return AllEqual(tree, first, &count) ? 1 : 0;
}

namespace {

CasNode* DerivativeMark(std::uint8_t opcode, const CasNode* tree) {
  CasNode* node = CasNewUnary(opcode, CasCopyTree(tree));
  node->flags = 0;
  return node;
}

}  // namespace

CasNode* CasEvalConst(CasNode* node) {
  if (node == nullptr || (node->opcode != kOpConst && node->opcode != kOpConstn) || node->count != 1)
    CasRaiseError(kCasErrInternal);
  const CasNode* k = node->u.links.first;
  if (CasIsNumber(k) == 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (k->opcode != kOpInteger || CasCompareWithZero(k) != kCasSignPositive) return CasReplaceByError(node, kCasErrDomain);
  // The bound is exclusive: 256 compares as smaller than 257 and passes, while 257 compares as
  // equal and gives the domain error.
  CasNode* limit = CasNewIntegerFromInt(257);
  const int order = CasCompareValues(k, limit);
  CasFreeTree(limit);
  if (order != kCasSignNegative) return CasReplaceByError(node, kCasErrDomain);
  return node;
}

CasNode* CasNewDerivMark1(const CasNode* tree) { return DerivativeMark(kOpDerivative1, tree); }
CasNode* CasNewDerivMark2(const CasNode* tree) { return DerivativeMark(kOpDerivative2, tree); }
CasNode* CasNewDerivMark3(const CasNode* tree) { return DerivativeMark(kOpDerivative3, tree); }
