/*
 * Recognises trees built from numbers alone by a recursive walk over opcodes, and works out their
 * value on a copy. The value routine runs that test first, then tries approximation and, when this
 * changes nothing, evaluation. The conversion to a decimal real stands apart and takes number
 * leaves only.
 */
#include "backup/algebra/functions/numeric/cas_numeric_const.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

// Approximating a large tree costs more than the sign tests that ask can
// afford; they ask for every product they meet.
constexpr int kMaxNodesToApproximate = 200;

}  // namespace

int CasIsNumericConstant(const CasNode* tree) {
  if (tree == nullptr) return 0;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpFraction:
    case kOpPi:
    case kOpE:
      return 1;
    // Decided here because the operand rule below would also accept the factorial of a negative
    // integer or of a fraction.
    case kOpFactorial: {
      const CasNode* operand = tree->count > 0 ? tree->u.links.first : nullptr;
      return operand != nullptr && operand->opcode == kOpInteger && CasCompareWithZero(operand) != kCasSignNegative
                 ? 1
                 : 0;
    }
    // The operators among these are refused even when their operands are all numbers, which the
    // operand rule would let through.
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
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return 0;
  if (!CasIsNumericConstant(tree->u.links.first)) return 0;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!CasIsNumericConstant(cell->operand)) return 0;
  return 1;
}

int CasTryNumericValue(const CasNode* tree, CasNode** value) {
  *value = nullptr;
  if (!CasIsNumericConstant(tree) || CasCountNodes(tree) > kMaxNodesToApproximate) return 0;
  CasNode* approximated = CasApproximate(CasCopyTree(tree));
  // A real counts as a value even when it equals the tree, so 2.5 answers 1 with a new leaf.
  if (approximated->opcode == kOpReal || !CasTreesEqual(approximated, tree)) {
    *value = approximated;
    return 1;
  }
  // Here the approximation equals the tree, so it serves as the copy that evaluation takes over.
  approximated = CasEvaluate(approximated);
  if (!CasTreesEqual(approximated, tree)) {
    *value = approximated;
    return 1;
  }
  CasFreeTree(approximated);
  return 0;
}

void CasNodeToBcdReal(const CasNode* node, BcdReal* out) {
  if (node == nullptr || out == nullptr) CasRaiseError(kCasErrInternal);
  if (node->opcode == kOpReal) {
    *out = node->u.real;
    return;
  }
  if (node->opcode != kOpInteger) CasRaiseError(kCasErrInternal);
  CasErrorCode error = kCasOk;
  *out = BigToBcd(CasTakeBigInt(CasCopyTree(node)), &error);
}
