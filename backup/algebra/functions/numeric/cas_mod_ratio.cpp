/*
 * Divides one operand by the other, brings the quotient to normal form and decides from its shape
 * alone. A real-number quotient gives the modulus directly; a quotient that is a whole polynomial
 * marks a term as a multiple of the modulus. Both entry points copy their operands and free the
 * quotient when it is not used further.
 */
#include "backup/algebra/functions/numeric/cas_mod_ratio.h"

#include "backup/algebra/functions/numeric/cas_mod.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

CasNode* Ratio(const CasNode* x, const CasNode* y) {
  return CasNormalForm(CasMakeQuotient(CasCopyTree(x), CasCopyTree(y)));
}

// An integer, a name, or sums, products and positive whole powers of them.
bool WholePolynomial(const CasNode* t) {
  // Fractions land in the default case, so the quotient 1/2 of x by 2x is refused.
  switch (t->opcode) {
    case kOpInteger:
    case kOpName:
      return true;
    case kOpSum:
    case kOpProduct:
      for (const CasNode* operand : cas::OperandsOf(t))
        if (!WholePolynomial(operand)) return false;
      return true;
    case kOpPower:
      return t->count == 2 && WholePolynomial(t->u.links.first) && CasSecondOperand(t)->opcode == kOpInteger &&
             CasCompareWithZero(CasSecondOperand(t)) == kCasSignPositive;
    default:
      return false;
  }
}

}  // namespace

CasNode* CasModByConstantRatio(const CasNode* x, const CasNode* y) {
  CasNode* c = Ratio(x, y);
  if (CasIsRealNumber(c) == 0) {
    CasFreeTree(c);
    return nullptr;
  }
  // x is c·y, so x less its whole multiples of y is frac(c)·y.
  CasNode* part = CasModValue(c, CasNewOne());
  return CasNormalForm(CasMakeProduct(part, CasCopyTree(y)));
}

bool CasIsWholeMultiple(const CasNode* term, const CasNode* y) {
  CasNode* q = Ratio(term, y);
  const bool whole = WholePolynomial(q);
  CasFreeTree(q);
  return whole;
}
