/*
 * Removes exponential factors from the top level of a product, so that the remaining factors alone
 * decide where it is zero.
 */
#include "backup/algebra/calculus/solve/cas_never_zero_factors.h"

#include <vector>

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

bool CasIsNeverZeroFactor(const CasNode* factor, const CasNode* x) {
  if (!CasTreeContains(x, factor)) return false;
  if (factor->opcode == kOpExp && factor->count == 1) return true;
  // With x absent from the base, it must be in the exponent: 2^x qualifies, x^2 and x^x do not.
  return factor->opcode == kOpPower && factor->count == 2 && !CasTreeContains(x, factor->u.links.first) &&
         CasIsPositiveConstant(factor->u.links.first) != 0;
}

CasNode* CasDropNeverZeroFactors(CasNode* d, const CasNode* x) {
  if (d->opcode != kOpProduct) return d;
  std::vector<const CasNode*> rest;
  bool dropped = false;
  bool variableLeft = false;
  for (const CasNode* f : cas::OperandsOf(d)) {
    if (CasIsNeverZeroFactor(f, x)) {
      dropped = true;
      continue;
    }
    variableLeft = variableLeft || CasTreeContains(x, f);
    rest.push_back(f);
  }
  // For 3·2^x only the 3 would remain, so d is returned unchanged.
  if (!dropped || !variableLeft) return d;
  CasNode* product = CasCopyTree(rest.front());
  for (std::size_t i = 1; i < rest.size(); ++i) product = CasMakeProduct(product, CasCopyTree(rest[i]));
  // The entries of rest point into d, so it is freed only after they are copied.
  CasFreeTree(d);
  return product;
}
