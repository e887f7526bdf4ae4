#pragma once
// The once-rounded decimal value of a real constant from its guaranteed
// bounds. Worked out step by step in 13 digits, a constant picks up a
// rounding per step: pi/sqrt(11) came out 0.9472258250991 for
// 0.9472258250995, 300/sqrt(10) two units low. Where every value within the
// bounds rounds (half up, 13 digits) to one real, that real is the true
// value rounded once.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

// True, with *out set, when both ends of b round to the same 13-digit real
// of one sign; false when b holds 0, straddles a rounding boundary or leaves
// the reals' range.
bool CasBoundsRounded(const CasBounds& b, BcdReal* out);

// True when x (borrowed) holds a radian sin, cos or tan whose angle lies
// past the kernel's limit: bounds come from the exact angle there, but a
// command shows the kernel's Domain error.
bool CasBoundsPastRadianLimit(const CasNode* x);

// The real leaf of x (borrowed), a real constant free of names, rounded
// once from its bounds; null when its bounds give no such real.
CasNode* CasRoundedConstant(const CasNode* x);

// A decimal command's result (owned) that is an exact real constant with no
// real in it (pi, pi/sqrt(11), 800/e), alone or as an element of a list:
// its true value rounded once where the bounds fix every digit. pi alone
// kept 15 digits, and quotients rounded a step at a time missed by units.
// Anything else is returned as it is.
CasNode* CasRoundedConstantResult(CasNode* tree);
