#pragma once
// The exact zero test of a difference of two constants: a - b expanded,
// then simplified (radicals denested, equal exponents merged, logarithms
// combined). It answers true only when the result is the integer 0, so a
// true answer is a proof; false means "not shown", never "different".
//
// Reads its arguments only. A break raises 1; any other error inside the
// simplification counts as "not shown". While a test runs, a comparison
// that the simplification itself asks for gets no nested test.

#include "backup/algebra/kernel/nodes/cas_node.h"

bool CasDifferenceIsExactlyZero(const CasNode* a, const CasNode* b);

// The rational number a real constant (borrowed) is exactly, where it
// expands to one or is a sum whose terms other than numbers are together,
// exactly, a whole number or the negated numbers: 0 for
// (pi+1)^2-(pi^2+2pi+1), whose 13-digit steps leave 1.00009E-12, and
// 10^-18 for tanh(1)-sinh(1)/cosh(1)+10^-18, nearer to 0 than the bounds
// reach. Its reals count as the exact decimals they are; sinh, cosh and
// tanh are read as powers of e, and arc tangents of rationals in a sum are
// joined into one. Worked as in a Standard command whatever the command. Null for any other tree, and for one too large to work on.
CasNode* CasExactRationalValue(const CasNode* constant);
// A sum, or a rational number times a sum: the shapes worth that work.
bool CasIsSumOrScaledSum(const CasNode* tree);
