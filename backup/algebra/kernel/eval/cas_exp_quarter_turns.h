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
// changed, for any other node. With a multiplier (borrowed; a non-zero
// integer or fraction) the value is it times the power, rounded once. A base
// that is a positive real constant other than those (sqrt(2)^(pi i/ln
// sqrt(2)) is -1) has a^x bounded and turned exactly.
bool SettleExpOfQuarterTurns(CasNode** slot, const CasNode* multiplier = nullptr);

// In a Complex decimal command, a^w for e, a positive rational or a
// positive real constant a and a constant w with i in it (2^(2i),
// e^(1/2+i/3)), alone or in a product with integers, fractions, pi and e,
// free of names and typed reals: each a^w from the exact a and w, the whole
// rounded once from bounds. In the 13-digit steps of e^(w ln a), 2^(2i)
// was a unit off, and a factor multiplied the rounded power. True, *slot
// replaced; false, with nothing changed, where the bounds fix no digits.
bool SettleImaginaryPower(CasNode** slot);

// In a Complex decimal command, a product (not yet evaluated) of factors
// e^w (or e) alone, one of them a turn holding pi and i: one e to the sum of
// their exponents, so that the turn is rounded once with the rest:
// e^2.5*e^(pi i/4) took the turn rounded, then multiplied it. True when
// *slot was rebuilt.
bool MergeExpFactors(CasNode** slot);

// Such a product with integers and fractions among its factors: their
// product times the merged power, rounded once (3*e*e^(3pi i/4) took the
// turn rounded, then multiplied it twice). True, *slot replaced by the
// value; false, with nothing changed, where it is not settled.
bool SettleScaledExpFactors(CasNode** slot);

}  // namespace cas
