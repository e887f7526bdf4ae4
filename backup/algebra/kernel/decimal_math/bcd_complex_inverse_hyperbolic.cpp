#include "backup/algebra/kernel/decimal_math/bcd_complex_inverse_hyperbolic.h"

#include <complex>

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"

using namespace bcd_complex_detail;

namespace {

template <class F> BcdStatus Apply(BcdComplex& z, F f) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  const std::complex<double> w = f(std::complex<double>(BcdToDouble(z.re), BcdToDouble(z.im)));
  BcdFromDouble(w.real(), z.re);
  BcdFromDouble(w.imag(), z.im);
  return Finish(z, BcdErrorCode(z.re), BcdErrorCode(z.im));
}

}  // namespace

bool BcdComplexInverseHyperbolicFits(const BcdComplex& z) {
  return BcdKindOf(z.re) == BcdKind::Finite && BcdKindOf(z.im) == BcdKind::Finite && !IsZeroPart(z.im) &&
         BcdInRealRange(z.re) && BcdInRealRange(z.im);
}

BcdStatus BcdComplexAsinh(BcdComplex& z) {
  return Apply(z, [](std::complex<double> v) { return std::asinh(v); });
}

BcdStatus BcdComplexAcosh(BcdComplex& z) {
  return Apply(z, [](std::complex<double> v) { return std::acosh(v); });
}

BcdStatus BcdComplexAtanh(BcdComplex& z) {
  return Apply(z, [](std::complex<double> v) { return std::atanh(v); });
}

BcdStatus BcdComplexAtan(BcdComplex& z) {
  return Apply(z, [](std::complex<double> v) { return std::atan(v); });
}
