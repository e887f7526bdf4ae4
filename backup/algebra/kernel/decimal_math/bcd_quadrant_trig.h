#pragma once
// sin, cos and tan in double at r radians plus a number of quarter turns
// (0 to 3), for angles reduced by quarter turns on their exact digits.
// Internal to the decimal functions.

#include <cmath>

namespace bcd_quadrant_trig {

inline double SinQuadrant(double r, int quadrant) {
  const double s = quadrant % 2 == 0 ? std::sin(r) : std::cos(r);
  return quadrant < 2 ? s : -s;
}

inline double CosQuadrant(double r, int quadrant) {
  const double c = quadrant % 2 == 0 ? std::cos(r) : std::sin(r);
  return quadrant == 0 || quadrant == 3 ? c : -c;
}

inline double TanQuadrant(double r, int quadrant) { return quadrant % 2 == 0 ? std::tan(r) : -1.0 / std::tan(r); }

}  // namespace bcd_quadrant_trig
