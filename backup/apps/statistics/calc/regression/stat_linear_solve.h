#pragma once
// Small dense linear systems of the regressions (normal equations of up to
// five unknowns), solved in memory by Gaussian elimination with partial
// pivoting on decimal reals.

#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// Solves A·x = b for a k×k matrix given row by row. 0, or 53 when the
// system is singular or a value is not finite.
uint16_t StatSolveLinear(std::vector<std::vector<Real>> a, std::vector<Real> b, std::vector<Real>& x);

}  // namespace statcalc
