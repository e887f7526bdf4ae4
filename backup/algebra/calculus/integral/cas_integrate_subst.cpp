// The general substitution u = g(x).

#include "backup/algebra/calculus/integral/cas_integrate_subst.h"

#include "backup/algebra/kernel/nodes/cas_opcode.h"

CasNode* CasNewIntegrateLevelName(int level) {
  char name[9] = "INTEGRA0";
  name[7] = static_cast<char>(level);
  return CasNewNameLeaf(name);
}

CasNode* CasIntegrateBySubstitution(CasNode* f, const CasNode*, int, CasNode** remainder) {
  *remainder = f;
  return CasNewZero();
}

void CasSubstitutionCandidates(const CasNode*, const CasNode*, CasNode**) {}

CasNode* CasPickSubstitution(const CasNode*, const CasNode*, const CasNode*, const CasNode*) {
  return CasNewNode(kOpFailed, 0);
}

CasNode* CasTrySubstitution(CasNode* f, const CasNode*, const CasNode*, const CasNode*) {
  CasFreeTree(f);
  return CasNewNode(kOpFailed, 0);
}

int CasReplaceByName(const CasNode*, const CasNode*, const CasNode*, CasNode**) { return 0; }

CasNode* CasCosPowerToTan(CasNode* h, const CasNode*, const CasNode*) { return h; }

CasNode* CasPullLnExponents(CasNode* t, const CasNode*) { return t; }
