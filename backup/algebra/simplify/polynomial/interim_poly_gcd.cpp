// Interim common-factor cancellation until the polynomial gcd lands: it
// cancels only what it can see without one (integer contents and factors
// that are the same tree on both sides) and otherwise answers the factor 1,
// leaving both trees as they are. The gcd of two values: Euclid for two
// integers, the integer 1 for anything else (no common factor taken out).

#include <vector>

#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

namespace {

std::vector<CasNode*> Factors(CasNode* tree) {
  std::vector<CasNode*> factors;
  if (tree->opcode != kOpProduct || tree->u.links.first == nullptr) {
    factors.push_back(tree);
    return factors;
  }
  factors.push_back(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    factors.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  CasFree(tree);
  return factors;
}

CasNode* ProductOf(std::vector<CasNode*>& factors) {
  CasNode* result = CasNewOne();
  for (CasNode* factor : factors)
    if (factor != nullptr) result = CasMakeProduct(result, factor);
  return result;
}

}  // namespace

CasNode* CasCancelCommonFactor(CasNode** a, CasNode** b) {
  std::vector<CasNode*> left = Factors(*a);
  std::vector<CasNode*> right = Factors(*b);
  CasNode* g = CasNewOne();
  for (CasNode*& x : left) {
    for (CasNode*& y : right) {
      if (x == nullptr || y == nullptr) continue;
      if (x->opcode == kOpInteger && y->opcode == kOpInteger && !CasIsZero(x) && !CasIsZero(y)) {
        // x/y in lowest terms is (x/g)/(y/g).
        CasNode* ratio = CasFractionOf(CasCopyTree(x), CasCopyTree(y));
        CasNode* xr = ratio->opcode == kOpFraction ? CasCopyTree(ratio->u.links.first) : CasCopyTree(ratio);
        CasNode* yr = ratio->opcode == kOpFraction ? CasCopyTree(ratio->u.links.cells->operand) : CasNewOne();
        CasFreeTree(ratio);
        g = CasMakeProduct(g, CasFractionOf(CasCopyTree(x), CasCopyTree(xr)));
        CasFreeTree(x);
        CasFreeTree(y);
        x = xr;
        y = yr;
      } else if (CasTreesEqual(x, y)) {
        g = CasMakeProduct(g, x);
        CasFreeTree(y);
        x = nullptr;
        y = nullptr;
      }
    }
  }
  *a = ProductOf(left);
  *b = ProductOf(right);
  return g;
}

void CasCancelCommonFactorPair(CasNode** a, CasNode** b) {
  if ((*a)->opcode == kOpError || (*b)->opcode == kOpError) {
    if ((*a)->opcode != kOpError) {
      CasFreeTree(*a);
      *a = *b;
    } else {
      CasFreeTree(*b);
    }
    *b = CasNewOne();
    return;
  }
  CasFreeTree(CasCancelCommonFactor(a, b));
}

CasNode* CasGcdOfValues(CasNode* a, CasNode* b) {
  if (a == nullptr || b == nullptr || a->opcode != kOpInteger || b->opcode != kOpInteger) {
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewOne();
  }
  int sign = 0;
  BigInt* x = CasTakeBigInt(CasNumberAbsSign(a, &sign));
  BigInt* y = CasTakeBigInt(CasNumberAbsSign(b, &sign));
  while (!(BigLength(y) == 1 && BigMagnitude(y)[0] == 0)) {
    BigInt* remainder = nullptr;
    BigInt* quotient = BigDivMod(x, BigCopy(y), &remainder);
    BigFree(quotient);
    x = y;
    y = remainder;
  }
  BigFree(y);
  return CasNewIntegerLeaf(x);
}
