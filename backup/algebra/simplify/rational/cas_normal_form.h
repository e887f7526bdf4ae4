#pragma once
// Numerator and denominator of a tree, and sums brought over a common
// denominator (only what callers need so far).

#include "backup/algebra/kernel/nodes/cas_node.h"

// Plain split, no cancellation; the tree is taken over, a tree without a
// denominator gets the denominator 1.
void CasSplitNumDen(CasNode* tree, CasNode** numerator, CasNode** denominator);
// numerator * denominator^(-1) for sums, products and complex literals.
CasNode* CasToCommonDenominator(CasNode* tree);
