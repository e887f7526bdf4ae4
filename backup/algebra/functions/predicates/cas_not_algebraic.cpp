/*
 * Tests the root of the tree first and walks all of it only when those tests fail. Lists, matrices
 * and strings count at the root alone, while a logical operator counts at any depth.
 */
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

int IsLogicNode(const CasNode* node) { return CasIsLogicalOp(node->opcode); }

}  // namespace

int CasIsNotAlgebraic(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (CasIsRelationOrTruth(tree)) return 1;
  if (tree->opcode == kOpList || tree->opcode == kOpMatrix || tree->opcode == kOpString) return 1;
  if (CasHasTruthValue(tree)) return 1;
  return CasTreeAnyNode(tree, IsLogicNode) != 0 ? 1 : 0;
}
