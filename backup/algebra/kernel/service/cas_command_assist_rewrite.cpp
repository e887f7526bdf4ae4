// The shape in which the Assistant shows the result of its "apply"
// commands: written forms instead of the engine's canonical ones.

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

// Forms that would read differently if written into a sum without a group: a+(b<c) would look like
// (a+b)<c. The term must not be null.
bool NeedsGroupInSum(const CasNode* term) {
  switch (term->opcode) {
    case kOpEqual:
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpAnd:
    case kOpOr:
    case kOpXor:
    case kOpWith:
    case kOpNotEqual:
      return true;
    default:
      return false;
  }
}

// Detaches operand 1 and 2 of a two-operand node and frees its shell.
void TakeTwo(CasNode* node, CasNode** first, CasNode** second) {
  *first = node->u.links.first;
  *second = node->u.links.cells->operand;
  // Both slots are emptied first, so that freeing the node leaves the two operands to the caller.
  node->u.links.first = nullptr;
  node->u.links.cells->operand = nullptr;
  CasFreeTree(node);
}

}  // namespace

CasNode* CasRewriteForAssistTree(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  // Operands are rewritten before their parent, so each case below sees them in their final shape,
  // and the nodes it builds are not visited again.
  tree->u.links.first = CasRewriteForAssistTree(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasRewriteForAssistTree(cell->operand);

  switch (tree->opcode) {
    case kOpSqrt: {
      CasNode* operand = tree->u.links.first;
      // The operand is detached before the node is freed, then reused as the base: sqrt(x) becomes
      // x^(1/2).
      tree->u.links.first = nullptr;
      tree->count = 0;
      CasFreeTree(tree);
      return CasNewBinaryRaw(kOpPower, operand, CasNewHalf());
    }
    case kOpFraction:
      // Only a denominator found to be negative changes the node: 3/(-4) becomes a division, while
      // 3/4 stays a fraction.
      if (tree->count == 2 && CasCompareWithZero(tree->u.links.cells->operand) == kCasSignNegative) {
        CasNode* numerator = nullptr;
        CasNode* denominator = nullptr;
        TakeTwo(tree, &numerator, &denominator);
        return CasNewBinaryRaw(kOpDivide, numerator, denominator);
      }
      return tree;
    case kOpSubtract:
      // TakeTwo hands over exactly two operands, so any other count is left as it is.
      if (tree->count == 2) {
        CasNode* minuend = nullptr;
        CasNode* subtrahend = nullptr;
        TakeTwo(tree, &minuend, &subtrahend);
        return CasNewBinaryRaw(kOpSum, minuend, CasNewUnaryRaw(kOpNegate, subtrahend));
      }
      return tree;
    case kOpSum:
      // The first operand is stored outside the cell list and needs its own test.
      if (NeedsGroupInSum(tree->u.links.first)) tree->u.links.first = CasNewUnaryRaw(kOpDisplay125, tree->u.links.first);
      for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
        if (NeedsGroupInSum(cell->operand)) cell->operand = CasNewUnaryRaw(kOpDisplay125, cell->operand);
      return tree;
    default:
      return tree;
  }
}
