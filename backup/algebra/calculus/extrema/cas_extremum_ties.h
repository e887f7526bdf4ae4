#pragma once
// The peaks that the numeric search lists as equal, checked with their
// values read at the tops themselves. The search rounds its points to its
// places and calls values equal to ten digits; two tops a hair apart in
// value (a tenth of a billionth) would both be listed.

#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// ties: the points the search found as good, x among them. Each is taken
// to its top (the slope's zero, else the values' peak) and its value read
// there; the points whose values fall short of the best by more than the
// values' own rounding are dropped. When another point beats x, x and value
// become that point's (its top, rounded to the search's places past five
// of them) and the value read there; lower and upper bound that top. Mode 0 minimum, 1 maximum.
void KeepEqualTops(const CasNode* expression, const CasNode* variable, int mode, int digits, int complexMode,
                   const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value,
                   std::vector<BcdReal>& ties);

// The values of g at two points (trees without names) that the 13-digit
// values call equal, compared at the tops of their peaks within the
// points' own rounding (not past lower and upper), by bounds on the exact
// values there, beyond the spread of those values a few units of the last
// digit beside each: kCasSignPositive when a's is greater,
// kCasSignNegative when smaller, kCasSignZero when they agree to that
// spread or the bounds say nothing. isMin: the peaks are g's lows. Runs
// under the caller's modes.
int CompareValuesAtPoints(const CasNode* g, const CasNode* variable, bool isMin, const CasNode* lower,
                          const CasNode* upper, const CasNode* a, const CasNode* b);

}  // namespace cas::extrema
