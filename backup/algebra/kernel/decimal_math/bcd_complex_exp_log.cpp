// Exponential and principal logarithm of decimal complex numbers.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"

using namespace bcd_complex_detail;

namespace {

// The error becomes the whole result, with a zero imaginary part, and its code comes back so that
// callers can return this call directly.
BcdStatus FailWith(BcdComplex& z, const BcdReal& error) {
  SetReal(z, error);
  return BcdErrorCode(error);
}

BcdStatus FailWith(BcdComplex& z, std::uint16_t code) {
  BcdReal error{};
  BcdMakeError(code, error);
  return FailWith(z, error);
}

}  // namespace

BcdStatus BcdComplexExp(BcdComplex& z, std::uint16_t mode) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  if (BcdComplexKind(z) == BcdComplexIsReal) return BcdExp(z.re);
  if (mode != 1) return FailWith(z, BcdErrDomain);
  // The real functions overwrite their operand, so they run on copies: z.im is read twice, and z
  // stays intact until every factor has succeeded.
  BcdReal scale = z.re;
  if (BcdExp(scale) != 0) return FailWith(z, scale);
  BcdReal c = z.im;
  if (BcdCos(c, BcdRadians) != 0) return FailWith(z, c);
  BcdReal s = z.im;
  if (BcdSin(s, BcdRadians) != 0) return FailWith(z, s);
  z.re = scale;
  z.im = scale;
  const BcdStatus realStatus = BcdMul(z.re, c);
  return Finish(z, realStatus, BcdMul(z.im, s));
}

BcdStatus BcdComplexLn(BcdComplex& z, std::uint16_t mode, std::uint16_t realOnly) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  if (BcdComplexKind(z) == BcdComplexIsReal) {
    BcdReal probe = z.re;
    // Zero and positive reals end here; a negative real goes on to the complex path unless
    // realOnly is 1.
    if (BcdSign(probe) != BcdLess) return BcdLn(z.re);
    if (realOnly == 1) return FailWith(z, BcdErrNotReal);
  }
  if (mode != 1) return FailWith(z, BcdErrDomain);

  BcdReal a = z.re, b = z.im;
  BcdAbs(a);
  BcdAbs(b);
  BcdReal probe = a;
  // Dividing the smaller magnitude by the larger keeps the ratio at most 1, so its square cannot
  // overflow. Then ln|z| = ln(larger) + ln(1 + ratio^2) / 2: for 3+4i, ln 4 + ln(1.5625) / 2 =
  // 1.38629 + 0.22314 = 1.60944, which is ln 5.
  const bool bLarger = BcdCompare(probe, b) == BcdLess;
  BcdReal larger = bLarger ? b : a;
  BcdReal ratio = bLarger ? a : b;
  BcdDiv(ratio, larger);
  BcdSquare(ratio);
  BcdReal real = larger;
  if (BcdLn(real) != 0) return FailWith(z, real);
  BcdReal zeroTest = ratio;
  // A negative real has ratio 0, and ln(larger) is already the answer.
  if (BcdIsZero(zeroTest) == BcdUnequal) {
    BcdLn1p(ratio);
    BcdReal half;
    BcdMakeHalf(half);
    BcdMul(ratio, half);
    if (BcdAdd(real, ratio) != 0) return FailWith(z, real);
  }
  // The argument needs both original signed parts, so z is overwritten only after this call.
  BcdComplex angle = z;
  const BcdStatus s = BcdComplexArg(angle, BcdRadians);
  z.re = real;
  z.im = angle.re;
  return Finish(z, BcdErrorCode(z.re), s);
}
