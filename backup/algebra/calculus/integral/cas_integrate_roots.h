#pragma once
// The square-root rule of the integration engine: integrands holding
// half-integer powers of a polynomial Q of degree 1 or 2 in the variable.
// Denominators holding roots are rationalised, the integrand is split into
// C*Q^(-1/2) + F0, polynomials over Q^(1/2) go through reduction formulas
// and rational terms over Q^(1/2) through closed forms with logarithms,
// inverse tangents and inverse sines.
//
// Rule contract as for the rational rule, with two remainders: *r1 as it
// stands and *r2 to be multiplied by Q^(-1/2); CasIntegrateWithRoots hands
// the caller r1 and r2*Q^(-1/2). The variable is borrowed everywhere; the
// integrand is consumed.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasIntegrateWithRoots(CasNode* f, const CasNode* x, CasNode** r1, CasNode** r2);
// f times Q^(k/2) factors, Q (consumed) of degree 1 or 2 (156 otherwise).
CasNode* CasIntegrateOverRoot(CasNode* f, CasNode* q, const CasNode* x, CasNode** r1, CasNode** r2);
// ∫ term*Q^(-1/2) (term consumed, Q borrowed); type 1: Q linear, 2:
// quadratic.
CasNode* CasIntegrateRationalOverRoot(CasNode* term, const CasNode* x, const CasNode* q, int type, CasNode** r2);
// ∫ P*Q^(-1/2) for a polynomial P (consumed); never a remainder.
CasNode* CasIntegratePolyOverRoot(CasNode* p, const CasNode* q, const CasNode* x, int type);
// The signed odd numerator k of a factor u^(k/2), u a polynomial of
// degree 1 or 2 in x; 0 for anything else. Only reads.
int CasHalfPowerOf(const CasNode* factor, const CasNode* x);
// (S)^(-1) with S a sum holding square roots becomes S'/(S*S') with one
// root term of S' negated, when that clears the roots (t consumed).
CasNode* CasRationalizeDenominator(CasNode* t, const CasNode* x);
