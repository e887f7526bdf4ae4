#pragma once
// The value of a definite integral from an antiderivative F of f: the
// range is ordered (exchanged bounds negate), cut at the real poles of f
// inside it, and each piece is F(upper) - F(lower), taken as one-sided
// limits at poles and infinite bounds. A divergent piece gives +infinity
// or -infinity; divergences of both signs give Undefined. Null when the
// poles cannot be listed (a periodic family, an unsolved equation). All
// arguments are borrowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasDefiniteFromAntiderivative(const CasNode* f, const CasNode* F, const CasNode* x, const CasNode* lower,
                                       const CasNode* upper);
