/*
 * Takes an expression apart recursively and gathers copies of its distinct non-constant pieces
 * into one list, which every recursive call shares and appends to. For 3·x^2 + x·y^(1/2) the list
 * is x, y^(1/2).
 */
#include "backup/algebra/simplify/cas_collect_variables.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace {

void Collect(const CasNode* tree, CasNode* list) {
  if (tree == nullptr) return;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpSum:
    case kOpProduct:
      Collect(tree->u.links.first, list);
      for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
        Collect(cell->operand, list);
      return;
    case kOpPower: {
      // Only a literal integer exponent, negative ones included, opens the power; with any other
      // exponent the whole power is one atom.
      const CasNode* exponent = tree->u.links.cells != nullptr ? tree->u.links.cells->operand : nullptr;
      if (exponent != nullptr && exponent->opcode == kOpInteger) {
        Collect(tree->u.links.first, list);
        return;
      }
      break;
    }
    default:
      break;
  }
  if ((tree->flags & kCasFlagConstant) != 0) return;  // numbers and numeric constants
  if (CasHasOperandEqual(tree, list))
    return;
  // The list owns its operands, while the source tree is only read, hence the copy.
  CasAppendOperand(list, CasCopyTree(tree));
}

}  // namespace

CasNode* CasCollectVariables(const CasNode* tree) {
  CasNode* list = CasNewNode(kOpList, 0);
  Collect(tree, list);
  return list;
}
