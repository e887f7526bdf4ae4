/*
 * Reads and rewires the operand lists of expression nodes: operand 1 hangs off the node itself,
 * the rest off a singly linked chain of cells. Readers walk that chain, while editors relink it
 * and then adjust the count or leave it to the caller. Editors that consume a node free the node
 * and its cells, and hand surviving operands back by pointer. Most entry points go through the
 * same null-or-leaf check before they touch the links.
 */
#include "backup/algebra/kernel/nodes/cas_operands.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

// Checks only the kind of node; an inner node with no operands still passes, so callers test the
// first operand themselves.
void NeedInner(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) CasRaiseError(kCasErrInternal);
}

// Operand index (2-based position among the cells) or 156.
CasNode* CellOperand(const CasNode* node, int index) {
  NeedInner(node);
  if (node->count < index) CasRaiseError(kCasErrInternal);
  const CasOperandCell* cell = node->u.links.cells;
  // Index 2 is the first cell, so index 4 takes two steps and lands on the third. The null test
  // covers a chain shorter than the count claims.
  for (int i = 2; i < index && cell != nullptr; ++i) cell = cell->next;
  if (cell == nullptr || cell->operand == nullptr) CasRaiseError(kCasErrInternal);
  return cell->operand;
}

CasOperandCell* NewCell(CasNode* operand, CasOperandCell* next) {
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = operand;
  cell->next = next;
  return cell;
}

}  // namespace

CasNode* CasSecondOperand(const CasNode* node) { return CellOperand(node, 2); }
CasNode* CasThirdOperand(const CasNode* node) { return CellOperand(node, 3); }
CasNode* CasFourthOperand(const CasNode* node) { return CellOperand(node, 4); }
CasNode* CasFifthOperand(const CasNode* node) { return CellOperand(node, 5); }

CasOperandCell* CasLastOperandCell(const CasNode* node) {
  // Null or a leaf gives null here instead of raising, unlike the operand getters.
  if (node == nullptr || CasIsLeaf(node)) return nullptr;
  CasOperandCell* cell = node->u.links.cells;
  if (cell == nullptr) return nullptr;
  while (cell->next != nullptr) cell = cell->next;
  return cell;
}

CasNode* CasLastOperand(const CasNode* node) {
  NeedInner(node);
  // With leaves already ruled out, no last cell means operand 1 is also the last one.
  if (const CasOperandCell* last = CasLastOperandCell(node); last != nullptr) {
    if (last->operand == nullptr) CasRaiseError(kCasErrInternal);
    return last->operand;
  }
  if (node->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  return node->u.links.first;
}

CasNode* CasAppendOperand(CasNode* node, CasNode* tree) {
  if (node == nullptr || node->opcode < kOpFraction || node->opcode == kOpQualifiedName || tree == nullptr)
    CasRaiseError(kCasErrInternal);
  // Three cases: an empty node takes tree as operand 1, an existing chain grows at its tail, and a
  // one-operand node starts its chain. Finding the tail walks every cell, so repeated appends get
  // slower as the list grows.
  if (node->u.links.first == nullptr) {
    node->u.links.first = tree;
  } else if (CasOperandCell* last = CasLastOperandCell(node); last != nullptr) {
    last->next = NewCell(tree, nullptr);
  } else {
    node->u.links.cells = NewCell(tree, nullptr);
  }
  ++node->count;
  return node;
}

CasNode* CasPrependOperand(CasNode* node, CasNode* tree) {
  NeedInner(node);
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  // The old operand 1 must move into its cell before the slot is overwritten. Prepending t to (a,
  // b) leaves t in the node, cells a, b and count 3.
  if (node->u.links.first != nullptr) node->u.links.cells = NewCell(node->u.links.first, node->u.links.cells);
  node->u.links.first = tree;
  ++node->count;
  return node;
}

void CasSetSecondOperand(CasNode* node, CasNode* tree) {
  NeedInner(node);
  node->u.links.cells = NewCell(tree, nullptr);
}

void CasRecountOperands(CasNode* node) {
  NeedInner(node);
  if (node->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  int count = 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) ++count;
  node->count = static_cast<std::uint16_t>(count);
}

void CasRecountCells(CasNode* node) {
  // Returning early at count 0 or 1 also keeps an operand-less node from raising in
  // CasRecountOperands.
  if (node == nullptr || CasIsLeaf(node) || node->count <= 1) return;
  CasRecountOperands(node);
}

void CasCopyName(const CasName& source, CasName& destination) { destination = source; }

CasNode* CasUnwrap(CasNode* node) {
  NeedInner(node);
  // Read before the node is freed, since the result is reachable only through it.
  CasNode* first = node->u.links.first;
  if (first == nullptr) CasRaiseError(kCasErrInternal);
  CasFreeOperandCells(node->u.links.cells);
  CasFree(node);
  return first;
}

CasNode* CasDropFirstOperand(CasNode* node) {
  NeedInner(node);
  CasOperandCell* cells = node->u.links.cells;
  if (node->u.links.first == nullptr || cells == nullptr) CasRaiseError(kCasErrInternal);
  CasFreeTree(node->u.links.first);
  // Decided by the chain, not the count. The node pointer is dead after this branch, so callers
  // must continue with the returned tree.
  if (cells->next == nullptr) {
    CasNode* second = cells->operand;
    CasFree(cells);
    CasFree(node);
    return second;
  }
  // For (a, b, c), b moves into the node, its emptied cell is freed, c stays chained and the count
  // becomes 2.
  node->u.links.first = cells->operand;
  node->u.links.cells = cells->next;
  CasFree(cells);
  --node->count;
  return node;
}

void CasSplitBinary(CasNode* node, CasNode** first, CasNode** second) {
  NeedInner(node);
  const CasOperandCell* cells = node->u.links.cells;
  if (node->count != 2 || node->u.links.first == nullptr || cells == nullptr || cells->next != nullptr ||
      first == nullptr || second == nullptr)
    CasRaiseError(kCasErrInternal);
  *first = node->u.links.first;
  *second = cells->operand;
  // The check above proved there is exactly one cell, so freeing it alone releases the chain; both
  // operands now belong to the caller.
  CasFree(node->u.links.cells);
  CasFree(node);
}

namespace cas {

OperandList OperandsOf(const CasNode* node) {
  OperandList operands;
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) return operands;
  operands.push_back(node->u.links.first);
  // Follows the chain without consulting the count, so the snapshot is right even before a
  // recount. It holds borrowed pointers.
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    operands.push_back(cell->operand);
  return operands;
}

void SetOperands(CasNode* node, const std::vector<CasNode*>& operands) {
  // Frees cells only, so a reordered selection of the node's own operands can be passed in; any
  // left out remain the caller's to free.
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    CasFree(cell);
    cell = next;
  }
  node->u.links.first = operands.empty() ? nullptr : operands[0];
  node->u.links.cells = nullptr;
  // Points at the link to fill next, which spares a walk per append and a special case for the
  // first cell. Operands (a, b, c) give a in the node and cells b, c; an empty vector leaves both
  // links null and count 0.
  CasOperandCell** tail = &node->u.links.cells;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = operands[i];
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  node->count = static_cast<std::uint16_t>(operands.size());
}

}  // namespace cas
