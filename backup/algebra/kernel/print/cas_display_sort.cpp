// The display sort: factors of products and terms of sums in the order
// results are shown in, numbers by signed value.

#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

// Puts the factors of products and the terms of sums into display order, turning differences into
// sums on the way. The walk sorts operands before the node that holds them, and one shared stable
// sort serves both orders, each with its own comparison and its own direction. Only operand
// pointers move between slots, so the root returned is the node passed in. A node flagged to keep
// its shape, or any node while CasDisplayDone is nonzero, is left alone with everything below it.
bool SortIsNumber(const CasNode* node) { return CasIsNumber(node) != 0; }
bool IsInfinityOrError(const CasNode* node) { return node->opcode == kOpInfinity || node->opcode == kOpError; }
bool IsRealNumber(const CasNode* node) {
  return node->opcode == kOpInteger || node->opcode == kOpReal || node->opcode == kOpFraction;
}

CasNode* Base(const CasNode* power) { return power->u.links.first; }
CasNode* Exponent(const CasNode* power) { return power->u.links.cells->operand; }
bool IsPower(const CasNode* node) { return node->opcode == kOpPower && node->count == 2; }

// Compares an exponent with a temporary 1, freed before returning. Numbers are negated here just
// as they are when two numeric factors are compared.
int CompareExponentWithOne(const CasNode* exponent) {
  CasNode* one = CasNewOne();
  const int result = SortIsNumber(exponent) ? -CasCompareNumbersIfSorting(exponent, one) : CasCompareTrees(exponent, one);
  CasFreeTree(one);
  return result;
}

}  // namespace

int CasCompareDisplayFactors(const CasNode* a, const CasNode* b) {
  cas::RecursionGuard guard;
  if (CasTreesEqual(a, b)) return 0;
  const bool na = SortIsNumber(a), nb = SortIsNumber(b);
  if (na && nb) return -CasCompareNumbersIfSorting(a, b);
  // Numbers come before everything else, then infinities and errors: comparing x with 3 gives 1,
  // so x*3 is sorted to 3*x.
  if (na != nb) return na ? -1 : 1;
  const bool ia = IsInfinityOrError(a), ib = IsInfinityOrError(b);
  if (ia != ib) return ia ? -1 : 1;
  if (ia && ib) return CasCompareTrees(a, b);
  const bool pa = IsPower(a), pb = IsPower(b);
  // A bare factor counts as a power with exponent 1, so x^2 and x tie on their bases and are
  // settled by 2 against 1.
  if (pa && !pb) {
    const int bases = CasCompareDisplayFactors(Base(a), b);
    return bases != 0 ? bases : CompareExponentWithOne(Exponent(a));
  }
  if (pb && !pa) {
    const int bases = CasCompareDisplayFactors(a, Base(b));
    // The power is on the other side here, so the sign is turned to keep the comparison
    // antisymmetric.
    return bases != 0 ? bases : -CompareExponentWithOne(Exponent(b));
  }
  if (a->opcode == kOpName && b->opcode == kOpName) {
    const bool xa = CasIsAxisName(a->u.name) != 0, xb = CasIsAxisName(b->u.name) != 0;
    // Axis names go after other names.
    if (xa != xb) return xa ? 1 : -1;
    return -CasCompareNames(a->u.name, b->u.name);
  }
  if (pa && pb) {
    if (const int bases = CasCompareDisplayFactors(Base(a), Base(b)); bases != 0) return bases;
    if (IsRealNumber(Exponent(a)) && IsRealNumber(Exponent(b)))
      return -CasCompareNumericValues(Exponent(a), Exponent(b));
    return CasCompareTrees(Exponent(a), Exponent(b));
  }
  return CasCompareTrees(a, b);
}

int CasCompareDisplayTerms(const CasNode* a, const CasNode* b) {
  const bool ha = a->opcode == kOpHeavy, hb = b->opcode == kOpHeavy;
  // Sums are sorted with after set to -1, which reverses this result: a kOpHeavy term ends up
  // ahead of the others.
  if (ha != hb) return ha ? 1 : -1;
  return CasCompareTermsForOutput(a, b);
}

// An insertion sort on a copy of the operand pointers; the node is not changed until the last loop
// writes them back. The cells stay where they are.
void CasSortOperandsStable(CasNode* node, int after, int (*compare)(const CasNode*, const CasNode*)) {
  if (CasIsLeaf(node) || node->count < 2) return;
  std::vector<CasNode**> slots;
  slots.push_back(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  std::vector<CasNode*> operands;
  for (CasNode** slot : slots) operands.push_back(*slot);
  for (std::size_t i = 1; i < operands.size(); ++i) {
    // Neighbours swap only when the comparison equals after exactly, so ties keep their order, and
    // a comparison must return -1, 0 or 1 to work here.
    for (std::size_t j = i; j > 0 && compare(operands[j - 1], operands[j]) == after; --j)
      std::swap(operands[j - 1], operands[j]);
  }
  for (std::size_t i = 0; i < slots.size(); ++i) *slots[i] = operands[i];
}

namespace {

CasNode* Negated(CasNode* term);

// -1 times each term of a sum, or the term times -1.
CasNode* Negated(CasNode* term) {
  if (term->opcode == kOpSum) {
    term->u.links.first = Negated(term->u.links.first);
    for (CasOperandCell* cell = term->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = Negated(cell->operand);
    return term;
  }
  // The term is wrapped, not folded: 3 becomes the product -1*3.
  return CasNewBinary(kOpProduct, CasNewMinusOne(), term);
}

bool SortGuarded(const CasNode* node) { return (node->flags & kCasFlagKeepShape) != 0 || CasDisplayDone() != 0; }

CasNode* DisplaySort(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  if (SortGuarded(tree)) return tree;
  cas::RecursionGuard guard;
  // A node without operands has no first operand to visit.
  if (tree->count > 0) {
    tree->u.links.first = DisplaySort(tree->u.links.first);
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) cell->operand = DisplaySort(cell->operand);
  }
  switch (tree->opcode) {
    case kOpProduct:
      CasSortOperandsStable(tree, 1, CasCompareDisplayFactors);
      return tree;
    case kOpSum:
      CasSortOperandsStable(tree, -1, CasCompareDisplayTerms);
      return tree;
    case kOpSubtract:
      if (tree->count < 2) return tree;
      // The node is reused as a sum: the first operand keeps its sign and each later one is
      // negated, so x-(y+2) becomes x plus the nested sum (-1*y)+(-1*2).
      tree->opcode = kOpSum;
      for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
        cell->operand = Negated(cell->operand);
      CasSortOperandsStable(tree, -1, CasCompareDisplayTerms);
      return tree;
    default:
      return tree;
  }
}

}  // namespace

CasNode* CasDisplaySort(CasNode* tree) {
  // Must stay in scope for the whole walk, since the number comparisons run at every depth.
  const cas::ProductSortModeScope signedNumbers(kCasSortNumbersBySignedValue);
  return DisplaySort(tree);
}
