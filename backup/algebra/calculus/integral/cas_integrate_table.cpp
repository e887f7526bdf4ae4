// The integration table.

#include "backup/algebra/calculus/integral/cas_integrate_table.h"

CasNode* CasIntegrateTableSum(CasNode* f, const CasNode*, CasNode** remainder) {
  *remainder = f;
  return CasNewZero();
}

CasNode* CasIntegrateTableTerm(CasNode* term, const CasNode*, CasNode** remainder) {
  *remainder = term;
  return CasNewZero();
}

CasNode* CasIntegrateTableEntry(CasNode* t, const CasNode*, CasNode** remainder) {
  *remainder = t;
  return CasNewZero();
}
