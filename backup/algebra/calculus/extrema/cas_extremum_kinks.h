#pragma once
// The least (or greatest) value at a kink: where g changes sign under
// sqrt(g), |g| or |g|^(1/3), the search's last step leaves g at rounding
// level, and the root of that shows as 1E-7 where the value is 0.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// After the numeric search answered (x, value) for the expression in the
// variable on [lower, upper]: when an argument of abs or the base of a
// root changes sign within the search's last step of x, the point becomes
// that zero and the value the expression's value there, with the
// argument exactly 0, unless that value is worse. true when it did.
bool TakeKinkAtSearchPoint(const CasNode* expression, const CasNode* variable, bool isMin, int digits,
                           const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value);

}  // namespace cas::extrema
