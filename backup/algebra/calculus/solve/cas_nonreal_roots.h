#pragma once
// Real-mode roots that are not real although they hold no ⅈ: an even root
// of a negative constant, such as (5E9 - √(25E18 + 1))^(1/2) from
// x^4 - 1E10·x^2 - 1 = 0. The sign of the radicand is decided exactly for
// a rational-and-one-surd sum and by guaranteed bounds otherwise; where
// neither is sure the entry counts as real. A radicand with names counts
// as negative only when each of its terms is a negative multiple of even
// powers of names and one is a negative constant (-4·y^2 - 4).
//
// Reads its argument only.

#include "backup/algebra/kernel/nodes/cas_node.h"

// True when some even root inside tree has a radicand surely below 0.
bool CasHasNegativeEvenRoot(const CasNode* tree);
