#pragma once
// Small dense linear systems of the regressions (normal equations of up to
// five unknowns), handed to the engine's linear solver through matrix work
// items of "@APLWORK", so that they are solved on the exact fractions the
// decimal sums spell rather than by a second decimal elimination that
// loses the low coefficients of ill-conditioned data.

#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// Solves A·x = b for a k×k matrix given row by row. 0; 53 when the system
// is singular or unusable (the solver's 8, 18 and 27); 4 when a work item
// cannot be made or read; the solver's other codes (1 a break) unchanged.
// No work item survives the call.
uint16_t StatSolveLinear(const std::vector<std::vector<Real>>& a, const std::vector<Real>& b, std::vector<Real>& x);

}  // namespace statcalc
