#pragma once
// Greatest common divisor of expressions (only what callers need so far).

#include "backup/algebra/kernel/nodes/cas_node.h"

// g = gcd(*a, *b); *a and *b become *a/g and *b/g. The trees in the slots
// are taken over and replaced; g is the caller's.
CasNode* CasCancelCommonFactor(CasNode** a, CasNode** b);
// *a and *b divided by their gcd, which is dropped; when either is an error
// node, that error node goes to *a and *b becomes 1.
void CasCancelCommonFactorPair(CasNode** a, CasNode** b);
// gcd of two values for the commands (both consumed).
CasNode* CasGcdOfValues(CasNode* a, CasNode* b);
