/*
 * Builds decimal complex values and supplies the checks and sums the numeric back ends share.
 * Library statuses are passed up unchanged, and operands that must survive are copied first
 * because the operations overwrite their argument.
 */
#include "backup/algebra/kernel/numeric/num_complex.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"

namespace num {

BcdComplex Complex(const BcdReal& re) {
  BcdComplex z{};
  z.re = re;
  return z;
}

BcdComplex Complex(const BcdReal& re, const BcdReal& im) {
  BcdComplex z{};
  z.re = re;
  z.im = im;
  return z;
}

BcdComplex ComplexInt(std::int32_t n) {
  BcdComplex z{};
  BcdFromInt32(n, z.re);
  return z;
}

BcdComplex ComplexPow10(std::int16_t exponent) {
  BcdComplex z = ComplexInt(1);
  BcdScalePow10(z.re, exponent);
  return z;
}

BcdStatus AddCancelling(BcdComplex& r, const BcdComplex& q, const BcdComplex& eps) {
  if (const BcdStatus s = BcdComplexAdd(r, q)) return s;
  if (IsZero(r)) return 0;
  // The threshold is formed in a copy, since the multiplication works in place and q is const.
  BcdComplex scaled = q;
  if (const BcdStatus s = BcdComplexMul(scaled, eps)) {
    r = scaled;
    return s;
  }
  const BcdRelation relation = BcdComplexCompareAbs(scaled, r);
  if (relation == BcdRelationError) {
    const std::uint16_t code = BcdErrorCode(scaled.re);
    r = scaled;
    return code != 0 ? code : static_cast<BcdStatus>(kCasErrCantSolve);
  }
  // With eps = 1E-10 and q = 5 the threshold is 5E-10: a sum of 3E-10 or exactly 5E-10 is cleared,
  // 2E-9 stays.
  if (relation & (BcdEqual | BcdGreater)) std::memset(&r, 0, sizeof r);
  return 0;
}

bool IsZero(const BcdComplex& z) {
  BcdReal re = z.re;
  BcdReal im = z.im;
  // Both kinds are tested first, so the zero tests run on finite parts only.
  return BcdKindOf(re) == BcdKind::Finite && BcdKindOf(im) == BcdKind::Finite && BcdIsZero(re) == BcdEqual &&
         BcdIsZero(im) == BcdEqual;
}

bool IsFinite(const BcdComplex& z) {
  return BcdKindOf(z.re) == BcdKind::Finite && BcdKindOf(z.im) == BcdKind::Finite;
}

BcdStatus Modulus(const BcdComplex& z, BcdReal& out) {
  BcdComplex m = z;
  const BcdStatus s = BcdComplexAbs(m);
  out = m.re;
  return s;
}

}  // namespace num
