#pragma once
// solve of a trigonometric equation in a decimal command in degree mode,
// where sides that are equal for every value, or never meet, are only seen
// to be so in exact work: Decimal mode's polynomial arithmetic carries 13
// digits, so cos(y+3.5)+cos(176.5-y) = 0 met the half-angle method's
// coefficients cos(176.5)+cos(3.5) as noise and found No Solution, and
// cos(y+171)+cos(369-y) = 1 listed roots that have no value. The equation
// as typed, its decimals the exact decimals typed, is solved as Standard
// mode solves it; where that answers every value or No Solution, the
// answer stands (it holds no number to show in decimals), and any other
// answer is left to the usual road.
//
// Reads nothing outside its argument; the exact work is guarded, so an
// error is left to the usual road, which raises it again. The counters of
// the arbitrary constants are as they were after it.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The tree (owned; typed, not yet folded or scaled) with each solve of an
// equation in a name, with sin, cos or tan of an angle holding that name,
// that is not under a with, sum, product, seq, integral, judge or another
// solve, replaced by its answer where the rule above gives one. Only in a
// decimal command in degree mode outside the Assistant display; the tree
// is returned as it came otherwise.
CasNode* DecimalTurnSolvesOnExactSides(CasNode* tree);

}  // namespace cas
