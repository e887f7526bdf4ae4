/*
 * Builds and merges the nodes that carry soft failures inside a result tree. The codes sit as
 * integer leaves in the usual operand layout, a first link and then a chain of cells, so one
 * visitor walks both error nodes and ordinary trees. Replacing a tree gathers the codes of its
 * direct operands, frees the tree and then cuts the list down to one code if a real failure is
 * among them.
 */
#include "backup/algebra/kernel/engine/cas_error_node.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

bool IsErrorNode(const CasNode* node) { return node != nullptr && node->opcode == kOpError; }

// The code held by one operand of an error node; codes fit 16 bits.
CasErrorCode CodeOf(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr)
    CasRaiseError(kCasErrInternal);
  const BigInt* value = leaf->u.integer;
  // The magnitude is read low byte first: code 300 is held as 44, 1 and comes back as 44 | 1 << 8.
  const std::uint8_t* magnitude = BigMagnitude(value);
  CasErrorCode code = magnitude[0];
  if (BigLength(value) > 1) code = static_cast<CasErrorCode>(code | (magnitude[1] << 8));
  return code;
}

template <class Visit>
void ForEachOperand(const CasNode* node, Visit visit) {
  if (node->u.links.first != nullptr) visit(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    visit(cell->operand);
}

bool HasCode(const CasNode* errorNode, CasErrorCode code) {
  bool found = false;
  ForEachOperand(errorNode, [&](const CasNode* leaf) { found = found || CodeOf(leaf) == code; });
  return found;
}

void AppendCode(CasNode* errorNode, CasErrorCode code) {
  CasNode* leaf = CasNewIntegerFromInt(code);
  if (errorNode->u.links.first == nullptr) {
    errorNode->u.links.first = leaf;
  } else {
    // Walks the address of each link rather than the cells, so an empty chain and a filled one are
    // extended by the same store.
    CasOperandCell** tail = &errorNode->u.links.cells;
    while (*tail != nullptr) tail = &(*tail)->next;
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = leaf;
    cell->next = nullptr;
    *tail = cell;
  }
  ++errorNode->count;
}

void MergeCodes(CasNode* into, const CasNode* from) {
  ForEachOperand(from, [&](const CasNode* leaf) {
    const CasErrorCode code = CodeOf(leaf);
    if (!HasCode(into, code)) AppendCode(into, code);
  });
}

}  // namespace

CasNode* CasNewErrorNode(CasErrorCode code) {
  CasNode* node = CasNewNode(kOpError, 0);
  node->flags = kCasFlagFinal;
  AppendCode(node, code);
  return node;
}

CasNode* CasReplaceByError(CasNode* tree, CasErrorCode code) {
  return CasReplaceByErrorNode(tree, CasNewErrorNode(code));
}

// Consumes both arguments. The caller must go on with the returned pointer, since errorNode itself
// is freed when a failure code takes over.
CasNode* CasReplaceByErrorNode(CasNode* tree, CasNode* errorNode) {
  if (!IsErrorNode(errorNode)) CasRaiseError(kCasErrInternal);
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) {
    CasFreeTree(tree);
    return errorNode;
  }
  // The codes must be copied out before the tree is freed, because the error operands go with it.
  ForEachOperand(tree, [&](const CasNode* operand) {
    if (IsErrorNode(operand)) MergeCodes(errorNode, operand);
  });
  CasFreeTree(tree);
  // Codes 18, 16, 201 reduce to 16 alone, while 18, 201 stay together as result words.
  CasErrorCode failure = kCasOk;
  ForEachOperand(errorNode, [&](const CasNode* leaf) {
    const CasErrorCode code = CodeOf(leaf);
    if (failure == kCasOk && cas::IsFailureCode(code)) failure = code;
  });
  if (failure == kCasOk) return errorNode;
  CasFreeTree(errorNode);
  return CasNewErrorNode(failure);
}

int CasCollapseErrors(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* tree = *slot;
  if (IsErrorNode(tree)) return 1;
  if (CasIsLeaf(tree)) return 0;
  bool anyError = false;
  ForEachOperand(tree, [&](const CasNode* operand) { anyError = anyError || IsErrorNode(operand); });
  if (!anyError) return 0;
  // Starts without any code, so the result holds just those of the operands, in operand order and
  // without repeats.
  CasNode* merged = CasNewNode(kOpError, 0);
  merged->flags = kCasFlagFinal;
  *slot = CasReplaceByErrorNode(tree, merged);
  return 1;
}

int CasErrorNodeHasCode(const CasNode* node, CasErrorCode code) {
  return IsErrorNode(node) && HasCode(node, code) ? 1 : 0;
}
