#pragma once
// The integral command (opcode 35: integrand, variable[, constant | lower,
// upper[, tolerance]]) and the entries other calculus code integrates
// through. Two operands: an antiderivative; three: the antiderivative plus
// the constant (held in a Heavy node); four: the definite integral; five:
// the definite integral computed numerically with the given tolerance.
//
// What no rule integrates stays an integral node flagged final (never an
// error for lack of a rule). Every entry consumes the trees it is given
// unless marked borrowed. Errors: 43 for relations outside piecewise,
// matrices, a tolerance that is no real number, a relation as constant;
// 46 for a constant or bound that holds the variable; 17 for a non-real
// definite value in Real mode; error nodes of the numeric back end.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 35: the strict variant's operand count and leftover
// integral checks around CasIntegrate.
CasNode* CasEvalIntegral(CasNode* node);
// The worker: argument guards, lists, numeric and symbolic paths.
CasNode* CasIntegrate(CasNode* node);
// The antiderivative of the expression in the variable (borrowed), without
// the strict-variant checks; for the differential-equation solver and the
// other calculus code.
CasNode* CasIntegrateIn(CasNode* expression, const CasNode* variable);
// The numeric path of a five-operand node (integrand, variable, lower,
// upper, tolerance): a value, an error node, or the node unchanged when the
// back end cannot integrate it (other names, non-real or unusable bounds).
// Where strict (the numeric path standing in for an exact answer), fewer
// than ten digits are the truth's own, rounded, and a value whose sure
// digits would print padded with zeros is refused (Timed out). A tolerance
// typed in the command asks for the value within it, and gets the digits
// the bound guarantees as the command has always shown them.
CasNode* CasIntegrateNumeric(CasNode* node, bool strict = true);
// The symbolic path of an integral node.
CasNode* CasIntegrateSymbolic(CasNode* node);
// [antiderivative, remainder]: the remainder is what no rule integrated
// (the integer 0 when everything was); the antiderivative's derivative is
// the expression minus the remainder. Both trees are consumed; a null
// expression gives null.
CasNode* CasIntegratePair(CasNode* expression, CasNode* variable);
// b^n in the slot, b linear in x: replaced by its antiderivative, 1; else
// 0 and the slot left alone.
int CasIntegrateLinearPower(CasNode** slot, const CasNode* x);
// Integration by parts over the factors of a product (borrowed): the
// antiderivative, or null when no choice of factors works.
CasNode* CasIntegrateByParts(const CasNode* f, const CasNode* x);
// u^n * v with v a constant multiple of u' (or u * v): the node in the
// slot replaced by the result, 1; else 0.
int CasIntegrateChainPower(CasNode** slot);

// 1 when the four-operand integral node (only read) is real for certain:
// its integrand is built from real numbers, pi, e and the variable by sums,
// products, whole powers, powers of e or a positive number, and sin, cos,
// sinh, cosh, tanh, exp, abs and signum (no tan, no negative power of a
// bare sin or cos), and its bounds are finite such constants; else 0.
int CasDefiniteIntegralIsReal(const CasNode* node);

// Shape tests of the pre-passes; they only read.
int CasIntegrandWantsSinCos(const CasNode* integrand, const CasNode* x);
int CasCountSinCosTerms(const CasNode* tree);
int CasIntegrandWantsExpToTrig(const CasNode* integrand);
// Direct log factors of a product integrand become ln in place; the factor
// ln(10)^(-k) taken out, or 1.
CasNode* CasTakeOutLogFactor(CasNode** integrand);
// arcsin(sin u), arccos(cos u), arctan(tan u) become u, bottom-up.
CasNode* CasCancelInverseTrig(CasNode* tree);
