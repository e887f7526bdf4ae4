#pragma once
// e to x + q·pi·i in a decimal command, q rational (and a^(x + q·pi·i/ln a)
// for a positive integer or fraction a, the same turn): for q a whole
// multiple of 1/2 the value is real or imaginary exactly (e^x, -e^x, i e^x
// or -i e^x), else each part is rounded once from the exact x and q.
// Taken from the exponent's decimal value, pi kept 13 digits, and
// e^(0.5 + pi i) showed an imaginary part of -3.4E-13.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// True, *slot replaced by the value, for such a power; false, with nothing
// changed, for any other node.
bool SettleExpOfQuarterTurns(CasNode** slot);

// In a Complex decimal command, a product (not yet evaluated) of factors
// e^w alone, one of them a turn holding pi and i: one e to the sum of their
// exponents, so that the turn is rounded once with the rest: e^2.5*e^(pi
// i/4) took the turn rounded, then multiplied it. True when *slot was
// rebuilt.
bool MergeExpFactors(CasNode** slot);

}  // namespace cas
