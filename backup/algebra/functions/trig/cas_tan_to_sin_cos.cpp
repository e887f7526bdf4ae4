/*
 * Rewrites tan and tanh nodes as quotients in one recursive pass, operands first, so in
 * tan(tan(x)) the inner quotient is in place before the outer node is copied for its denominator.
 */
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/simplify/cas_simplify.h"

CasNode* CasTanToSinCos(CasNode* tree) {
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = CasTanToSinCos(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasTanToSinCos(cell->operand);
  // Operands may have been replaced above, so the flag is brought up to date before this node is
  // copied.
  CasUpdateConstFlag(tree);
  if ((tree->opcode != kOpTan && tree->opcode != kOpTanh) || tree->count != 1) return tree;
  const bool hyperbolic = tree->opcode == kOpTanh;
  // Both function nodes are made by relabelling, not dispatched.
  CasNode* denominator = CasCopyTree(tree);
  tree->opcode = hyperbolic ? kOpSinh : kOpSin;
  denominator->opcode = hyperbolic ? kOpCosh : kOpCos;
  return CasMakeQuotient(tree, denominator);
}
