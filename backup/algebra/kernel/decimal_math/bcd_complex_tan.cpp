/*
 * Computes the complex tangent in long double by checking both parts, reducing the real part to a
 * quadrant and combining its sine and cosine with one decaying exponential, writing z only after
 * the last check has passed.
 */
#include "backup/algebra/kernel/decimal_math/bcd_complex_tan.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"
#include "backup/algebra/kernel/decimal_math/bcd_quadrant_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_radian_quadrant.h"

bool BcdComplexTanFar(BcdComplex& z) {
  if (BcdKindOf(z.re) != BcdKind::Finite || BcdKindOf(z.im) != BcdKind::Finite) return false;
  long double y = 0;
  if (!BcdToLongDouble(z.im, &y) || !(std::fabs(y) >= kBcdComplexTanFarFrom)) return false;
  double rest = 0;
  int quadrant = 0;
  if (!BcdRadiansQuadrant(z.re, &rest, &quadrant)) return false;
  const long double s = bcd_quadrant_trig::SinQuadrant(rest, quadrant);
  const long double c = bcd_quadrant_trig::CosQuadrant(rest, quadrant);
  // The long double's range holds E down to e^-11000; beyond, E is 0 and
  // the real part rightly underflows.
  const long double e = std::exp(-2 * std::fabs(y));
  // With |y| at least 20, e is at most about 4E-18, so the denominator stays close to 1 and cannot
  // vanish.
  const long double denominator = (1 - e) * (1 - e) + 4 * c * c * e;
  const long double re = 4 * s * c * e / denominator;
  const long double im = (1 - e) * (1 + e) / denominator;
  BcdFromDouble(static_cast<double>(re), z.re);
  // e came from |y|, so the sign of y is put back here.
  BcdFromDouble(static_cast<double>(y < 0 ? -im : im), z.im);
  return true;
}
