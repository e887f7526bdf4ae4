/*
 * Searches a result tree for the codes held by its error nodes, without changing it. Both searches
 * pass through the same container opcodes and read codes the same way, but one visits the operands
 * depth first and skips result words, while the other follows first operands and returns whatever
 * code it meets. A sum, product or function is not entered, so an error node below one yields 0.
 */
#include "backup/algebra/simplify/sets/cas_error_search.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"

namespace {

// Lists, matrices (and their rows) and relations hold results side by side.
bool HoldsResults(const CasNode* node) {
  switch (node->opcode) {
    case kOpList:
    case kOpMatrix:
    case kOpEqual:
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpNotEqual:
      return true;
    default:
      return false;
  }
}

CasErrorCode CodeOf(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr) CasRaiseError(kCasErrInternal);
  const std::uint8_t* magnitude = BigMagnitude(leaf->u.integer);
  CasErrorCode code = magnitude[0];
  // The low byte comes first: 300 is stored as 44 and 1, giving 44 | 256. A one-byte number has no
  // second byte to read.
  if (BigLength(leaf->u.integer) > 1) code = static_cast<CasErrorCode>(code | (magnitude[1] << 8));
  return code;
}

}  // namespace

CasErrorCode CasFindRealError(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return kCasOk;
  if (tree->opcode == kOpError) {
    if (tree->u.links.first != nullptr) {
      const CasErrorCode code = CodeOf(tree->u.links.first);
      if (cas::IsFailureCode(code)) return code;
    }
    for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
      const CasErrorCode code = CodeOf(cell->operand);
      if (cas::IsFailureCode(code)) return code;
    }
    // An error node with nothing but result words counts as no failure, so the caller's loop goes
    // on to the next sibling.
    return kCasOk;
  }
  if (!HoldsResults(tree)) return kCasOk;
  cas::RecursionGuard guard;
  if (CasErrorCode code = CasFindRealError(tree->u.links.first); code != kCasOk) return code;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasErrorCode code = CasFindRealError(cell->operand); code != kCasOk) return code;
  return kCasOk;
}

// For a list of 1 and an error node with code 16 this gives 0, since the first operand is a leaf,
// whereas CasFindRealError gives 16.
CasErrorCode CasFirstErrorCode(const CasNode* tree) {
  while (tree != nullptr && !CasIsLeaf(tree)) {
    if (tree->opcode == kOpError) return tree->u.links.first == nullptr ? CasErrorCode{kCasOk} : CodeOf(tree->u.links.first);
    if (!HoldsResults(tree)) return kCasOk;
    tree = tree->u.links.first;
  }
  return kCasOk;
}
