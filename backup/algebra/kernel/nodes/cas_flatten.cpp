/*
 * Rebuilds operand lists so that sums sit directly in sums and products in products, multiplies
 * out terms that still hold a sum, and answers questions about a tree's shape. The splicing
 * functions move a node's operands into a vector, which frees the old cells, and then link them
 * back through new pool cells while the node record stays in place. The expanding functions hand
 * terms to the expander and simplifier and carry on with what comes back. The shape tests only
 * read the tree.
 */
#include "backup/algebra/kernel/nodes/cas_flatten.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// Operand 1 sits in the node itself, so the second operand is the one held by the first cell. Must
// not be asked of a leaf, whose union holds a payload instead of links.
CasNode* SecondOf(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

// Moves the operands out, freeing the cells but not the operands. The node's count is left stale,
// so the node must next go to SetOperands or be freed.
std::vector<CasNode*> TakeOperands(CasNode* node) {
  std::vector<CasNode*> operands;
  operands.reserve(node->count);  // a hint only: the cells decide
  if (node->u.links.first != nullptr) operands.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    // The link is read before CasFree, since the cell is gone afterwards.
    CasOperandCell* next = cell->next;
    operands.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  return operands;
}

// Writes the links without freeing what was there, and leaves cells alone for zero or one operand.
// The node must therefore arrive with null cells, as it does from TakeOperands or CasNewNode.
void SetOperands(CasNode* node, const std::vector<CasNode*>& operands) {
  node->u.links.first = operands.empty() ? nullptr : operands[0];
  CasOperandCell** tail = &node->u.links.cells;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = operands[i];
    cell->next = nullptr;
    *tail = cell;
    // Keeping the address of the last null link appends in order without walking the list again.
    tail = &cell->next;
  }
  node->count = static_cast<std::uint16_t>(operands.size());
}

bool Expandable(const CasNode* term);

// Counts the node itself as well as everything below it. Leaves are turned away first because
// their union holds no links.
bool ContainsSum(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return false;
  if (tree->opcode == kOpSum) return true;
  cas::RecursionGuard guard;
  if (ContainsSum(tree->u.links.first)) return true;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (ContainsSum(cell->operand)) return true;
  return false;
}

// Tells whether multiplying out could change the term: 2*(x+1) and x^(a+b) qualify, 2*x does not.
bool Expandable(const CasNode* term) {
  return (term->opcode == kOpProduct || term->opcode == kOpPower) && ContainsSum(term);
}

// Counts the links themselves instead of relying on the count field; a leaf gives 0.
int OperandCount(const CasNode* node) {
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return 0;
  int count = 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) ++count;
  return count;
}

}  // namespace

// Whether flattening would give the node back as it is: it has operands, its
// count agrees with them and none is an inner node of its own opcode. Most
// sums and products are flat already, and rebuilding their cells would only
// churn the pool.
namespace {
bool NothingToSplice(const CasNode* node) {
  const CasNode* first = node->u.links.first;
  // A node without operands goes to the rebuild too, because the check for an empty result is made
  // there.
  if (first == nullptr || (first->opcode == node->opcode && !CasIsLeaf(first))) return false;
  unsigned count = 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next, ++count) {
    const CasNode* operand = cell->operand;
    if (operand->opcode == node->opcode && !CasIsLeaf(operand)) return false;
  }
  // A count that disagrees with the links also forces the rebuild, since SetOperands then writes
  // the right one.
  return count == node->count;
}
}  // namespace

// Splices one level only: for the sum [a+(b+c), d] the result is [a, b+c, d], with b+c still
// nested.
CasNode* CasFlattenNested(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) CasRaiseError(kCasErrInternal);
  const std::uint16_t oldCount = node->count;
  if (NothingToSplice(node)) return node;
  std::vector<CasNode*> spliced;
  spliced.reserve(oldCount);
  for (CasNode* operand : TakeOperands(node)) {
    if (operand->opcode != node->opcode || CasIsLeaf(operand)) {
      spliced.push_back(operand);
      continue;
    }
    for (CasNode* inner : TakeOperands(operand)) spliced.push_back(inner);
    // Only the emptied record is freed; its operands now belong to the outer node, so freeing the
    // tree would be wrong.
    CasFree(operand);
  }
  if (spliced.empty() && oldCount != 1) CasRaiseError(kCasErrInternal);
  SetOperands(node, spliced);
  return node;
}

CasNode* CasFlattenSums(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSum) return node;
  return CasFlattenNested(node);
}

// For x*(-a-b) the sum becomes a+b and the result is -1*x*(a+b); two such factors cancel and add
// no -1. Only direct factors are turned, so a sum inside a nested product is spliced in as it
// stands.
CasNode* CasFlattenProducts(CasNode* node) {
  if (node == nullptr || node->opcode != kOpProduct) return node;
  bool negative = false;
  auto turn = [&](CasNode** slot) {
    if ((*slot)->opcode == kOpSum && CasLooksNegative(*slot)) {
      *slot = CasMultiplyExpand(CasNewMinusOne(), *slot);
      negative = !negative;
    }
  };
  if (node->u.links.first != nullptr) turn(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) turn(&cell->operand);
  CasFlattenNested(node);
  if (negative) {
    std::vector<CasNode*> operands = TakeOperands(node);
    operands.insert(operands.begin(), CasNewMinusOne());
    SetOperands(node, operands);
  }
  return node;
}

// The limits are exclusive: with two base operands exponent 14 passes and 15 does not. Exponent 0
// passes. The base is judged by its number of operands, not by its opcode.
int CasIsSmallSumPower(const CasNode* power) {
  if (power == nullptr || power->opcode != kOpPower) CasRaiseError(kCasErrInternal);
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = SecondOf(power);
  if (base == nullptr || exponent == nullptr || exponent->opcode != kOpInteger) return 0;
  if (BigIsNegative(exponent->u.integer)) return 0;
  int limit = 0;
  switch (OperandCount(base)) {
    case 2:
      limit = 15;
      break;
    case 3:
      limit = 5;
      break;
    case 4:
    case 5:
      limit = 3;
      break;
    default:
      return 0;
  }
  return CasCompareIntegerWithByte(exponent, static_cast<std::uint8_t>(limit)) < 0 ? 1 : 0;
}

int CasHasSmallSumPower(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return 0;
  if (tree->opcode == kOpPower && CasIsSmallSumPower(tree)) return 1;
  cas::RecursionGuard guard;
  if (CasHasSmallSumPower(tree->u.links.first)) return 1;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasHasSmallSumPower(cell->operand)) return 1;
  return 0;
}

CasNode* CasExpandInsideSums(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpList: {
      std::vector<CasNode*> elements = TakeOperands(tree);
      for (CasNode*& element : elements) element = CasExpandInsideSums(element);
      CasNode* list = CasNewNode(kOpList, 0);
      SetOperands(list, elements);
      CasFree(tree);
      return list;
    }
    case kOpEqual: {
      // Both sides are fetched before the cell is freed, because the cell holds the only link to
      // the right one.
      CasNode* left = tree->u.links.first;
      CasNode* right = SecondOf(tree);
      if (left == nullptr || right == nullptr) CasRaiseError(kCasErrInternal);
      CasFree(tree->u.links.cells);
      CasFree(tree);
      return CasNewBinaryRaw(kOpEqual, CasExpandInsideSums(left), CasExpandInsideSums(right));
    }
    case kOpSum:
      break;
    default:
      return tree;
  }
  bool changed = false;
  auto expand = [&](CasNode** slot) {
    if (!Expandable(*slot)) return;
    *slot = CasHasSmallSumPower(*slot) ? CasExpand(*slot) : CasMultiplyOutProducts(*slot, 0);
    changed = true;
  };
  if (tree->u.links.first != nullptr) expand(&tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) expand(&cell->operand);
  // Without a change the very same tree comes back, so the simplifier runs only when a term was
  // replaced.
  return changed ? CasSimplifySum(tree) : tree;
}

int CasIsExpanded(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (CasIsLeaf(tree)) return 1;
  // Judges a factor by its own opcode and, for powers, the base's. x^2 passes; x^-1 and (x*y)^2
  // fail. A function's arguments are not looked into, so sin(2*(x+1)) passes.
  auto factorOk = [](const CasNode* factor) {
    if (factor->opcode == kOpSum || factor->opcode == kOpFraction) return false;
    if (factor->opcode == kOpPower) {
      const CasNode* base = factor->u.links.first;
      const CasNode* exponent = SecondOf(factor);
      if (exponent != nullptr && exponent->opcode == kOpInteger &&
          (BigIsNegative(exponent->u.integer) ||
           (base != nullptr && (base->opcode == kOpSum || base->opcode == kOpProduct))))
        return false;
    }
    return true;
  };
  auto termOk = [&](const CasNode* term) {
    if (term->opcode != kOpProduct) return factorOk(term);
    if (term->u.links.first != nullptr && !factorOk(term->u.links.first)) return false;
    for (const CasOperandCell* cell = term->u.links.cells; cell != nullptr; cell = cell->next)
      if (!factorOk(cell->operand)) return false;
    return true;
  };
  // A sum directly inside a sum fails, because termOk hands it to factorOk.
  if (tree->opcode != kOpSum) return termOk(tree) ? 1 : 0;
  if (tree->u.links.first != nullptr && !termOk(tree->u.links.first)) return 0;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!termOk(cell->operand)) return 0;
  return 1;
}
