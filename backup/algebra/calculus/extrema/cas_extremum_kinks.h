#pragma once
// The least (or greatest) value at a kink: where g changes sign under
// sqrt(g), |g| or |g|^(1/3), the search's last step leaves g at rounding
// level, and the root of that shows as 1E-7 where the value is 0.

#include <vector>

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

// Every point of [lower, upper] where the expression takes the numeric
// extremum (x, value), ascending, x among them: x, the points `equal` that
// the search found with the same value, and each zero of a kink where the
// value, with that argument exactly 0, is the same to the digits shown
// (equal cusps, (x^3-2x-5)^(2/3) (x-1)^(2/3) at 0). A kink's value
// that beats the search's belongs to a cusp its sampling passed by: x and
// value become that kink's, and the points are those that take it. The
// zeros of a polynomial argument come from its roots, wherever they lie;
// of any other from its sign changes on a grid over the range, which
// toward an infinite end reaches a power of ten past the point.
std::vector<double> KinkPointsAttaining(const CasNode* expression, const CasNode* variable, bool isMin,
                                        const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value,
                                        const std::vector<double>& equal);

}  // namespace cas::extrema
