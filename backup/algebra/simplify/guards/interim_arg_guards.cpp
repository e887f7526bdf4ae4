// Interim bodies of the argument guards until their owner's land: the
// arithmetic guard, and what the one-argument handlers need.

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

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

namespace {

// f over each operand of the node's operand; the container keeps its opcode.
CasNode* Thread(CasNode* node, bool dispatchEach, bool dispatchWhole) {
  const std::uint8_t opcode = node->opcode;
  CasNode* container = CasUnwrap(node);
  std::vector<CasNode*> parts;
  for (const CasNode* operand : cas::OperandsOf(container)) {
    CasNode* applied = CasNewUnary(opcode, CasCopyTree(operand));
    parts.push_back(dispatchEach ? CasDispatch(applied) : applied);
  }
  CasNode* result = parts.empty() ? CasNewNode(container->opcode, 0) : CasNewNodeOver(container->opcode, parts);
  CasFreeTree(container);
  CasUpdateConstFlag(result);
  return dispatchWhole ? CasDispatch(result) : result;
}

CasNode* ThreadMatrix(CasNode* node) {
  const std::uint8_t opcode = node->opcode;
  CasNode* matrix = CasUnwrap(node);
  std::vector<CasNode*> rows;
  for (const CasNode* row : cas::OperandsOf(matrix)) {
    std::vector<CasNode*> elements;
    for (const CasNode* element : cas::OperandsOf(row))
      elements.push_back(CasDispatch(CasNewUnary(opcode, CasCopyTree(element))));
    CasNode* built = elements.empty() ? CasNewNode(kOpMatrix, 0) : CasNewNodeOver(kOpMatrix, elements);
    CasUpdateConstFlag(built);
    rows.push_back(built);
  }
  CasNode* result = CasNewNodeOver(kOpMatrix, rows);
  CasFreeTree(matrix);
  CasUpdateConstFlag(result);
  return result;
}

int CheckRelations(CasNode** slot, bool threadNotEqual) {
  const CasNode* x = (*slot)->u.links.first;
  if (x->opcode == kOpEqual || (threadNotEqual && x->opcode == kOpNotEqual)) {
    *slot = Thread(*slot, true, false);
    return 1;
  }
  if (CasIsRelation(x)) {
    CasFreeTree(*slot);
    *slot = CasNewErrorNode(kCasErrArgumentType);
    return 1;
  }
  return 0;
}

}  // namespace

int CasHasTruthValue(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpTrue || tree->opcode == kOpFalse) return 1;
  if (tree->opcode == kOpError && (CasErrorNodeHasCode(tree, kCasErrTrue) || CasErrorNodeHasCode(tree, kCasErrFalse)))
    return 1;
  if (CasIsLeaf(tree)) return 0;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (CasHasTruthValue(operand)) return 1;
  return 0;
}

int CasCheckUnaryArg(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr || CasIsLeaf(*slot) || (*slot)->count < 1) CasRaiseError(kCasErrInternal);
  const CasNode* x = (*slot)->u.links.first;
  if (x->opcode == kOpString || CasHasTruthValue(*slot) || CasIsLogicalOp(x->opcode)) {
    *slot = CasReplaceByError(*slot, kCasErrSyntax);
    return 1;
  }
  if (x->opcode == kOpError) {
    *slot = CasUnwrap(*slot);
    return 1;
  }
  if (x->opcode == kOpList) {
    *slot = Thread(*slot, true, false);
    return 1;
  }
  if (x->opcode == kOpMatrix && x->count > 0 && x->u.links.first->opcode == kOpMatrix) {
    *slot = ThreadMatrix(*slot);
    return 1;
  }
  (*slot)->flags = static_cast<std::uint8_t>(((*slot)->flags & ~kCasFlagConstant) | (x->flags & kCasFlagConstant));
  return 0;
}

int CasCheckUnaryArgEq(CasNode** slot) { return CasCheckUnaryArg(slot) ? 1 : CheckRelations(slot, false); }

int CasCheckUnaryArgEqNe(CasNode** slot) { return CasCheckUnaryArg(slot) ? 1 : CheckRelations(slot, true); }

int CasCheckUnaryArgInverse(CasNode** slot, std::uint8_t inverse) {
  if (slot != nullptr && *slot != nullptr && !CasIsLeaf(*slot) && (*slot)->count == 1 &&
      (*slot)->u.links.first->opcode == inverse) {
    *slot = CasUnwrap(CasUnwrap(*slot));
    return 1;
  }
  return CasCheckUnaryArgEq(slot);
}

int CasCheckUnaryArgInverseEqNe(CasNode** slot, std::uint8_t inverse) {
  if (slot != nullptr && *slot != nullptr && !CasIsLeaf(*slot) && (*slot)->count == 1 &&
      (*slot)->u.links.first->opcode == inverse) {
    *slot = CasUnwrap(CasUnwrap(*slot));
    return 1;
  }
  return CasCheckUnaryArgEqNe(slot);
}
