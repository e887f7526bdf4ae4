#pragma once
// Narrow spikes among the samples of an extremum search. A peak far
// narrower than the sampling's step shows at most as one sample lifted
// above the line through its neighbours, by more than the curvature of the
// samples around explains (1/(1 + 10^12 (x - c)^2) beside sin(x)/10, whose
// values rise through it); it is found by zooming in on the lifted sample.
// A spike that lifts no sample above the values' rounding (e^(-10^12 x^2)
// between two samples) leaves no trace, and no sampler finds it.

#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/kernel/numeric/num_point_eval.h"

namespace cas::extrema {

// The inner samples (indices) that stand out as the top of a spike of
// side * f, whose values at the ascending points these are (usable marks
// those with a value), the most lifted first, at most `most` of them.
// smooth: the sampling is many times denser than the function's turns, so
// that its curvature is read too; a spike whose lift is below the
// curvature of its surroundings shows there.
std::vector<int> SpikeSamples(const std::vector<double>& points, const std::vector<double>& values,
                              const std::vector<bool>& usable, bool smooth, std::size_t most);

struct ZoomedSpike {
  Sampled sampled = Sampled::Usable;  // Unusual when a value met was
  double at = 0;
  double value = 0;      // side * f(at)
  double halfWidth = 0;  // of the last bracket, around at
};

// The top of the spike between a and b, by brackets that shrink tenfold
// around their most lifted sample until they reach the last digits of the
// position. Mode scope as for RefinePeak.
ZoomedSpike ZoomOnSpike(NumPointFunction& f, double side, double a, double b);

}  // namespace cas::extrema
