// Division of decimal complex numbers. The general case works on mantissas
// and decimal exponents so that ac + bd and c^2 + d^2 stay inside the double
// range for parts of any size; the ratio method takes over when that still
// fails.

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

#include <algorithm>

using namespace bcd_complex_detail;

namespace {

// A part split into its decimal exponent and its wide mantissa.
struct Split {
  int exponent;
  BcdWideReal mantissa;
};

Split SplitPart(const BcdReal& x) {
  Split s{BcdExponent(x), {}};
  bcd_detail::ShiftExponent(x, s.exponent, s.mantissa);
  return s;
}

// x.mantissa * y.mantissa * 10^(x.exponent + y.exponent + shift)
BcdWideReal Product(const Split& x, const Split& y, int shift) {
  BcdWideReal p = x.mantissa;
  BcdWideMul(p, y.mantissa);
  BcdWideScalePow10(p, static_cast<std::int16_t>(x.exponent + y.exponent + shift));
  return p;
}

bool IsFinite(const BcdWideReal& w) { return BcdWideKindOf(w) == BcdKind::Finite; }

bool IsZero(const BcdWideReal& w) {
  BcdReal x;
  BcdPack(w, x);
  return IsZeroPart(x);
}

// NR = (ac + bd) or NI = (bc - ad), scaled by 10^(-2m); formed again with
// the scaling split in two when the first form cancels to zero.
BcdWideReal Numerator(const Split& p1, const Split& q1, const Split& p2, const Split& q2, bool subtract, int m) {
  BcdWideReal n = Product(p1, q1, -2 * m);
  const BcdWideReal second = Product(p2, q2, -2 * m);
  subtract ? BcdWideSub(n, second) : BcdWideAdd(n, second);
  if (IsZero(n)) {
    n = Product(p1, q1, -m);
    const BcdWideReal again = Product(p2, q2, -m);
    subtract ? BcdWideSub(n, again) : BcdWideAdd(n, again);
    BcdWideScalePow10(n, static_cast<std::int16_t>(-m));
  }
  return n;
}

BcdWideReal Wide(const BcdReal& x) {
  BcdWideReal w;
  BcdUnpack(x, w);
  return w;
}

BcdWideReal Quotient(BcdWideReal a, const BcdWideReal& b) {
  BcdWideDiv(a, b);
  return a;
}

BcdWideReal Times(BcdWideReal a, const BcdWideReal& b) {
  BcdWideMul(a, b);
  return a;
}

// Ratio method on the unscaled parts.
void RatioMethod(const BcdComplex& num, const BcdComplex& den, BcdWideReal& re, BcdWideReal& im) {
  const BcdWideReal a = Wide(num.re), b = Wide(num.im), c = Wide(den.re), d = Wide(den.im);
  BcdReal absC = den.re, absD = den.im;
  BcdAbs(absC);
  BcdAbs(absD);
  BcdWideReal one;
  BcdWideFromDigits("1", 1, false, one);
  const bool dLarger = BcdCompare(absC, absD) == BcdLess;
  const BcdWideReal& divisor = dLarger ? d : c;
  const BcdWideReal r = Quotient(dLarger ? c : d, divisor);
  BcdWideReal scale = r;
  BcdWideSquare(scale);
  BcdWideAdd(scale, one);
  const BcdWideReal aOver = Quotient(a, divisor);
  const BcdWideReal bOver = Quotient(b, divisor);
  if (dLarger) {
    re = Times(r, aOver);
    BcdWideAdd(re, bOver);
    im = aOver;
    BcdWideSub(im, Times(r, bOver));
    BcdWideReal zero{};
    BcdWideSub(zero, im);
    im = zero;
  } else {
    re = Times(r, bOver);
    BcdWideAdd(re, aOver);
    im = bOver;
    BcdWideSub(im, Times(r, aOver));
  }
  BcdWideDiv(re, scale);
  BcdWideDiv(im, scale);
}

}  // namespace

BcdStatus BcdComplexDiv(BcdComplex& a, const BcdComplex& b) {
  BcdStatus status = 0;
  if (Settle(a, &b, status)) return status;
  const BcdComplex num = a;
  const BcdComplex den = b;
  const bool bZero = IsZeroPart(num.im);
  const bool dZero = IsZeroPart(den.im);
  if (bZero && dZero) return BcdDiv(a.re, den.re);
  if (dZero) {
    if (const BcdStatus s = BcdDiv(a.re, den.re)) return s;
    return Finish(a, 0, BcdDiv(a.im, den.re));
  }
  if (IsZeroPart(den.re)) {
    // (a + bi) / di = b/d - (a/d) i
    a.re = num.im;
    a.im = num.re;
    if (const BcdStatus s = BcdDiv(a.re, den.im)) return s;
    const BcdStatus s = BcdDiv(a.im, den.im);
    if (s == 0) BcdNegate(a.im);
    return Finish(a, 0, s);
  }

  const BcdReal* parts[4] = {&num.re, &num.im, &den.re, &den.im};
  for (const BcdReal* part : parts) {
    if (BcdExponent(*part) == 5000) {
      BcdReal error{};
      BcdMakeError(BcdErrInfiniteOperand, error);
      SetReal(a, error);
      return BcdErrInfiniteOperand;
    }
  }
  const Split sa = SplitPart(num.re), sb = SplitPart(num.im), sc = SplitPart(den.re), sd = SplitPart(den.im);
  const int m = std::max(sc.exponent, sd.exponent);
  BcdWideReal c2, d2;
  bcd_detail::ShiftExponent(den.re, m, c2);
  bcd_detail::ShiftExponent(den.im, m, d2);
  BcdWideSquare(c2);
  BcdWideSquare(d2);
  BcdWideAdd(c2, d2);
  BcdWideReal re = Numerator(sa, sc, sb, sd, false, m);
  BcdWideReal im = Numerator(sb, sc, sa, sd, true, m);
  BcdWideDiv(re, c2);
  BcdWideDiv(im, c2);
  if (!IsFinite(re) || !IsFinite(im)) RatioMethod(num, den, re, im);
  BcdPack(re, a.re);
  BcdPack(im, a.im);
  return Finish(a, BcdErrorCode(a.re), BcdErrorCode(a.im));
}
