#pragma once
// The points where a numeric extremum is taken, one per separate peak:
// points that no worse value lies between (one peak found twice, by a
// sample and by a zoom; a flat bottom, where every point takes the value)
// are one point.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// The points, ascending, with each run of neighbours that the expression's
// values between do not clearly fall behind (rise above, for a minimum)
// told as one point: x when it is in the run and its value is as good as
// the run's best, else the point with the best value.
std::vector<double> SeparatePeaks(const CasNode* expression, const CasNode* variable, bool isMin, double x,
                                  const std::vector<double>& points);

}  // namespace cas::extrema
