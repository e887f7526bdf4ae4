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
