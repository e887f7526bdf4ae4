/*
 * Reads and combines the integer codes held by error nodes. The two searches descend only through
 * containers that hold results side by side, so an error node below a sum, for example, is not
 * reported. The merge feeds the codes of one node one by one into the append function, which keeps
 * the codes of a node distinct.
 */
#include "backup/algebra/simplify/cas_error_merge.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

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

// The magnitude is stored low byte first and at most two bytes are used: bytes 44, 1 give 44 + 256
// = 300. Anything but an integer leaf raises.
CasErrorCode CodeOf(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr) CasRaiseError(kCasErrInternal);
  const std::uint8_t* magnitude = BigMagnitude(leaf->u.integer);
  CasErrorCode code = magnitude[0];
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
    // A node holding only result words counts as no failure, and the caller goes on with the next
    // element.
    return kCasOk;
  }
  if (!HoldsResults(tree)) return kCasOk;
  cas::RecursionGuard guard;
  if (CasErrorCode code = CasFindRealError(tree->u.links.first); code != kCasOk) return code;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasErrorCode code = CasFindRealError(cell->operand); code != kCasOk) return code;
  return kCasOk;
}

// Follows first operands only, so an error in the second element of a list is not seen. Unlike
// CasFindRealError it returns whatever code comes first, result words included.
CasErrorCode CasFirstErrorCode(const CasNode* tree) {
  while (tree != nullptr && !CasIsLeaf(tree)) {
    if (tree->opcode == kOpError) return tree->u.links.first == nullptr ? CasErrorCode{kCasOk} : CodeOf(tree->u.links.first);
    if (!HoldsResults(tree)) return kCasOk;
    tree = tree->u.links.first;
  }
  return kCasOk;
}

// The leaf is always taken over, either linked into the node or freed as a duplicate, so the
// caller must not use it afterwards.
CasNode* CasAddErrorCode(CasNode* errorNode, CasNode* leaf) {
  if (errorNode == nullptr || errorNode->opcode != kOpError || leaf == nullptr) CasRaiseError(kCasErrInternal);
  if (errorNode->u.links.first == nullptr) {
    errorNode->u.links.first = leaf;
    errorNode->count = 1;
    return errorNode;
  }
  if (CasCompareTrees(errorNode->u.links.first, leaf) == 0) {
    CasFreeTree(leaf);
    return errorNode;
  }
  // tail addresses the link itself, so when the duplicate check reaches the end it already stands
  // where the new cell is hooked in.
  CasOperandCell** tail = &errorNode->u.links.cells;
  for (; *tail != nullptr; tail = &(*tail)->next) {
    if (CasCompareTrees((*tail)->operand, leaf) == 0) {
      CasFreeTree(leaf);
      return errorNode;
    }
  }
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = leaf;
  cell->next = nullptr;
  *tail = cell;
  ++errorNode->count;
  return errorNode;
}

// Codes 3, 5 merged with 5, 7 give 3, 5, 7. The two nodes must be distinct, and callers must go on
// with the returned node, because target itself may have been freed.
CasNode* CasMergeErrorNodes(CasNode* target, CasNode* source) {
  if (target == nullptr || source == nullptr || target->opcode != kOpError || source->opcode != kOpError)
    CasRaiseError(kCasErrInternal);
  if (source->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  if (target->u.links.first == nullptr) {
    CasFreeTree(target);
    return source;
  }
  CasNode* first = source->u.links.first;
  CasOperandCell* cells = source->u.links.cells;
  // Only the node's own memory is released here; its first operand and cells were read out before
  // and are handed over one at a time.
  CasFree(source);
  CasAddErrorCode(target, first);
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    CasNode* leaf = cells->operand;
    CasFree(cells);
    CasAddErrorCode(target, leaf);
    cells = next;
  }
  return target;
}
