// The operator forms the parser builds (negation, subtraction, division,
// square root) rewritten into sums, products and powers, until the
// operators' own handlers land.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/cas_arith_rewrites.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// Operand 1 of a one-operand node, and both of a two-operand node; the node
// is freed. 156 for another opcode or count.
CasNode* TakeOnly(CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  CasNode* operand = node->u.links.first;
  CasFreeOperandCells(node->u.links.cells);
  CasFree(node);
  return operand;
}

void TakeBoth(CasNode* node, std::uint8_t opcode, CasNode** first, CasNode** second) {
  if (node == nullptr || node->opcode != opcode || node->count != 2 || node->u.links.first == nullptr ||
      node->u.links.cells == nullptr || node->u.links.cells->next != nullptr)
    CasRaiseError(kCasErrInternal);
  *first = node->u.links.first;
  *second = node->u.links.cells->operand;
  CasFree(node->u.links.cells);
  CasFree(node);
}

}  // namespace

CasNode* CasEvalNegate(CasNode* node) { return CasMakeProduct(CasNewMinusOne(), TakeOnly(node, kOpNegate)); }

CasNode* CasEvalSubtract(CasNode* node) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  TakeBoth(node, kOpSubtract, &a, &b);
  return CasMakeDifference(a, b);
}

CasNode* CasEvalDivide(CasNode* node) {
  if (node != nullptr && node->opcode == kOpDivide && node->count == 2 && node->u.links.cells != nullptr &&
      node->u.links.cells->operand != nullptr && node->u.links.cells->operand->opcode == kOpMatrix)
    return CasReplaceByError(node, kCasErrDimension);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  TakeBoth(node, kOpDivide, &a, &b);
  return CasMakeQuotient(a, b);
}

CasNode* CasEvalSqrt(CasNode* node) { return CasMakePower(TakeOnly(node, kOpSqrt), CasNewHalf()); }
