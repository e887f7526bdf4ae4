#pragma once
// Small helpers shared by the simplify passes: operand slots for in-place
// rewriting and the bottom-up walk every pass starts with. Internal to
// simplify/pipeline and simplify/rational.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

namespace cas::pipeline {

// The operand slots of an inner node, in order (none for a leaf or null).
inline std::vector<CasNode**> OperandSlots(CasNode* node) {
  std::vector<CasNode**> slots;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return slots;
  slots.push_back(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  return slots;
}

// The pass applied to every operand first (the evaluator's walk, so an
// operand that turns into a failure replaces the node). Answers true when
// the node is still to be looked at: not a leaf, not an error node.
inline bool PassOperandsFirst(CasNode** slot, CasTreeFn pass) {
  if (*slot == nullptr || CasIsLeaf(*slot)) return false;
  CasMapOperands(slot, pass);
  return (*slot)->opcode != kOpError;
}

}  // namespace cas::pipeline
