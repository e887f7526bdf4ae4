#pragma once
// Radicals of two-term sums, as nested radicals appear: rational
// coefficients moved out of the radicand, then square roots denested by
// √(a + t) = √((a+s)/2) ± √((a-s)/2) with s² = a² - t², and odd roots by a
// numeric guess √X + √Y verified exactly.
//
// Each takes over its argument and returns the rewritten tree or, when
// nothing applies, the argument itself. Only 156 is raised here (a
// fraction exponent with a zero denominator); every failure to denest
// leaves the power as it was.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Bottom-up over the whole tree.
CasNode* CasRadicalPass(CasNode* tree);
CasNode* CasDenestSquareRoot(CasNode* power);
CasNode* CasDenestOddRoot(CasNode* power);
