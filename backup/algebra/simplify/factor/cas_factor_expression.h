#pragma once
// Factoring a whole expression: every polynomial sum in a tree factored
// over the integers (content, square-free parts, then the univariate or
// multivariate factoriser), products and powers kept factored, integers in
// their held prime-power form, homogeneous polynomials through one
// variable set to 1, real coefficients through linear factors, and the
// factor step of partial fractions.
//
// Trees are consumed and the result returned. The factor-active flag
// (cas_simplify_flags.h) together with Complex mode makes univariate
// factors split over the complex numbers.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 in Complex mode while the factor command works.
int CasComplexFactorMode();

CasNode* CasFactorTree(CasNode* tree);
// Numerator and denominator factored apart; the low byte of flag set
// factors integers completely.
CasNode* CasFactorQuotient(CasNode* tree, int flag);
CasNode* CasFactorPart(CasNode* tree, int flag);
// The held prime-power form of an integer leaf (consumed): InertTimes of
// primes and InertFixed prime powers; 0 unchanged.
CasNode* CasFactorIntegerFull(CasNode* integer);
CasNode* CasFactorIntegerQuick(CasNode* integer);
CasNode* CasFactorExpression(CasNode* tree);
// The factor step of partial fractions.
CasNode* CasFactorForPfe(CasNode* tree);
// The factorisation through one variable set to 1, or a Failed node (88)
// when the polynomial has no homogeneous pair of variables.
CasNode* CasFactorHomogeneous(CasNode* tree);
// The degree that makes f homogeneous in x and y (0 when it is not).
int CasHomogeneousDegree(const CasNode* f, const CasNode* x, const CasNode* y);
CasNode* CasRehomogenise(CasNode* p, const CasNode* x, const CasNode* y, int b);
CasNode* CasFactorSquareFreePart(CasNode* tree);
CasNode* CasMapFactorParts(CasNode* tree);
CasNode* CasSplitComplexFactors(CasNode* tree);
// Sum factors that look negative negated, an odd count giving -1 in front.
CasNode* CasNormalizeFactorSigns(CasNode* tree);
