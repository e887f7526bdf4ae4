// The rational-function rule: so far it hands its whole input back.

#include "backup/algebra/calculus/integral/cas_integrate_rational.h"

#include "backup/algebra/simplify/canonical/cas_product.h"

CasNode* CasIntegrateRational(CasNode* f, CasNode* x, CasNode** remainder) {
  CasFreeTree(x);
  *remainder = f != nullptr ? f : CasNewZero();
  return CasNewZero();
}

CasNode* CasIntegratePolynomial(CasNode* f, const CasNode*, CasNode** remainder) {
  *remainder = f;
  return CasNewZero();
}

CasNode* CasIntegrateLogParts(CasNode* f, const CasNode*, CasNode** remainder) {
  *remainder = f;
  return CasNewZero();
}

CasNode* CasIntegrateLogPart(CasNode* f, const CasNode*, CasNode** remainder) {
  *remainder = f;
  return CasNewZero();
}

CasNode* CasIntegrateOverQuadratic(CasNode* numerator, CasNode* c, const CasNode*, const CasNode*) {
  CasFreeTree(numerator);
  CasFreeTree(c);
  return CasNewZero();
}

CasNode* CasIntegrateOverBiquadratic(CasNode* numerator, const CasNode*, CasNode* c, const CasNode* denominator,
                                     const CasNode*, CasNode** remainder) {
  *remainder = CasMakeQuotient(numerator, CasMakeProduct(c, CasCopyTree(denominator)));
  return CasNewZero();
}
