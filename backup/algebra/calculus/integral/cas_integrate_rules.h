#pragma once
// The rule engine behind CasIntegratePair: an antiderivative of one
// expression, or null when no rule applies. Rules: constants and the power
// rule, functions of a linear argument from the table, even powers of sine
// and cosine, rational functions through partial fractions, substitution of
// an inner function whose derivative is a factor, and integration by parts
// of a polynomial against an exponential, a sine or cosine, or a logarithm
// or inverse tangent. The depth bounds the mutual recursion of the rules.
//
// The expression and the variable are borrowed; the result is new.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kCasIntegrateMaxDepth = 8;

CasNode* CasIntegrateRules(const CasNode* f, const CasNode* x, int depth);
// ln(abs(u)) in Real mode, ln(u) in Complex mode; u consumed.
CasNode* CasLogOfAbs(CasNode* u);
