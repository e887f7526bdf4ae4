/*
 * Works bottom-up: exact numbers and constants become real leaves first, and then each inner node
 * that has operands is dispatched, whether or not they changed.
 */
#include "backup/algebra/simplify/cas_approximate.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

CasNode* CasApproximate(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpFraction:
      return CasNumberToReal(tree);
    case kOpPi:
    case kOpE: {
      // The constant node carries its decimal value as an operand, so the value is copied into a
      // new leaf before the node is freed.
      const CasNode* value = tree->u.links.first;
      if (value == nullptr || value->opcode != kOpReal) CasRaiseError(kCasErrInternal);
      CasNode* real = CasNewRealLeaf(value->u.real);
      CasFreeTree(tree);
      return real;
    }
    case kOpInfinity:
    case kOpError:
      return tree;
    default:
      break;
  }
  if (CasIsLeaf(tree) || tree->u.links.first == nullptr) return tree;
  CasMapOperands(&tree, CasApproximate);
  return CasDispatch(tree);
}
