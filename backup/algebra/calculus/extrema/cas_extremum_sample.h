#pragma once
// One value of the function under an extremum search, read as a double,
// and the refinement of one sampled peak by those values alone. Both run
// under the mode scope their caller set; neither reports an answer.

#include "backup/algebra/kernel/numeric/num_point_eval.h"

namespace cas::extrema {

enum class Sampled { Usable, Unusable, Unusual };

// The value at x as a double. Unusable: no real value there (overflow,
// outside the domain, not real, an infinity); Unusual: anything the plain
// search treats as an answer or an error of its own (undefined, a break,
// another error), which the caller hands to it.
Sampled SampleAt(NumPointFunction& f, double at, double& value);

// Whether the value at x is undefined (0 for x^x), with nothing else amiss.
bool UndefinedAt(NumPointFunction& f, double at);

// Whether the value at x is the infinity on the searched side: +inf for
// side 1 (a maximum), -inf for side -1 (ln 0 for a minimum).
bool InfiniteToward(NumPointFunction& f, double side, double at);

struct RefinedPeak {
  Sampled sampled = Sampled::Usable;  // Unusual when a value met was
  double at = 0;
  double value = 0;  // side * f(at)
  bool reached = false;  // a value met was the searched infinity (ln 0)
};

// The highest value of side * f on [a, b] near `at`, where side * f is
// `valueAt` and no lower than at a and b (a sampled peak), by parabolic
// steps with golden-section fallback to about 1E-11 of the position:
// a dozen values for a smooth peak. Points without a real value count as
// the lowest; one that is the searched infinity is noted.
RefinedPeak RefinePeak(NumPointFunction& f, double side, double a, double b, double at, double valueAt);

// The peak of side * f near `at` (within `reach`) to the last digits the
// values resolve, or `at` itself when none is found there. A search's
// point is rounded to its places, and the peak may lie on either side of
// it: the best of a few values across the reach brackets it.
double PeakNear(NumPointFunction& f, double side, double at, double reach);

}  // namespace cas::extrema
