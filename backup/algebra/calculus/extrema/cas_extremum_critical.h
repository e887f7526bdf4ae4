#pragma once
// Critical points that the root search gave only to its own digits, moved
// onto the derivative's zero. The derivative of two narrow peaks far from
// 0 (1/(1 + 10^6 (x - 663)^2) + 1/(1 + 10^6 (x - 672)^2)) has a numerator
// whose roots the numeric search finds 10^-4 off, where the value lies far
// below the peaks'; the sign of that numerator at a point is exact.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// Each decimal point (a real leaf) of points is replaced by the zero of the
// numerator of g's derivative next to it, where the numerator, read with
// g's decimals as the exact numbers they show, is a polynomial in x whose
// sign changes within a thousandth (relative) of the point; one that lands
// on another point is dropped. Points of any other kind, and any without
// such a change, stay. The numerator's zeros beside each narrow peak of g
// (a pole close to the real line) that are not among the points are
// added: the search may lose them all. A break raised meanwhile goes on to
// the caller.
void PolishCriticalPoints(const CasNode* g, const CasNode* x, std::vector<CasNode*>* points);

}  // namespace cas::extrema
