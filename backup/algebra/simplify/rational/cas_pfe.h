#pragma once
// Partial fractions (pfe, opcode 243): a rational expression in a variable
// split into its polynomial part and proper fractions over the factors of
// its denominator, factored over the reals (quadratic factors with complex
// roots stay whole, in Complex mode too), one fraction per power of a
// repeated factor. Division and the extended gcd of polynomials only; the
// coefficients may hold other variables.
//
// Trees are consumed unless marked borrowed. Factors that are not coprime,
// or a power factor with a numeric base, raise 156; errors of the factoriser
// and of the polynomial routines pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalPfe(CasNode* node);
CasNode* CasPartialFractions(CasNode* expression, const CasNode* variable);
CasNode* CasPfeCore(CasNode* numerator, CasNode* denominator, const CasNode* variable);
// sum with r/d added as its polynomial part plus a proper fraction; sum is
// a sum node (raw) that grows.
CasNode* CasPfeAddTerm(CasNode* sum, CasNode* r, CasNode* d, const CasNode* variable);
