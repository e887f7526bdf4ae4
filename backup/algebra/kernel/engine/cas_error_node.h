#pragma once
// Error nodes: opcode 87, flag final, one or more integer-leaf operands each
// holding a CasErrorCode. They carry soft failures inside a result so the
// rest of it survives; they never unwind. Merging appends each code not yet
// present, in merge order.

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasNewErrorNode(CasErrorCode code);
// Frees tree; returns an error node of code merged with the error nodes
// among the tree's direct operands (reduced to the first failure code when
// one is present).
CasNode* CasReplaceByError(CasNode* tree, CasErrorCode code);
CasNode* CasReplaceByErrorNode(CasNode* tree, CasNode* errorNode);
// 1 when *slot holds an error node, or after replacing it by one error node
// merging the codes of its error operands; 0 and no change otherwise.
int CasCollapseErrors(CasNode** slot);
// 1 when node is an error node holding code.
int CasErrorNodeHasCode(const CasNode* node, CasErrorCode code);

namespace cas {
// True for the codes that are failures rather than result words: all but
// 18, 106 and those of 200 and above.
inline bool IsFailureCode(CasErrorCode code) {
  return code != kCasErrNoSolution && code != kCasErrDone && code < 200;
}
}  // namespace cas
