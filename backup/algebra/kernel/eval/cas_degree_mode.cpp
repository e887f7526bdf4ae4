#include "backup/algebra/kernel/eval/cas_degree_mode.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

bool IsDirectTrig(std::uint8_t opcode) { return opcode == kOpSin || opcode == kOpCos || opcode == kOpTan; }
bool IsInverseTrig(std::uint8_t opcode) { return opcode == kOpAsin || opcode == kOpAcos || opcode == kOpAtan; }

// A product whose first factor is the integer 1 loses it; a product of two
// becomes its other factor.
CasNode* DropLeadingOne(CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpProduct || !CasIsSmallInt(tree->u.links.first, 1) ||
      tree->u.links.cells == nullptr)
    return tree;
  return CasDropFirstOperand(tree);
}

}  // namespace

CasNode* CasScaleToRadians(CasNode* tree) {
  CasNode* factor = CasMakeQuotient(CasNewPi(), CasNewOneEighty());
  if (CasIsAssistMode()) return CasNewBinary(kOpProduct, factor, tree);
  return CasMultiplyExpand(factor, tree);
}

CasNode* CasScaleToDegrees(CasNode* tree) {
  CasNode* factor = CasMakeQuotient(CasNewOneEighty(), CasNewPi());
  return DropLeadingOne(CasMultiplyExpand(factor, tree));
}

CasNode* CasApplyDegreeMode(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, CasApplyDegreeMode);
  if (IsDirectTrig(tree->opcode) && tree->u.links.first != nullptr) {
    tree->u.links.first = CasScaleToRadians(tree->u.links.first);
    CasUpdateConstFlag(tree);
    return tree;
  }
  if (IsInverseTrig(tree->opcode)) return CasScaleToDegrees(tree);
  return tree;
}

CasNode* CasUndoDegreeMode(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  const std::uint8_t opcode = tree->opcode;
  const bool hadInverseTrig = opcode == kOpProduct && CasHasInverseTrigOperand(tree);
  CasMapOperands(&tree, CasUndoDegreeMode);
  if (tree->opcode == kOpError) return tree;
  if (opcode == kOpProduct) {
    if (hadInverseTrig && tree->opcode == kOpProduct) tree = CasSimplifyProduct(tree);
    return DropLeadingOne(tree);
  }
  if (IsDirectTrig(opcode) && tree->u.links.first != nullptr) {
    tree->u.links.first = CasScaleToDegrees(tree->u.links.first);
    CasUpdateConstFlag(tree);
    return tree;
  }
  if (IsInverseTrig(opcode)) return CasScaleToRadians(tree);
  return tree;
}

int CasHasInverseTrigOperand(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  if (node->u.links.first != nullptr && IsInverseTrig(node->u.links.first->opcode)) return 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (IsInverseTrig(cell->operand->opcode)) return 1;
  return 0;
}
