#pragma once
// The reduced derivative of polynomial work: it knows names, sums, lists,
// products and powers, and treats every other node (numbers, functions) as
// a constant. Each partial result is evaluated. The tree is consumed, the
// variable only read; errors raise through the error frames.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A tree equal to the variable gives 1; sums and lists term by term,
// products by the product rule (zero terms dropped), b^e by
// e'*b^e*ln(b) (when e' is not 0) plus e*b^(e-1)*b' (when b' is not 0).
CasNode* CasPolyDerivative(CasNode* tree, const CasNode* variable);
// CasPolyDerivative without the direct step for the terms c*v^k of a sum:
// every term by the rules above; the same result node for node.
CasNode* CasPolyDerivativeByProductRule(CasNode* tree, const CasNode* variable);
// CasPolyDerivative n times; n = 0 returns the tree.
CasNode* CasPolyNthDerivative(CasNode* tree, const CasNode* variable, int n);
