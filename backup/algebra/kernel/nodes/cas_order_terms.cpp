// The term order of sums and products, its display variant, the numeric
// tie-break by the product sort mode, and the operand sort.

#include <algorithm>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

// Ranks the terms of sums and products, mostly by their factors with leading coefficients set
// aside, and powers by base and then exponent. Terms and operand lists are compared by mutual
// recursion, and where no term rule applies the structural tree order decides. Coefficients serve
// as a tie-break, and the product sort mode held in the engine tells whether they count and
// whether by value or by magnitude. The sort takes a comparison as a parameter and rearranges a
// node's operands in place.
bool TermsIsNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpComplex || x->opcode == kOpReal;
}
bool TermsIsRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal;
}
bool IsProduct(const CasNode* x) { return x->opcode == kOpProduct; }
bool TermsIsPower(const CasNode* x) { return x->opcode == kOpPower; }
bool StartsWithNumber(const CasNode* x) {
  return IsProduct(x) && x->u.links.first != nullptr && TermsIsNumber(x->u.links.first);
}

int FromTriState(int result) { return result == 1 ? 1 : result == 2 ? -1 : 0; }

bool HoldsName(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (tree->opcode == kOpName || tree->opcode == kOpQualifiedName) return true;
  if (CasIsLeaf(tree)) return false;
  cas::RecursionGuard guard;
  if (HoldsName(tree->u.links.first)) return true;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (HoldsName(cell->operand)) return true;
  return false;
}

// Base and exponent of a power, checked.
const CasNode* Base(const CasNode* power) {
  if (power->count != 2 || power->u.links.first == nullptr || power->u.links.cells == nullptr ||
      power->u.links.cells->next != nullptr)
    CasRaiseError(kCasErrInternal);
  return power->u.links.first;
}
const CasNode* Exponent(const CasNode* power) {
  Base(power);
  return power->u.links.cells->operand;
}

// An integer, fraction or real exponent that is negative or in [0, 1).
bool IsSmallNumericExponent(const CasNode* exponent) {
  // A symbolic or complex exponent does not count as small; of the real ones 1/2 and -3 do, 1 and
  // 2 do not.
  if (!TermsIsRealNumber(exponent)) return false;
  if (CasNumberIsNegative(exponent)) return true;
  CasNode* one = CasNewOne();
  const int below = CasNumberCompare(exponent, one) == 2;
  CasFreeTree(one);
  return below;
}

int CompareTerms(const CasNode* a, const CasNode* b, bool output);

int CompareTermLists(const CasOperandCell* a, const CasOperandCell* b, bool output) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    const int order = CompareTerms(a->operand, b->operand, output);
    if (order != 0) return order;
  }
  if (a == nullptr && b == nullptr) return 0;
  return a == nullptr ? -1 : 1;
}

int CompareTerms(const CasNode* a, const CasNode* b, bool output) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  cas::RecursionGuard guard;

  const bool aNumber = TermsIsNumber(a);
  const bool bNumber = TermsIsNumber(b);
  if (aNumber && bNumber) return CasCompareNumbersIfSorting(a, b);
  // In the output order a number ranks below terms that hold a name but above those that do not: 3
  // goes below x and above √2.
  if (aNumber) return output ? (HoldsName(b) ? -1 : 1) : -1;
  if (bNumber) return output ? (HoldsName(a) ? 1 : -1) : 1;

  if (a->opcode == kOpInfinity || a->opcode == kOpError) return -1;
  if (b->opcode == kOpInfinity || b->opcode == kOpError) return 1;

  const bool sorting = CasGetProductSortMode() != kCasSortNumbersEqual;
  if (StartsWithNumber(a)) {
    const CasNode* coefficient = a->u.links.first;
    if (StartsWithNumber(b)) {
      const int order = CompareTermLists(a->u.links.cells, b->u.links.cells, output);
      // With sorting on, the larger coefficient ranks lower, so 3·x is below 2·x; with it off the
      // two tie.
      if (order == 0 && sorting) return CasCompareNumericValues(coefficient, b->u.links.first);
      return order;
    }
    // b's factors as a list: its operands, or b alone.
    const CasOperandCell bFactors = IsProduct(b) ? CasOperandCell{b->u.links.first, b->u.links.cells}
                                                 : CasOperandCell{const_cast<CasNode*>(b), nullptr};
    const int order = CompareTermLists(a->u.links.cells, &bFactors, output);
    // A lone b counts as having the coefficient 1: 2·x against x compares 2 with 1 and gives -1.
    if (order == 0 && !IsProduct(b) && sorting) {
      CasNode* one = CasNewOne();
      const int byValue = CasCompareNumericValues(coefficient, one);
      CasFreeTree(one);
      return byValue;
    }
    return order;
  }
  if (IsProduct(a) && !IsProduct(b)) {
    const int order = CompareTerms(a->u.links.first, b, output);
    if (order != 0) return order;
  }
  // The mirrored case is solved by swapping the terms. The swapped call enters the coefficient
  // branch above, so the swap cannot repeat for the same pair.
  if (StartsWithNumber(b)) return -CompareTerms(b, a, output);
  if (IsProduct(b) && !IsProduct(a)) {
    const int order = CompareTerms(a, b->u.links.first, output);
    if (order != 0) return order;
  }
  const bool aPower = TermsIsPower(a);
  const bool bPower = TermsIsPower(b);
  if (aPower && !bPower) {
    const int order = CasCompareTrees(Base(a), b);
    if (order != 0) return order;
    // A term that is no power acts as one with exponent 1: x^(1/2) ranks below x, while x^2 and
    // x^n rank above it.
    return IsSmallNumericExponent(Exponent(a)) ? -1 : 1;
  }
  if (bPower && !aPower) {
    const int order = CasCompareTrees(a, Base(b));
    if (order != 0) return order;
    return IsSmallNumericExponent(Exponent(b)) ? 1 : -1;
  }
  if (aPower && bPower) {
    const int order = CasCompareTrees(Base(a), Base(b));
    if (order != 0) return order;
    const CasNode* x = Exponent(a);
    const CasNode* y = Exponent(b);
    // Real exponents go by value, because the tree order ranks an integer below a fraction and
    // would put 2 below 1/2.
    if (TermsIsRealNumber(x) && TermsIsRealNumber(y)) return FromTriState(CasNumberCompare(x, y));
    return CasCompareTrees(x, y);
  }
  return CasCompareTrees(a, b);
}

// Both values as finished numbers: already final ones are read as they are,
// others are evaluated on copies (under a guard, so an error gives 0).
int CompareValues(const CasNode* a, const CasNode* b) {
  // Two complex numbers are ordered by their first operand alone, so two that share it tie.
  // Against another kind of number the complex one ranks lower.
  if (a->opcode == kOpComplex && b->opcode == kOpComplex) {
    if (a->u.links.first == nullptr || b->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
    return CasCompareNumericValues(a->u.links.first, b->u.links.first);
  }
  if (a->opcode == kOpComplex) return -1;
  if (b->opcode == kOpComplex) return 1;

  const bool byMagnitude = CasGetProductSortMode() == kCasSortNumbersByMagnitude;
  int result = 0;
  const CasErrorCode code = cas::RunGuarded([&] {
    // Both must be final to be read directly. Otherwise copies of both are evaluated, which leaves
    // the compared trees unchanged.
    const bool finished = (a->flags & kCasFlagFinal) != 0 && (b->flags & kCasFlagFinal) != 0;
    CasNode* x = finished ? nullptr : CasEvaluate(CasCopyTree(a));
    CasNode* y = finished ? nullptr : CasEvaluate(CasCopyTree(b));
    const CasNode* left = finished ? a : x;
    const CasNode* right = finished ? b : y;
    if (left->opcode != kOpError && right->opcode != kOpError) {
      // By value, 3 against -5 gives -1; by magnitude it gives 1, because 5 exceeds 3.
      const int order = byMagnitude ? CasNumberCompareAbs(left, right) : CasNumberCompare(left, right);
      // The larger value is placed first.
      result = order == 1 ? -1 : order == 2 ? 1 : 0;
    }
    CasFreeTree(x);
    CasFreeTree(y);
  });
  // Other errors become a tie, but a break is raised again so that it reaches the enclosing guard
  // instead of being lost as an equal result.
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? result : 0;
}

}  // namespace

int CasGetProductSortMode() { return cas::TheEngine().productSortMode; }
// The mode belongs to the engine, not to one call, so it must stay fixed while a sort runs or the
// comparisons could contradict each other.
void CasSetProductSortMode(int mode) { cas::TheEngine().productSortMode = mode; }

int CasCompareTerms(const CasNode* a, const CasNode* b) { return CompareTerms(a, b, false); }
int CasCompareTermsForOutput(const CasNode* a, const CasNode* b) { return CompareTerms(a, b, true); }

int CasCompareTermLists(const CasOperandCell* a, const CasOperandCell* b, int output) {
  return CompareTermLists(a, b, output != 0);
}

int CasCompareNumericValues(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) CasRaiseError(kCasErrInternal);
  return CompareValues(a, b);
}

int CasCompareNumbersIfSorting(const CasNode* a, const CasNode* b) {
  if (CasGetProductSortMode() == kCasSortNumbersEqual) return 0;
  return CasCompareNumericValues(a, b);
}

CasNode* CasSortOperands(CasNode* node, int after, CasTreeOrder compare) {
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr || node->u.links.cells == nullptr)
    return node;
  if (compare == nullptr) CasRaiseError(kCasErrInternal);
  // Insertion at the first element for which compare(new, element) is not
  // "after" places each operand before the earlier ones it equals. A stable
  // merge sort of the reversed input gives the same order in O(n log n).
  std::vector<CasNode*> operands;
  operands.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    operands.push_back(cell->operand);
  std::reverse(operands.begin(), operands.end());
  // Operand x goes before y when compare(y, x) gives after, so 1 sorts upwards and -1 downwards.
  // Passing 0 would let tied operands each precede the other, which stable_sort does not allow.
  // For after = 1 and operands p, q, r, where p and r tie and q is lowest, the reversed list r, q,
  // p becomes q, r, p.
  std::stable_sort(operands.begin(), operands.end(),
                   [&](const CasNode* x, const CasNode* y) { return compare(y, x) == after; });
  node->u.links.first = operands[0];
  std::size_t i = 1;
  // The existing cells are refilled in place. The chain has not changed since the vector was built
  // from it, so the entries match the cells exactly.
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) cell->operand = operands[i++];
  return node;
}
