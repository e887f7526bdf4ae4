// Interim body until matrix arithmetic lands: the node is left as it is,
// its constant flag cleared, so nothing is computed wrongly meanwhile;
// a matrix function is left as it is too.

#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"

#include "backup/algebra/kernel/engine/cas_error.h"

CasNode* CasMatrixArithmetic(CasNode* node, std::uint8_t kind) {
  if (node == nullptr || kind != kOpMatrix || CasIsLeaf(node) || node->count != 2) CasRaiseError(kCasErrInternal);
  node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
  return node;
}

CasNode* CasMatrixFunction(CasNode* node) { return node; }
