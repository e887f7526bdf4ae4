// Resultants and roots of low-degree factors: placeholders raising a clear
// error until the subresultant sequence is in.

#include "backup/algebra/calculus/integral/cas_integrate_rational_resultant.h"

#include "backup/algebra/kernel/engine/cas_error.h"

CasNode* CasResultant(CasNode* a, CasNode* b, const CasNode*) {
  CasFreeTree(a);
  CasFreeTree(b);
  CasRaiseErrorText("No resultant yet");
}

CasNode* CasResultantOfQuotients(CasNode* a, CasNode* b, const CasNode*) {
  CasFreeTree(a);
  CasFreeTree(b);
  CasRaiseErrorText("No resultant yet");
}

CasNode* CasResultantOfLists(CasNode* p, CasNode* q) {
  CasFreeTree(p);
  CasFreeTree(q);
  CasRaiseErrorText("No resultant yet");
}

CasNode* CasRootsOfFactors(CasNode* p, CasNode* t) {
  CasFreeTree(p);
  CasFreeTree(t);
  CasRaiseErrorText("No resultant yet");
}
