// Integration by parts.

#include "backup/algebra/calculus/integral/cas_integrate_parts.h"

namespace {

CasNode* Decline(CasNode* p, CasNode* k, CasNode** remainder) {
  CasFreeTree(k);
  *remainder = p;
  return CasNewZero();
}

}  // namespace

CasNode* CasIntegrateLinearTimes(const CasNode*, const CasNode*, CasNode**) { return nullptr; }

CasNode* CasIntegratePolyTimesExp(CasNode* p, CasNode* k, const CasNode*, CasNode** remainder) {
  return Decline(p, k, remainder);
}
CasNode* CasIntegratePolyTimesLog(CasNode* p, CasNode* g, const CasNode*, CasNode** remainder) {
  return Decline(p, g, remainder);
}
CasNode* CasIntegratePolyTimesSinCos(CasNode* p, CasNode* k, const CasNode*, CasNode** remainder) {
  return Decline(p, k, remainder);
}
CasNode* CasIntegratePolyTimesHyperbolic(CasNode* p, CasNode* k, const CasNode*, CasNode** remainder) {
  return Decline(p, k, remainder);
}
CasNode* CasIntegratePolyTimesArc(CasNode* p, CasNode* g, const CasNode*, CasNode** remainder) {
  return Decline(p, g, remainder);
}
CasNode* CasIntegratePolyInLn(CasNode* f, const CasNode*, const CasNode*, int, CasNode** remainder) {
  *remainder = f;
  return CasNewZero();
}
CasNode* CasIntegrateDiffForm(CasNode* f, CasNode* D, const CasNode*, CasNode** remainder) {
  return Decline(f, D, remainder);
}
