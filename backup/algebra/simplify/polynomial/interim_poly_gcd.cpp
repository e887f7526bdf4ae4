// Interim body until the polynomial gcd lands: the gcd of two integers by
// Euclid's algorithm; for anything else the integer 1, so callers take no
// common factor out.

#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"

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
