// Interim bodies of the guards until the guard code lands. The arithmetic
// guard: strings, logic and truth values, error operands. The one-argument guards:
// strings, truth values and logic operands give error 2, an error operand
// is the result, lists, matrices and equations are handled element by
// element through the dispatcher, other relations give error 43.

#include "backup/algebra/simplify/guards/cas_arg_guards.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"

namespace {

int IsTruth(const CasNode* t) {
  return t->opcode == kOpTrue || t->opcode == kOpFalse ||
         (t->opcode == kOpError && (CasErrorNodeHasCode(t, kCasErrTrue) ||
                                    CasErrorNodeHasCode(t, kCasErrFalse)));
}

// f over every operand of the container x (a list, a matrix row, a relation).
CasNode* Thread(std::uint8_t op, CasNode* container) {
  const std::uint8_t shape = container->opcode;
  std::vector<CasNode*> parts = cas::complexutil::TakeOperands(container);
  for (CasNode*& part : parts) {
    if (shape == kOpMatrix && part->opcode == kOpMatrix)
      part = Thread(op, part);
    else
      part = CasMakeUnary(op, part);
  }
  CasNode* result = cas::complexutil::NodeOver(shape, parts);
  CasCollapseErrors(&result);
  return result;
}

int Base(CasNode** slot) {
  CasNode* node = *slot;
  CasNode* x = cas::complexutil::FirstOf(node);
  if (x->opcode == kOpString || CasTreeAnyNode(node, IsTruth) || CasIsLogicalOp(x->opcode)) {
    *slot = CasReplaceByError(node, kCasErrSyntax);
    return 1;
  }
  if (x->opcode == kOpError) {
    *slot = CasUnwrap(node);
    return 1;
  }
  if ((x->opcode == kOpList || x->opcode == kOpMatrix) && x->u.links.first != nullptr) {
    const std::uint8_t op = node->opcode;
    *slot = Thread(op, CasUnwrap(node));
    return 1;
  }
  node->flags = static_cast<std::uint8_t>((node->flags & ~kCasFlagConstant) | (x->flags & kCasFlagConstant));
  return 0;
}

int Relations(CasNode** slot, bool threadNotEqual) {
  if (Base(slot)) return 1;
  CasNode* node = *slot;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpEqual || (threadNotEqual && x->opcode == kOpNotEqual)) {
    const std::uint8_t op = node->opcode;
    *slot = Thread(op, CasUnwrap(node));
    return 1;
  }
  if (CasIsRelation(x)) {
    *slot = CasReplaceByError(node, kCasErrArgumentType);
    return 1;
  }
  return 0;
}

}  // namespace

int CasCheckUnaryArg(CasNode** slot) { return Base(slot); }
int CasCheckUnaryArgEq(CasNode** slot) { return Relations(slot, false); }
int CasCheckUnaryArgEqNe(CasNode** slot) { return Relations(slot, true); }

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
