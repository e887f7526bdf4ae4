#pragma once
// The first stages of factorisation: the content of a polynomial (the gcd
// of its coefficients, itself a polynomial in the other variables) and the
// square-free decomposition of the primitive part, prod y_i^i with square-
// free, pairwise coprime y_i. CasFactorRationalSquareFree stops there and is
// the light factorisation of simplification and powers: x^2 + 2x + 1
// becomes (x + 1)^2, x^2 - 1 stays.
//
// Polynomials have integer coefficients here: callers hold non-polynomial
// parts (CasHoldNonPolynomialParts), and reals and fractions are refused by
// CasNoRealOrFractionFactors. Trees are consumed unless noted; errors of
// the gcd, division and derivative pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

// prod y_i^i in the variable (f and x consumed). flag set: f is expanded
// and the gcd is CasGcdExpanded; clear: CasGcd.
CasNode* CasSquareFreeDecompose(CasNode* f, CasNode* x, int flag);
// In the variable of least degree, after collecting by its powers; an
// integer leaf or a tree without variables is returned.
CasNode* CasSquareFreeFactor(CasNode* f, int flag);
// The primitive part of f in x (borrowed); the content through *content.
CasNode* CasPrimitivePartIn(CasNode* f, const CasNode* x, CasNode** content, int flag);
// The primitive part with the content (a product of the contents taken in
// successive variables) through *content.
CasNode* CasExtractContent(CasNode* f, CasNode** content, int flag);
// f (an expanded polynomial) divided by the product of the highest powers
// of its names that divide every term, that product through *monomial (1
// when there is none). The content in one name misses such a factor of the
// name itself, and a factor x^k left in the polynomial costs the square-free
// step a gcd of high degree and the factoring a primitive input.
CasNode* CasExtractMonomialContent(CasNode* f, CasNode** monomial);
// 1 when f (kept) is square-free in x (kept).
int CasIsSquareFreeIn(const CasNode* f, const CasNode* x);
// 1 when no prime up to 251 divides the integer leaf (kept) twice; a
// square of a larger prime is not seen.
int CasIntegerIsSquareFree(const CasNode* n);
// 1 when no real and no fraction stands among the factors (kept).
int CasNoRealOrFractionFactors(const CasNode* tree);
// Content times square-free factors, the holds released; trees with real
// or fractional coefficients are returned unchanged.
CasNode* CasSquareFreeFactorPolynomial(CasNode* f);
// Numerator and denominator factored square-free, as a quotient.
CasNode* CasFactorRationalSquareFree(CasNode* tree);
