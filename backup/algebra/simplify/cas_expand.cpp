// Products of sums multiplied out with the distributing product. The terms
// that result are simplified with the constructors, so like terms combine
// only as far as the present simplifier combines them.

#include "backup/algebra/simplify/cas_expand.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// Dismantles the node: the node and its cells are freed, and the operands, in their order, now
// belong to the caller.
std::vector<CasNode*> TakeOperands(CasNode* node) {
  std::vector<CasNode*> operands;
  if (node->u.links.first != nullptr) operands.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    operands.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  CasFree(node);
  return operands;
}

// Looks at direct factors only; deeper sums have been dealt with by the time the bottom-up walk
// asks.
bool HasSumFactor(const CasNode* product) {
  if (product->u.links.first != nullptr && product->u.links.first->opcode == kOpSum) return true;
  for (const CasOperandCell* cell = product->u.links.cells; cell != nullptr; cell = cell->next)
    if (cell->operand->opcode == kOpSum) return true;
  return false;
}

// Multiplies the factors from left to right, each step consuming the partial result and the next
// factor. A product without operands gives 1.
CasNode* MultiplyOut(CasNode* product) {
  CasNode* result = nullptr;
  for (CasNode* factor : TakeOperands(product)) result = result == nullptr ? factor : CasMultiplyExpand(result, factor);
  return result == nullptr ? CasNewOne() : result;
}

// Operands are finished before their parent, so in x·(y·(a+b)) the inner product has already been
// multiplied out when the outer one is checked for a sum factor.
CasNode* MultiplyOutBottomUp(CasNode* tree, bool keepSmaller) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return tree;
  cas::RecursionGuard guard;
  auto visit = [&](CasNode** slot) { *slot = MultiplyOutBottomUp(*slot, keepSmaller); };
  visit(&tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) visit(&cell->operand);
  if (tree->opcode != kOpProduct || !HasSumFactor(tree)) return tree;
  if (!keepSmaller) return MultiplyOut(tree);
  // MultiplyOut consumes its argument, so the copy is the only way back to the original. On an
  // equal node count the expanded form is kept.
  CasNode* original = CasCopyTree(tree);
  CasNode* expanded = MultiplyOut(tree);
  if (CasCountNodes(expanded) > CasCountNodes(original)) {
    CasFreeTree(expanded);
    return original;
  }
  CasFreeTree(original);
  return expanded;
}

// Sums to non-negative integer powers below 256 become repeated products.
CasNode* ExpandPowers(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return tree;
  cas::RecursionGuard guard;
  auto visit = [&](CasNode** slot) { *slot = ExpandPowers(*slot); };
  visit(&tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) visit(&cell->operand);
  if (tree->opcode != kOpPower || tree->u.links.first->opcode != kOpSum || tree->u.links.cells == nullptr) return tree;
  const CasNode* exponent = tree->u.links.cells->operand;
  // A one-byte magnitude limits the exponent to 255; negative and longer exponents leave the power
  // as it is.
  if (exponent->opcode != kOpInteger || BigIsNegative(exponent->u.integer) || BigLength(exponent->u.integer) != 1)
    return tree;
  const int times = BigMagnitude(exponent->u.integer)[0];
  // Exponents 0 and 1 are left alone too.
  if (times < 2) return tree;
  CasNode* base = tree->u.links.first;
  // Frees the exponent, its cell and the power node, but not the base, which is still needed
  // below.
  CasFreeTree(tree->u.links.cells->operand);
  CasFree(tree->u.links.cells);
  CasFree(tree);
  CasNode* result = CasCopyTree(base);
  // The last multiplication consumes the base itself and the earlier ones use copies, so nothing
  // is left over. For exponent 3, the result starts as a copy, i = 1 multiplies by another copy
  // and i = 2 by the base.
  for (int i = 1; i < times; ++i) result = CasMultiplyExpand(result, i + 1 == times ? base : CasCopyTree(base));
  return result;
}

}  // namespace

CasNode* CasExpand(CasNode* tree) {
  // Powers go first, so that in x·(a+b)^2 the power has been replaced by its multiplied-out form
  // before the enclosing product is examined.
  return MultiplyOutBottomUp(ExpandPowers(CasEvaluate(tree)), false);
}

// Neither evaluates the tree nor opens powers of sums; only products already present are
// multiplied out.
CasNode* CasMultiplyOutProducts(CasNode* tree, int keepSmaller) {
  return MultiplyOutBottomUp(tree, keepSmaller != 0);
}
