#pragma once
// Small node helpers shared by the complex-expansion and elementary-function
// code: taking a node's operands over, rebuilding a node from them, and
// reading the parts of complex literals and forms. Internal to the algebra
// library.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace cas::complexutil {

// A complex literal (6) or a complex form (118) with its two parts.
inline bool IsComplexValue(const CasNode* t) {
  return t != nullptr && (t->opcode == kOpComplex || t->opcode == kOpSymbolicComplex) && t->count == 2 &&
         t->u.links.first != nullptr && t->u.links.cells != nullptr;
}

inline CasNode* FirstOf(const CasNode* t) {
  if (t == nullptr || CasIsLeaf(t) || t->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  return t->u.links.first;
}

inline CasNode* SecondOf(const CasNode* t) {
  if (t == nullptr || CasIsLeaf(t) || t->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
  return t->u.links.cells->operand;
}

// The operands of an inner node in order; the node shell and its cells are
// freed, the operands now belong to the caller.
inline std::vector<CasNode*> TakeComplexOperands(CasNode* node) {
  std::vector<CasNode*> operands;
  if (node == nullptr || CasIsLeaf(node)) CasRaiseError(kCasErrInternal);
  if (node->u.links.first != nullptr) operands.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    operands.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  CasFree(node);
  return operands;
}

// A raw node of the opcode over the operands (taken over), constant flag
// recomputed; nothing is simplified.
inline CasNode* NodeOver(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  if (operands.empty()) CasRaiseError(kCasErrInternal);
  CasNode* node = CasNewNodeOver(opcode, operands);
  CasUpdateConstFlag(node);
  return node;
}

// The parts of a complex value, the node freed.
inline void SplitParts(CasNode* z, CasNode** re, CasNode** im);

}  // namespace cas::complexutil

#include "backup/algebra/kernel/nodes/cas_operands.h"

inline void cas::complexutil::SplitParts(CasNode* z, CasNode** re, CasNode** im) {
  if (!IsComplexValue(z)) CasRaiseError(kCasErrInternal);
  CasSplitBinary(z, re, im);
}
