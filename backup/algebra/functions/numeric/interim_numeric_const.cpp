// Interim bodies of the numeric-constant services until their owner's land.

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_approximate.h"

int CasIsNumericConstant(const CasNode* tree) {
  if (tree == nullptr) return 0;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpFraction:
    case kOpPi:
    case kOpE:
      return 1;
    case kOpFactorial:
      return tree->count == 1 && tree->u.links.first->opcode == kOpInteger &&
             !BigIsNegative(tree->u.links.first->u.integer);
    case kOpImagUnit:
    case kOpInfinity:
    case kOpError:
    case kOpConst:
    case kOpConstn:
    case kOpMax:
    case kOpMin:
    case kOpMod:
    case kOpDms:
      return 0;
    default:
      break;
  }
  if (CasIsLeaf(tree) || tree->count == 0) return 0;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!CasIsNumericConstant(operand)) return 0;
  return 1;
}

int CasTryNumericValue(const CasNode* tree, CasNode** value) {
  if (tree == nullptr || value == nullptr) CasRaiseError(kCasErrInternal);
  *value = nullptr;
  if (!CasIsNumericConstant(tree) || CasCountNodes(tree) > 200) return 0;
  CasNode* approximated = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { approximated = CasApproximate(CasCopyTree(tree)); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || approximated == nullptr) return 0;
  // Only a real number counts as a value here.
  if (!CasIsRealNumber(approximated)) {
    CasFreeTree(approximated);
    return 0;
  }
  *value = approximated;
  return 1;
}
