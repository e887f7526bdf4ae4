// The two-tree constructors: a raw node handed to its simplifier.

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/cas_simplify.h"

// Both operands are taken over by the new raw node, and the simplifier's result stands in for it.
CasNode* CasMakeSum(CasNode* a, CasNode* b) { return CasSimplifySum(CasNewBinaryRaw(kOpSum, a, b)); }

CasNode* CasMakeProduct(CasNode* a, CasNode* b) { return CasSimplifyProduct(CasNewBinaryRaw(kOpProduct, a, b)); }

CasNode* CasMakePower(CasNode* base, CasNode* exponent) {
  return CasSimplifyPower(CasNewBinaryRaw(kOpPower, base, exponent));
}

// Division becomes a product with b^-1, so 6 / 3 is simplified as 6 * 3^-1, power first.
CasNode* CasMakeQuotient(CasNode* a, CasNode* b) { return CasMakeProduct(a, CasMakePower(b, CasNewMinusOne())); }

CasNode* CasMakeDifference(CasNode* a, CasNode* b) {
  return CasMakeSum(a, CasMakeProduct(CasNewMinusOne(), b));
}
