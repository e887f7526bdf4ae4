#pragma once
// Whole powers and products of roots of negative constants in a Complex
// decimal command, ((-2)^(1/3))^3 and (-2)^(1/3)*(-2)^(2/3): each root's
// angle turned exactly by the power or the product, each part of the
// value rounded once. Worked out as sums of their parts first, the roots
// left noise where the value is real (-2.000000000002-1E-12i for -2).

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// True, *slot replaced by the value, for a whole power (exponent -16 to
// 16) of a root (a fraction power or a square root), or a product of such
// roots (two at least, or a whole power of one), their whole powers and
// integers and fractions, not yet evaluated,
// free of names, typed reals and angles; false, with nothing changed, for
// any other node or where the bounds fix no 13 digits.
bool SettleProductOfRoots(CasNode** slot);

}  // namespace cas
