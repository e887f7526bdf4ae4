#pragma once
// Binomials a*x^n + b that are a difference X^d - Y^d of two powers,
// written at once as the product of the homogeneous cyclotomic
// polynomials Phi_e(X, Y) over the divisors e of d; for even n, a sum
// X^d + Y^d as those over the divisors of 2d that do not divide d. Other binomials are
// left to the general method.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The factorisation with *done = 1 (f consumed), or f with *done = 0. x is
// borrowed. *done = 2 marks a factorisation in X = (alpha x)^k with k > 1:
// Phi_e(X, Y) is irreducible in X but may still split in x (x^4 + 4 from
// x^8 - 16), so its factors need the general method.
CasNode* CasFactorBinomial(CasNode* f, const CasNode* x, int* done);
// prod Phi_e(X, Y) over the divisors e of n (X, Y consumed).
CasNode* CasCyclotomicProduct(int n, CasNode* X, CasNode* Y);
// X^n + Y^n as prod Phi_e(X, Y) over the divisors e of 2n that do not
// divide n (X, Y consumed).
CasNode* CasCyclotomicSumProduct(int n, CasNode* X, CasNode* Y);
// Phi_e(X, Y) as a tree (X, Y borrowed); e < 1 raises 156.
CasNode* CasCyclotomicFactor(int e, const CasNode* X, const CasNode* Y);
// list * (x^d - 1).
CasNode* CasTimesXdMinusOne(CasNode* list, int d);
// Each term c*X^e of a list of degree D becomes c*Y^(m*(D - e)) at
// exponent m*e (list consumed, Y borrowed).
CasNode* CasHomogeniseInflated(CasNode* list, const CasNode* Y, int m);
// c^(1/n) by the power simplifier; *code 1 for an integer root, d > 1 for
// gamma^(1/a) with a dividing n (d = n/a), else 0. c consumed.
CasNode* CasExactRoot(CasNode* c, int n, int* code);
