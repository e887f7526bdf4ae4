#pragma once
// The value answered by the numeric extremum search, taken at the peak
// itself rather than at the point rounded to the search's places, and the
// test that the peak is a pole.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/numeric/num_point_eval.h"

namespace cas::extrema {

// The status of a search that met a pole the way it searches (f growing
// without bound toward a point): there is no extremum.
inline constexpr int kUnbounded = 18;

// After NumFindExtremum answered (x, value) on [a, b] at `digits` places:
// the peak lies within the last step of x, and the value there (not at x,
// which is rounded to those places) becomes value; x stays as it is. A
// peak whose value keeps growing toward one point, far beyond the values
// around it, down to the finest step the readings resolve, is a pole, and
// so is one beside a point where f is the searched infinity: kUnbounded.
// Else 0. Mode as for NumFindExtremum.
int PolishValue(int mode, NumPointFunction& f, const BcdReal& a, const BcdReal& b, const BcdReal& digits,
                int complexMode, const BcdReal& x, BcdReal& value);

}  // namespace cas::extrema
