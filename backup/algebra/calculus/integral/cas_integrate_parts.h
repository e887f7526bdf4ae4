#pragma once
// Integration by parts families of the integration engine: a linear factor
// times anything, a polynomial-like factor times an exponential, a
// logarithm or inverse tangent, a sine or cosine, a hyperbolic function or
// an inverse sine or cosine; expressions polynomial in a logarithm and
// expressions linear in a derivative. Rules follow the contract of
// cas_integrate_subst.h: an antiderivative, the unintegrated part in the
// remainder slot (overwritten, not freed), the integer 0 as answer when
// nothing was done. The variable is borrowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Integration by parts steps on an exponential, and the highest degree in a
// logarithm the logarithmic rule takes on.
inline constexpr int kCasPartsMaxExpSteps = 20;
inline constexpr int kCasPartsMaxLogDegree = 10;

// p = L*Q with L of degree 1 in x: L*G - L'*∫G for G = ∫Q. Null when the
// rule does not apply (the remainder slot is then untouched). p is only
// read.
CasNode* CasIntegrateLinearTimes(const CasNode* p, const CasNode* x, CasNode** remainder);

// p = c*k with k = a^u (a free of x) and c polynomial-like. Consumes p, k.
CasNode* CasIntegratePolyTimesExp(CasNode* p, CasNode* k, const CasNode* x, CasNode** remainder);
// p polynomial in g = ln, arctan or arctanh of something holding x.
// Consumes p, g.
CasNode* CasIntegratePolyTimesLog(CasNode* p, CasNode* g, const CasNode* x, CasNode** remainder);
// k = sin(u) or cos(u), through e^(i u). Consumes p, k.
CasNode* CasIntegratePolyTimesSinCos(CasNode* p, CasNode* k, const CasNode* x, CasNode** remainder);
// k = sinh(u) or cosh(u), through e^u and e^(-u). Consumes p, k.
CasNode* CasIntegratePolyTimesHyperbolic(CasNode* p, CasNode* k, const CasNode* x, CasNode** remainder);
// p of degree 1 in g = arcsin, arccos, arcsinh or arccosh. Consumes p, g.
CasNode* CasIntegratePolyTimesArc(CasNode* p, CasNode* g, const CasNode* x, CasNode** remainder);

// f polynomial in the kernel K = ln(u); the flag is on while the rule works
// on what a kernel of the same rank left. Consumes f; K is only read.
CasNode* CasIntegratePolyInLn(CasNode* f, const CasNode* K, const CasNode* x, int flag, CasNode** remainder);
// f linear in the diff node D. Consumes f and D.
CasNode* CasIntegrateDiffForm(CasNode* f, CasNode* D, const CasNode* x, CasNode** remainder);
