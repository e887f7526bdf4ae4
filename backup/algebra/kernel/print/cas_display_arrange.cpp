// The output order of the "arrange" command.

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/engine/engine.h"

#include <vector>

namespace {

// Rewrites a tree in two bottom-up passes: Divisions turns inverse factors into quotients, then
// Sort orders the operands of products and sums. Sorting compares temporary copies in which
// negations and quotients read as products and powers, so the tree itself keeps its minus signs
// and divisions. The tree is taken over and its root may be replaced, so callers must go on with
// the returned pointer.
bool Guarded(const CasNode* node) { return (node->flags & kCasFlagKeepShape) != 0 || CasDisplayDone() != 0; }

// Only the integer exponent -1 counts; x^(-2) stays a power.
bool IsInverse(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && node->u.links.cells->operand->opcode == kOpInteger &&
         CasIsNegSmallInt(node->u.links.cells->operand, 1);
}

// Each later factor b^(-1) divides the factor collected before it.
CasNode* DivideByPrevious(CasNode* product) {
  bool any = false;
  // Starts at 1 because the first factor has nothing before it to divide; x^(-1)*y is left as it
  // is.
  for (int i = 1; i < product->count; ++i) any = any || IsInverse(CasOperandAt(product, i));
  if (!any) return product;
  std::vector<CasNode*> factors;
  for (int i = 0; i < product->count; ++i) {
    CasNode* factor = CasOperandAt(product, i);
    if (i == 0 || !IsInverse(factor)) {
      factors.push_back(factor);
      continue;
    }
    // Both operands are picked up before the shell goes; the base lives on in the quotient, the
    // exponent is freed.
    CasNode* base = factor->u.links.first;
    CasNode* exponent = factor->u.links.cells->operand;
    CasFreeNodeShell(factor);
    CasFreeTree(exponent);
    // Replacing the last collected factor lets inverses pile up: a*b^(-1)*c^(-1) becomes (a/b)/c,
    // and 3*x^(-1)*y becomes (3/x)*y.
    factors.back() = CasNewBinary(kOpDivide, factors.back(), base);
  }
  const std::uint8_t flags = product->flags;
  CasFreeNodeShell(product);
  // x*y^(-1) leaves one quotient, which is returned bare, without the product's flags.
  if (factors.size() == 1) return factors[0];
  CasNode* rebuilt = CasNewBinary(kOpProduct, factors[0], factors[1]);
  for (std::size_t i = 2; i < factors.size(); ++i) CasAppendOperand(rebuilt, factors[i]);
  rebuilt->flags = flags;
  return rebuilt;
}

CasNode* Divisions(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = Divisions(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = Divisions(cell->operand);
  // Tested after the recursion, so a guarded product keeps its own factors while products below it
  // may still change.
  if (tree->opcode != kOpProduct || Guarded(tree)) return tree;
  return DivideByPrevious(tree);
}

// A copy of the operand as the orders see it: a negation as a product by
// -1 (its leading number negated when it has one), a/b as a*b^(-1) or
// a*c^(-e) when b is c^e.
CasNode* Normalized(const CasNode* term) {
  if (term->opcode == kOpNegate && term->count == 1) {
    CasNode* inner = CasCopyTree(term->u.links.first);
    if (inner->opcode == kOpProduct && inner->count > 0 && CasIsNumber(inner->u.links.first)) {
      // -(3*x) compares as -3*x, whereas -x gets a new leading factor and compares as -1*x.
      inner->u.links.first = CasNumberNegate(inner->u.links.first);
      return inner;
    }
    return CasNewBinary(kOpProduct, CasNewMinusOne(), inner);
  }
  if (term->opcode == kOpDivide && term->count == 2) {
    CasNode* top = CasCopyTree(term->u.links.first);
    const CasNode* bottom = term->u.links.cells->operand;
    CasNode* inverse = nullptr;
    if (bottom->opcode == kOpPower && bottom->count == 2) {
      CasNode* e = CasCopyTree(bottom->u.links.cells->operand);
      // x/y^2 compares as x*y^(-2), and x/y^n as x*y^(-1*n).
      e = CasIsNumber(e) ? CasNumberNegate(e) : CasNewBinary(kOpProduct, CasNewMinusOne(), e);
      inverse = CasNewBinary(kOpPower, CasCopyTree(bottom->u.links.first), e);
    } else {
      inverse = CasNewBinary(kOpPower, CasCopyTree(bottom), CasNewMinusOne());
    }
    return CasNewBinary(kOpProduct, top, inverse);
  }
  return CasCopyTree(term);
}

// Simpler than Normalized: quotients stay as they are, and -(3*x) becomes -1 times the whole
// product.
CasNode* NegationAsProduct(const CasNode* factor) {
  if (factor->opcode == kOpNegate && factor->count == 1)
    return CasNewBinary(kOpProduct, CasNewMinusOne(), CasCopyTree(factor->u.links.first));
  return CasCopyTree(factor);
}

// Works on copies and frees them, so the factors being sorted stay untouched; 1 means a goes after
// b.
int CompareFactors(const CasNode* a, const CasNode* b) {
  CasNode* x = NegationAsProduct(a);
  CasNode* y = NegationAsProduct(b);
  const int result = CasCompareDisplayFactors(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  return result;
}

bool LeadsWithOne(const CasNode* node) {
  return node->opcode == kOpProduct && node->count > 0 && node->u.links.first->opcode == kOpInteger &&
         CasIsSmallInt(node->u.links.first, 1);
}

// Terms that tie once normalized, such as x/y and x*y^(-1), are told apart by their written form:
// a quotient goes before a non-quotient, then a negation after a non-negation, then a product led
// by 1 after one that is not.
int CompareTerms(const CasNode* a, const CasNode* b) {
  CasNode* x = Normalized(a);
  CasNode* y = Normalized(b);
  int result = CasCompareDisplayTerms(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  if (result == 0) {
    const bool da = a->opcode == kOpDivide, db = b->opcode == kOpDivide;
    const bool na = a->opcode == kOpNegate, nb = b->opcode == kOpNegate;
    const bool oa = LeadsWithOne(a), ob = LeadsWithOne(b);
    if (da != db)
      result = da ? 1 : -1;
    else if (na != nb)
      result = na ? -1 : 1;
    else if (oa != ob)
      result = oa ? -1 : 1;
  }
  // CasCompareDisplayTerms gives -1 for "a goes after b", but Sort asks for 1, hence the sign
  // change; the tie results above are set in the unflipped sense.
  return -result;
}

CasNode* Sort(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  // Operands are sorted first, so the comparisons at this level see them in their final order.
  tree->u.links.first = Sort(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) cell->operand = Sort(cell->operand);
  if (tree->opcode == kOpProduct) CasSortOperandsStable(tree, 1, CompareFactors);
  if (tree->opcode == kOpSum) CasSortOperandsStable(tree, 1, CompareTerms);
  return tree;
}

}  // namespace

CasNode* CasArrangeOrder(CasNode* tree) {
  // The named object lives until the return, so the number order holds through the whole sort.
  const cas::ProductSortModeScope signedNumbers(kCasSortNumbersBySignedValue);
  return Sort(Divisions(tree));
}
