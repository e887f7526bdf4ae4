// The half-angle substitution and the even powers of cos and sin through tan.

#include "backup/algebra/calculus/integral/cas_integrate_subst.h"

CasNode* CasTryHalfAngle(CasNode**, const CasNode*) { return nullptr; }

CasNode* CasCosPowersToTan(CasNode* t, const CasNode*, int*) { return t; }
