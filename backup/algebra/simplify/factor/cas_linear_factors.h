#pragma once
// Splitting a polynomial in one variable into factors of degree one, with
// radicals, the values of the roots of unity and complex numbers in the
// coefficients. Only quadratics, binomials a*x^n + b and three-term
// polynomials quadratic in a power x^k are split; other irreducible factors
// stay whole.
//
// Factors are coefficient lists in the variable with tree coefficients; a
// factor list is a list node of them. Trees and lists are consumed; the
// variable is borrowed. A degree other than 2 given to the quadratic rule
// raises 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSplitLinearFactors(CasNode* tree, const CasNode* x);
// A polynomial with real coefficients factored over the rationals, its
// numbers real again.
CasNode* CasFactorRealCoefficients(CasNode* tree);
// The split of a polynomial with real coefficients, its conjugate factors
// multiplied back together. Where non-real results are refused, a part
// whose factors cannot all be paired is factored over the rationals only.
CasNode* CasSplitRealLinearFactors(CasNode* tree, const CasNode* x);
CasNode* CasSplitFactoredLinear(CasNode* tree, const CasNode* x);
// The factors as coefficient lists (for the equation solver).
CasNode* CasSplitFactoredLinearList(CasNode* tree, const CasNode* x);
CasNode* CasSplitOneFactor(CasNode* factor, const CasNode* x);
CasNode* CasLinearFactorList(CasNode* list, const CasNode* x);
CasNode* CasQuadraticFactors(CasNode* list);
CasNode* CasPureQuadraticFactors(CasNode* a, CasNode* c);
CasNode* CasBinomialRootFactors(CasNode* list);
// cos((2k+1)pi/n) + i*sin((2k+1)pi/n) for k = 0 .. n-1.
CasNode* CasRootsOfMinusOne(std::uint16_t n);
// Sum factors in the one variable written as lc * (monic sum).
CasNode* CasNormalizeLinearFactors(CasNode* tree);
// Adjacent complex linear factors whose product is real merged.
CasNode* CasMergeConjugatePairs(CasNode* tree, const CasNode* x);
// Every complex linear factor multiplied with the first later one that
// gives a real product, wherever it stands.
CasNode* CasPairConjugateFactors(CasNode* tree);
// A copy of the leading coefficient of f in x (both borrowed).
CasNode* CasLeadingCoefficientIn(const CasNode* f, const CasNode* x);
// a * d^-1 multiplied out over a sum (both consumed).
CasNode* CasDivideDistributing(CasNode* a, CasNode* d);
