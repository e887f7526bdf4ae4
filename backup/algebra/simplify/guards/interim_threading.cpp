// Interim bodies until threading lands: lists are left as they are, as the
// simplifiers did before; matrix operands go to the matrix arithmetic.

#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"

CasNode* CasThreadNary(CasNode* node, std::uint8_t /*kind*/) { return node; }

CasNode* CasThreadNaryOverMatrices(CasNode* node, std::uint8_t kind) {
  if (node == nullptr || CasIsLeaf(node)) return node;
  if (node->count == 0) return CasReplaceByError(node, kCasErrDomain);
  if (node->count == 1) return node;
  if (node->count == 2) return CasMatrixArithmetic(node, kind);
  // Matrices combine in their order; the other operands, simplified, stand
  // in front of them.
  const std::uint8_t op = node->opcode;
  std::vector<CasNode*> matrices;
  std::vector<CasNode*> rest;
  std::vector<CasNode*> all;
  all.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    all.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  CasFree(node);
  for (CasNode* operand : all) (operand->opcode == kOpMatrix ? matrices : rest).push_back(operand);
  CasNode* accumulator = matrices[0];
  for (std::size_t k = 1; k < matrices.size(); ++k) {
    if (accumulator->opcode == kOpError) {
      CasFreeTree(matrices[k]);
      continue;
    }
    accumulator = CasMatrixArithmetic(CasNewBinary(op, accumulator, matrices[k]), kind);
  }
  if (rest.empty() || accumulator->opcode == kOpError) {
    for (CasNode* other : rest) CasFreeTree(other);
    return accumulator;
  }
  CasNode* front = rest.size() == 1 ? rest[0] : CasDispatch(CasNewNodeOver(op, rest));
  return CasMatrixArithmetic(CasNewBinary(op, front, accumulator), kind);
}
