// Interim body of the arithmetic guard until the guards land.

#include "backup/algebra/simplify/guards/cas_arg_guards.h"

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

namespace {
// Truth values are the TRUE and FALSE leaves and the error nodes the
// evaluator turns them into.
int IsLogicOrTruth(const CasNode* node) {
  return CasIsLogicalOp(node->opcode) || node->opcode == kOpTrue || node->opcode == kOpFalse ||
                 CasErrorNodeHasCode(node, kCasErrTrue) || CasErrorNodeHasCode(node, kCasErrFalse)
             ? 1
             : 0;
}
}  // namespace

int CasCheckOperands(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return 0;
  if (!CasIsLeaf(node)) {
    if (node->u.links.first != nullptr && node->u.links.first->opcode == kOpString) {
      *slot = CasReplaceByError(node, kCasErrArgumentType);
      return 1;
    }
    for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      if (cell->operand->opcode == kOpString) {
        *slot = CasReplaceByError(node, kCasErrArgumentType);
        return 1;
      }
  }
  if (CasTreeAnyNode(node, IsLogicOrTruth)) {
    *slot = CasReplaceByError(node, kCasErrSyntax);
    return 1;
  }
  return CasCollapseErrors(slot);
}

// No equation reaches a power before the relation handlers exist.
int CasCheckBinaryArgsEq(CasNode** /*slot*/) { return 0; }
