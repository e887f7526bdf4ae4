/*
 * Reads elements out of lists and matrices and gives bare row vectors the two-level shape that
 * matrix access relies on. A matrix is a matrix node whose operands are row nodes of the same
 * opcode. Both accessors find operands through OperandAt and return copies, so the caller owns the
 * result and the source is unchanged. CasMatrixGetElement raises an error on a bare vector, whose
 * operands are not rows, until CasWrapRowVectors has wrapped it.
 */
#include "backup/algebra/functions/cas_list_access.h"

#include "backup/algebra/kernel/engine/cas_error.h"

namespace {

// Operand number index (0 is operand 1) of an inner node, or null.
const CasNode* OperandAt(const CasNode* node, std::uint32_t index) {
  // The first operand sits in the node itself and the others in a linked chain, so index 1 is the
  // chain's first cell and index 3 is two steps further. Running off the chain gives null.
  if (node == nullptr || CasIsLeaf(node)) return nullptr;
  if (index == 0) return node->u.links.first;
  const CasOperandCell* cell = node->u.links.cells;
  for (std::uint32_t i = 1; i < index && cell != nullptr; ++i) cell = cell->next;
  return cell != nullptr ? cell->operand : nullptr;
}

}  // namespace

CasNode* CasListElementCopy(const CasNode* list, std::uint32_t index) {
  if (list == nullptr || CasIsLeaf(list) || index >= list->count) CasRaiseError(kCasErrInternal);
  const CasNode* element = OperandAt(list, index);
  if (element == nullptr) CasRaiseError(kCasErrInternal);
  return CasCopyTree(element);
}

CasNode* CasMatrixGetElement(const CasNode* matrix, std::uint32_t row, std::uint32_t column) {
  if (matrix == nullptr || matrix->opcode != kOpMatrix || row == 0 || column == 0) CasRaiseError(kCasErrInternal);
  // Rows and columns count from 1 and OperandAt from 0. Zero was refused above, because row - 1
  // would wrap round in unsigned arithmetic.
  const CasNode* rowNode = OperandAt(matrix, row - 1);
  if (rowNode == nullptr || rowNode->opcode != kOpMatrix) CasRaiseError(kCasErrInternal);
  const CasNode* element = OperandAt(rowNode, column - 1);
  if (element == nullptr) CasRaiseError(kCasErrInternal);
  return CasCopyTree(element);
}

namespace {

void WrapOperands(CasNode* node) {
  node->u.links.first = CasWrapRowVectors(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasWrapRowVectors(cell->operand);
}

}  // namespace

CasNode* CasWrapRowVectors(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return tree;
  cas::RecursionGuard guard;
  // Other nodes keep their shape, but a vector may sit deeper, as in a sum of two vectors.
  if (tree->opcode != kOpMatrix) {
    WrapOperands(tree);
    return tree;
  }
  if (tree->u.links.first->opcode == kOpMatrix) {
    // A matrix: its rows stay rows; their elements are searched.
    WrapOperands(tree->u.links.first);
    // The walk goes into each row's elements and not to the row itself, which would otherwise look
    // like a bare vector and be wrapped once more. Later operands that are not rows are left
    // alone.
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      if (cell->operand != nullptr && cell->operand->opcode == kOpMatrix && !CasIsLeaf(cell->operand) &&
          cell->operand->u.links.first != nullptr)
        WrapOperands(cell->operand);
    return tree;
  }
  WrapOperands(tree);
  // The vector [1,2] becomes a matrix node holding the single row [1,2]. A second pass finds a row
  // as first operand and adds no further level.
  return CasNewUnary(kOpMatrix, tree);
}
