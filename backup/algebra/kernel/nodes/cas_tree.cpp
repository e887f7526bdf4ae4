// Deep copy, tree free and constant-flag propagation. The recursions go
// over the first operand and each operand of the cell list; the cell list
// itself is walked in a loop, so only the tree's depth uses stack, and the
// stack-depth guard turns an exhausted budget into error 157.

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

bool FreesNodeAlone(std::uint8_t opcode) {
  return opcode == kOpReal || opcode == kOpName || opcode == kOpFailed || opcode == kOpFalse ||
         opcode == kOpTrue;
}

CasNode* CopyShell(const CasNode* node) {
  auto* copy = static_cast<CasNode*>(CasAlloc(sizeof(CasNode)));
  std::memset(copy, 0, sizeof *copy);
  copy->opcode = node->opcode;
  copy->flags = node->flags;
  copy->count = node->count;
  copy->spare = node->spare;
  return copy;
}

// An inline value is copied inline (one block, as the small constructors
// make it); any other keeps a block of its own, so the blocks taken stay
// the sizes the pool's holes were left by.
CasNode* CopyIntegerLeaf(const CasNode* leaf) {
  if (leaf->u.integer == nullptr || !CasIntegerIsInline(leaf)) {
    CasNode* copy = CopyShell(leaf);
    copy->u.integer = leaf->u.integer == nullptr ? nullptr : BigCopy(leaf->u.integer);
    return copy;
  }
  const unsigned bytes = 2u + BigLength(leaf->u.integer);
  auto* copy = static_cast<CasNode*>(CasAlloc(static_cast<std::uint32_t>(sizeof(CasNode) + bytes)));
  std::memset(copy, 0, sizeof *copy);
  copy->opcode = leaf->opcode;
  copy->flags = leaf->flags;
  copy->count = leaf->count;
  copy->spare = leaf->spare;
  auto* value = reinterpret_cast<BigInt*>(copy + 1);
  std::memcpy(value, leaf->u.integer, bytes);
  copy->u.integer = value;
  return copy;
}

}  // namespace

void CasFreeTree(CasNode* tree) {
  if (tree == nullptr) return;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
      if (tree->u.integer != nullptr && !CasIntegerIsInline(tree)) CasFree(tree->u.integer);
      break;
    case kOpString:
    case kOpQualifiedName:
      CasFree(tree->u.text);
      break;
    default:
      if (FreesNodeAlone(tree->opcode)) break;
      CasFreeTree(tree->u.links.first);
      CasFreeOperandCells(tree->u.links.cells);
      break;
  }
  CasFree(tree);
}

void CasFreeOperandCells(CasOperandCell* cells) {
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    CasFreeTree(cells->operand);
    CasFree(cells);
    cells = next;
  }
}

BigInt* CasTakeBigInt(CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger) CasRaiseError(kCasErrInternal);
  BigInt* value = CasDetachBigInt(leaf);
  CasFree(leaf);
  return value;
}

CasNode* CasCopyNodeShell(const CasNode* node) {
  if (node == nullptr) CasRaiseError(kCasErrInternal);
  return CopyShell(node);
}

CasNode* CasCopyTree(const CasNode* tree) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  CasNode* copy = nullptr;
  switch (tree->opcode) {
    case kOpInteger:
      return CopyIntegerLeaf(tree);
    case kOpReal:
      copy = CopyShell(tree);
      copy->u.real = tree->u.real;
      break;
    case kOpName:
      copy = CopyShell(tree);
      copy->u.name = tree->u.name;
      break;
    case kOpString:
    case kOpQualifiedName:
      copy = CopyShell(tree);
      copy->u.text = CasDupText(tree->u.text);
      break;
    default:
      copy = CopyShell(tree);
      copy->u.links.first = CasCopyTree(tree->u.links.first);
      copy->u.links.cells = CasCopyOperandCells(tree->u.links.cells);
      break;
  }
  return copy;
}

CasOperandCell* CasCopyOperandCells(const CasOperandCell* cells) {
  CasOperandCell* head = nullptr;
  CasOperandCell** tail = &head;
  for (; cells != nullptr; cells = cells->next) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = nullptr;
    cell->next = nullptr;
    *tail = cell;  // linked first, so a failing copy below leaves no stray cell
    tail = &cell->next;
    cell->operand = CasCopyTree(cells->operand);
  }
  return head;
}

void CasUpdateConstFlag(CasNode* node) {
  if (node == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsLeaf(node)) return;
  bool constant = node->opcode != kOpConst && node->u.links.first != nullptr &&
                  (node->u.links.first->flags & kCasFlagConstant) != 0;
  for (const CasOperandCell* cell = node->u.links.cells; constant && cell != nullptr; cell = cell->next)
    constant = cell->operand != nullptr && (cell->operand->flags & kCasFlagConstant) != 0;
  if (constant)
    node->flags |= kCasFlagConstant;
  else
    node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
}
