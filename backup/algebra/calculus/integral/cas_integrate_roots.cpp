// The square-root rule: so far it hands its whole input back.

#include "backup/algebra/calculus/integral/cas_integrate_roots.h"

CasNode* CasIntegrateWithRoots(CasNode* f, const CasNode*, CasNode** r1, CasNode** r2) {
  *r1 = f != nullptr ? f : CasNewZero();
  *r2 = CasNewZero();
  return CasNewZero();
}

CasNode* CasIntegrateOverRoot(CasNode* f, CasNode* q, const CasNode*, CasNode** r1, CasNode** r2) {
  CasFreeTree(q);
  *r1 = f;
  *r2 = CasNewZero();
  return CasNewZero();
}

CasNode* CasIntegrateRationalOverRoot(CasNode* term, const CasNode*, const CasNode*, int, CasNode** r2) {
  *r2 = term;
  return CasNewZero();
}

CasNode* CasIntegratePolyOverRoot(CasNode* p, const CasNode*, const CasNode*, int) {
  CasFreeTree(p);
  return CasNewZero();
}

int CasHalfPowerOf(const CasNode*, const CasNode*) { return 0; }

CasNode* CasRationalizeDenominator(CasNode* t, const CasNode*) { return t; }
