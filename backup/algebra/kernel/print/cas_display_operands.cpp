// Operand accessors by index and list surgery used by the display passes.

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

// Reads, replaces and removes operands of inner tree nodes, where operand 0 sits in the node
// itself and the others hang in a linked list of cells. Access by index walks that list from its
// start, so index 3 takes two steps past the first cell. Removals lower count together with the
// list, since the index check relies on the two agreeing. A null node, a leaf or a missing operand
// raises an internal error.
CasNode** OperandSlot(CasNode* node, int i) {
  if (node == nullptr || CasIsLeaf(node) || i < 0 || i >= node->count) CasRaiseError(kCasErrInternal);
  if (i == 0) return &node->u.links.first;
  CasOperandCell* cell = node->u.links.cells;
  for (int k = 1; k < i && cell != nullptr; ++k) cell = cell->next;
  if (cell == nullptr) CasRaiseError(kCasErrInternal);
  return &cell->operand;
}

}  // namespace

CasNode* CasOperandAt(const CasNode* node, int i) { return *OperandSlot(const_cast<CasNode*>(node), i); }

// The operand that stood there is not freed; the caller must have released it or still hold it.
void CasSetOperandAt(CasNode* node, int i, CasNode* tree) { *OperandSlot(node, i) = tree; }

void CasFreeNodeShell(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) CasRaiseError(kCasErrInternal);
  // The cells go with the shell; the operands they point to stay alive.
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    CasFree(cell);
    cell = next;
  }
  CasFree(node);
}

CasOperandCell* CasDeleteFirstOperand(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) CasRaiseError(kCasErrInternal);
  CasFreeTree(node->u.links.first);
  CasOperandCell* cell = node->u.links.cells;
  if (cell != nullptr) {
    // The second operand moves up into the node, and only its emptied cell is freed.
    node->u.links.first = cell->operand;
    node->u.links.cells = cell->next;
    CasFree(cell);
  } else {
    node->u.links.first = nullptr;
  }
  --node->count;
  return node->u.links.cells;
}

CasOperandCell* CasDeleteOperandCell(CasNode* node, CasOperandCell* cell) {
  if (node == nullptr || CasIsLeaf(node) || cell == nullptr) CasRaiseError(kCasErrInternal);
  CasOperandCell** link = &node->u.links.cells;
  while (*link != nullptr && *link != cell) link = &(*link)->next;
  if (*link == nullptr) CasRaiseError(kCasErrInternal);
  CasOperandCell* next = cell->next;
  *link = next;
  CasFreeTree(cell->operand);
  CasFree(cell);
  --node->count;
  return next;
}

// Euclid's algorithm: 12 and 18 pass through (18, 12), (12, 6) and (6, 0) to give 6. With b zero
// the result is a.
std::uint8_t CasByteGcd(std::uint8_t a, std::uint8_t b) {
  while (b != 0) {
    const std::uint8_t r = static_cast<std::uint8_t>(a % b);
    a = b;
    b = r;
  }
  return a;
}
