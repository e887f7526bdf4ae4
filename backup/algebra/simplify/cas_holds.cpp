/*
 * Removes Inert nodes in two ways: one walk releases the outermost hold on every path, the other
 * replaces a single hold chosen by the opcode of its operand. Both rewrite the links of the parent
 * node, so the tree around a released hold stays in place.
 */
#include "backup/algebra/simplify/cas_holds.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

bool NotEntered(std::uint8_t opcode) {
  switch (opcode) {
    case kOpDiff:
    case kOpIntegral:
    case kOpLim:
    case kOpTaylor:
    case kOpProductSign:
    case kOpSumSign:
    case kOpWith:
    case kOpInertFixed:
    case kOpInertTimes:
    case kOpInertPower:
      return true;
    default:
      return false;
  }
}

// Takes the address of the link, so the replacement lands directly in the parent or in the
// caller's variable. An Inert around another opcode is not a match but is still searched inside.
bool UnwrapFirst(CasNode** slot, std::uint8_t opcode) {
  CasNode* node = *slot;
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) return false;
  if (node->opcode == kOpInert && node->u.links.first->opcode == opcode) {
    *slot = CasUnwrap(node);
    return true;
  }
  if (NotEntered(node->opcode)) return false;
  cas::RecursionGuard guard;
  if (UnwrapFirst(&node->u.links.first, opcode)) return true;
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (UnwrapFirst(&cell->operand, opcode)) return true;
  return false;
}

}  // namespace

CasNode* CasReleaseHolds(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpInert) {
    // The walk stops here, so a hold nested in the operand survives: Inert(Inert(x)) becomes
    // Inert(x), flagged for evaluation.
    CasNode* operand = CasUnwrap(tree);
    operand->flags |= kCasFlagReevaluate;
    return operand;
  }
  tree->u.links.first = CasReleaseHolds(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasReleaseHolds(cell->operand);
  return tree;
}

int CasUnwrapInertOf(CasNode** slot, std::uint8_t opcode) {
  if (slot == nullptr) CasRaiseError(kCasErrInternal);
  return UnwrapFirst(slot, opcode) ? 1 : 0;
}
