/*
 * Empties an operator node into a vector of its operands, which the caller then owns.
 */
#include "backup/algebra/functions/editing/cas_editing_nodes.h"

namespace cas {

std::vector<CasNode*> TakeOperandsAndFree(CasNode* node) {
  std::vector<CasNode*> out;
  if (node->count > 0) {
    out.push_back(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) {
      out.push_back(cell->operand);
      // Cleared, like the count below, so that freeing cells and node leaves the operands alive.
      cell->operand = nullptr;
    }
    CasFreeOperandCells(node->u.links.cells);
  }
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  node->count = 0;
  CasFreeTree(node);
  return out;
}

}  // namespace cas
