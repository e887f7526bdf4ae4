#pragma once
// Where a peak far narrower than any sampling may stand, read from the
// expression's derivative: a pole c ± iw of the expression, a root of a
// polynomial factor of the derivative's denominator, makes a peak of width
// w at c (1/(1 + 10^12 (x - 5)^2) peaks on a millionth around 5), and a
// real root of a polynomial factor of its numerator is a point where the
// slope vanishes. A sampling a thousand times coarser steps over such a
// peak without a trace; the search looks at each of these points too.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

struct SpikeSeed {
  double at = 0;
  double halfWidth = 0;  // the pole's distance from the real line; 0 for a real root
};

// The seeds of the expression in the variable, the poles first, the
// narrowest first among them; none
// when its derivative has no polynomial factor in reach. A break raised
// meanwhile goes on to the caller; any other failure gives no seeds.
std::vector<SpikeSeed> SpikeSeeds(const CasNode* expression, const CasNode* variable);

}  // namespace cas::extrema
