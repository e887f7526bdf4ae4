#pragma once
// The integral command (opcode 35: integrand, variable[, constant | lower,
// upper[, tolerance]]) and the entries other calculus code integrates
// through. Two operands: an antiderivative; three: the antiderivative plus
// the constant (held in a Heavy node); four: the definite integral; five:
// the definite integral computed numerically.
//
// What no rule integrates stays an integral node flagged final. Every entry
// consumes the trees it is given unless marked borrowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 35: the strict variant's operand count and leftover
// integral checks around CasIntegrate.
CasNode* CasEvalIntegral(CasNode* node);
// The worker: argument guards, lists, numeric and symbolic paths.
CasNode* CasIntegrate(CasNode* node);
// The antiderivative of the expression in the variable (borrowed), without
// the strict-variant checks; for the differential-equation solver.
CasNode* CasIntegrateIn(CasNode* expression, const CasNode* variable);
// The numeric path of a five-operand node (integrand, variable, lower,
// upper, tolerance): a value, an error node, or the node unchanged when the
// back end cannot integrate it (other names, non-real or unusable bounds).
CasNode* CasIntegrateNumeric(CasNode* node);
// The symbolic path of an integral node.
CasNode* CasIntegrateSymbolic(CasNode* node);
// [antiderivative, remainder]: the remainder is what no rule integrated
// (the integer 0 when everything was); the antiderivative's derivative is
// the expression minus the remainder. Both trees are consumed.
CasNode* CasIntegratePair(CasNode* expression, CasNode* variable);
