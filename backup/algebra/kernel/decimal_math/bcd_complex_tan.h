#pragma once
// The tangent of a decimal complex number far from the real axis, in place
// (radians).
//
// tan(x + iy) = (sin x cos x + i sinh y cosh y) / (cos^2 x + sinh^2 y):
// past |y| of about 355 sinh^2 y leaves the double range, and the quotient
// came out 0 or Overflow where the value is nearly +-i. Written with
// E = e^(-2|y|) the same quotient is
//   (4 sin x cos x E + i sgn(y) (1 - E^2)) / ((1 - E)^2 + 4 cos^2 x E),
// whose pieces stay in range for every y; the real part then follows the
// range rule of the callers (zero once it is below the double range).

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

// From this |y| on BcdComplexTanFar takes the value; nearer the axis the
// callers' formula has no trouble.
inline constexpr double kBcdComplexTanFarFrom = 20.0;

// True, z replaced by its tangent (each part rounded to 13 digits, the real
// part possibly below the double range), when both parts are finite, |y|
// is at least kBcdComplexTanFarFrom and x lies within the radian functions'
// reduction; false with z unchanged otherwise.
bool BcdComplexTanFar(BcdComplex& z);
