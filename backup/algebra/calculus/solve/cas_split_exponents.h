#pragma once
// Exponential normalisation for the solvers: powers of prime-power bases
// written over the prime (4^x as 2^(2x)), fraction bases split, integer
// factors of exponents taken outside ((b^r)^j), and sums in exponents
// split into products. The tree is consumed; the result is not evaluated.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSplitExponents(CasNode* tree);
