#pragma once
// The number-part commands int (truncation toward zero), intg (greatest
// integer not above), frac (fractional part with the value's sign) and
// propFrac (a fraction as a mixed number). They work exactly on rational
// numbers through the floored modulus, on the real and imaginary parts
// separately, and leave symbolic arguments unevaluated.
//
// Handlers consume their node. Malformed nodes raise 156; an infinity
// inside gives Undefined (201); an Overflow (15) from the modulus is the
// result; anything else that cannot be computed leaves the node as it was.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalInt(CasNode* node);
CasNode* CasEvalIntg(CasNode* node);
CasNode* CasEvalFrac(CasNode* node);
CasNode* CasEvalPropFrac(CasNode* node);

// The part functions for one real value (taken over): x - x mod +-1,
// x - x mod 1 and x mod +-1 (the sign of x). A value holding an integer
// constant is decided by CasCheckIntegerValued instead.
CasNode* CasIntPart(CasNode* x);
CasNode* CasIntgPart(CasNode* x);
CasNode* CasFracPart(CasNode* x);
// The tree itself when it is built from integers and integer constants by
// sums, products and positive integer powers; error node 18 otherwise.
CasNode* CasCheckIntegerValued(CasNode* tree);

// One real part of propFrac: a fraction as the held sum of its whole and
// its fractional part; symbolic parts through CasProperFractionSymbolic.
CasNode* CasProperFractionPart(CasNode* x);
// Products with a symbolic denominator collected by that denominator.
CasNode* CasProperFractionSymbolic(CasNode* tree);
