#include "backup/algebra/kernel/decimal_math/bcd_complex_inverse_hyperbolic.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_inverse_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"

using namespace bcd_complex_detail;


bool BcdComplexInverseHyperbolicFits(const BcdComplex& z) {
  return BcdKindOf(z.re) == BcdKind::Finite && BcdKindOf(z.im) == BcdKind::Finite && !IsZeroPart(z.im) &&
         BcdInRealRange(z.re) && BcdInRealRange(z.im);
}

namespace bcd_inverse_hyperbolic_detail {

// i z and -i z: the parts swapped, one negated, exactly.
void TimesI(BcdComplex& z) {
  const BcdReal re = z.re;
  z.re = z.im;
  BcdNegate(z.re);
  z.im = re;
}

void TimesMinusI(BcdComplex& z) {
  const BcdReal re = z.re;
  z.re = z.im;
  z.im = re;
  BcdNegate(z.im);
}

// f(z) = -i g(i z) for f = asinh, g = asin and f = atan, g = atanh.
BcdStatus Rotated(BcdComplex& z, BcdStatus (*g)(BcdComplex&)) {
  BcdComplex w = z;
  TimesI(w);
  const BcdStatus status = g(w);
  if (status != 0) {
    z = w;
    return status;
  }
  TimesMinusI(w);
  z = w;
  return 0;
}

}  // namespace bcd_inverse_hyperbolic_detail

// The branch points +-1 and +-i are met on the exact digits: each function
// goes through the arcsine, arccosine or arctanh of their own file.
BcdStatus BcdComplexAsinh(BcdComplex& z) { return bcd_inverse_hyperbolic_detail::Rotated(z, BcdComplexAsin); }

// arccosh z = sgn(im z) i arccos z.
BcdStatus BcdComplexAcosh(BcdComplex& z) {
  const bool below = BcdToDouble(z.im) < 0;
  if (const BcdStatus status = BcdComplexAcos(z); status != 0) return status;
  if (below) {
    bcd_inverse_hyperbolic_detail::TimesMinusI(z);
  } else {
    bcd_inverse_hyperbolic_detail::TimesI(z);
  }
  return 0;
}

BcdStatus BcdComplexAtanh(BcdComplex& z) { return BcdComplexAtanhExact(z); }

BcdStatus BcdComplexAtan(BcdComplex& z) { return bcd_inverse_hyperbolic_detail::Rotated(z, BcdComplexAtanhExact); }
