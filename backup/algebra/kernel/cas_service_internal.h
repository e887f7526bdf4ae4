#pragma once
// Small tests on result trees shared by the service entry points.

#include "backup/algebra/kernel/cas_node.h"
#include "backup/algebra/kernel/cas_opcode.h"

namespace cas::service {

inline bool IsRealLeaf(const CasNode* node) { return node != nullptr && node->opcode == kOpReal; }

// The two parts of a complex node, or null when node is not one.
inline const CasNode* ComplexRe(const CasNode* node) {
  return node != nullptr && node->opcode == kOpComplex && node->count == 2 ? node->u.links.first : nullptr;
}
inline const CasNode* ComplexIm(const CasNode* node) {
  return ComplexRe(node) != nullptr ? node->u.links.cells->operand : nullptr;
}

// The first failure code of an error node, 0 for anything else.
CasErrorCode ErrorNodeFailure(const CasNode* node);
// A relation in which no name occurs.
bool IsNameFreeRelation(const CasNode* node);

}  // namespace cas::service
