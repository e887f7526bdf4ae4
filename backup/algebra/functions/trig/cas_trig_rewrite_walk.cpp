// Walk helpers of the trigonometric rewriting.

#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_power.h"

namespace cas::trigrw {

// The walks below ask this before touching u.links, which a leaf does not use for operands.
// Constants such as pi, e and i count as atoms by opcode alone.
bool IsAtom(const CasNode* node) {
  if (CasIsLeaf(node) || node->count == 0) return true;
  switch (node->opcode) {
    case kOpPi: case kOpE: case kOpInfinity: case kOpError: case kOpImagUnit:
      return true;
    default:
      return false;
  }
}

bool IsTrigOpcode(std::uint8_t opcode) { return opcode == kOpSin || opcode == kOpCos || opcode == kOpTan; }

bool HoldsTrig(const CasNode* tree) { return CasTreeHasOpcodeTriple(tree, kOpSin, kOpCos, kOpTan) != 0; }

// The slots are addresses inside the node and its cells, so a caller can replace operands in
// place; they hold only while those cells live. An atom gives none.
std::vector<CasNode**> OperandSlots(CasNode* node) {
  std::vector<CasNode**> slots;
  if (IsAtom(node)) return slots;
  slots.push_back(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  return slots;
}

void MapOperands(CasNode* node, CasNode* (*fn)(CasNode*)) {
  if (IsAtom(node)) return;
  node->u.links.first = fn(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) cell->operand = fn(cell->operand);
  CasUpdateConstFlag(node);
}

// Operands come before the node itself, so fn meets operands already rewritten and its result is
// not walked again. fn may replace the root: go on with the returned tree.
CasNode* MapBottomUp(CasNode* tree, CasNode* (*fn)(CasNode*)) {
  cas::RecursionGuard guard;
  if (!IsAtom(tree)) {
    tree->u.links.first = MapBottomUp(tree->u.links.first, fn);
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = MapBottomUp(cell->operand, fn);
    // The operands may have changed, so the flag is renewed before fn can read it.
    CasUpdateConstFlag(tree);
  }
  return fn(tree);
}

CasNode* ExpPower(CasNode* exponent) { return CasNewPowerNode(CasNewE(), exponent); }

bool IsPowerOfE(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && node->u.links.first->opcode == kOpE;
}

bool IsIntegerLeaf(const CasNode* node) { return node->opcode == kOpInteger; }

}  // namespace cas::trigrw
