// Principal square root of a decimal complex number. The general case
// scales the parts by an even power of ten first, so that re + |z| cannot
// overflow and a small imaginary part is not lost.

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

#include <algorithm>
#include <cstring>

using namespace bcd_complex_detail;

namespace {

BcdWideReal WideInt(const char* digits) {
  BcdWideReal w;
  BcdWideFromDigits(digits, 1, false, w);
  return w;
}

BcdStatus SqrtFailWith(BcdComplex& z, std::uint16_t code) {
  BcdReal error{};
  BcdMakeError(code, error);
  SetReal(z, error);
  return code;
}

// (w, signum(y) w) with w = sqrt(|y| / 2): the root of a pure imaginary yi.
BcdStatus ImaginaryRoot(BcdComplex& z) {
  BcdReal y = z.im;
  BcdAbs(y);
  BcdWideReal w;
  BcdUnpack(y, w);
  if (BcdExponentWord(y) <= 1) {
    // |y| / 2 would fall below the smallest exponent.
    BcdWideSqrt(w);
    BcdWideReal half = WideInt("2");
    BcdWideSqrt(half);
    BcdWideDiv(half, WideInt("2"));
    BcdWideMul(w, half);
  } else {
    BcdWideDiv(w, WideInt("2"));
    BcdWideSqrt(w);
  }
  BcdReal root;
  BcdPack(w, root);
  BcdReal sign = z.im;
  BcdSignum(sign);
  BcdReal imag = root;
  BcdMul(imag, sign);
  z.re = root;
  z.im = imag;
  return Finish(z, BcdErrorCode(z.re), BcdErrorCode(z.im));
}

}  // namespace

BcdStatus BcdComplexSqrt(BcdComplex& z, std::uint16_t mode) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  const bool real = BcdComplexKind(z) == BcdComplexIsReal;
  if (mode == 1) {
    if (!real) return SqrtFailWith(z, BcdErrNotReal);
    return BcdSqrt(z.re);
  }
  if (real) {
    BcdReal probe = z.re;
    if (BcdSign(probe) == BcdLess) {
      BcdReal magnitude = z.re;
      BcdAbs(magnitude);
      const BcdStatus s = BcdSqrt(magnitude);
      std::memset(z.re.bytes, 0, sizeof z.re.bytes);
      z.im = magnitude;
      return Finish(z, 0, s);
    }
    return BcdSqrt(z.re);
  }
  if (IsZeroPart(z.re)) return ImaginaryRoot(z);

  BcdComplex modulus = z;
  if (const BcdStatus s = BcdComplexAbs(modulus)) return SqrtFailWith(z, s);
  const BcdReal m = modulus.re;
  const int er = BcdExponent(z.re), ei = BcdExponent(z.im), em = BcdExponent(m);
  if (er == 5000 || ei == 5000 || em == 5000) return SqrtFailWith(z, BcdErrInfiniteOperand);
  const int h = std::max({er, ei, em}) / 2;

  BcdWideReal re, im, mod;
  bcd_detail::ShiftExponent(z.re, 2 * h, re);
  bcd_detail::ShiftExponent(z.im, 2 * h, im);
  bcd_detail::ShiftExponent(m, 2 * h, mod);
  BcdReal scaledIm;
  BcdPack(im, scaledIm);
  const bool imUnscaled = IsZeroPart(scaledIm);
  if (imUnscaled) BcdUnpack(z.im, im);

  BcdReal probe = z.re;
  const bool positive = BcdSign(probe) == BcdGreater;
  // t = sqrt(2 (re + m)) for re > 0, sqrt(2 (m - re)) for re < 0.
  BcdWideReal t = positive ? re : mod;
  positive ? BcdWideAdd(t, mod) : BcdWideSub(t, re);
  BcdWideMul(t, WideInt("2"));
  BcdWideSqrt(t);
  BcdWideReal halfT = t;
  BcdWideDiv(halfT, WideInt("2"));
  BcdWideReal divided = im;
  BcdReal imSign = z.im;
  BcdSignum(imSign);
  if (!positive) {
    BcdReal absIm;
    BcdPack(im, absIm);
    BcdAbs(absIm);
    BcdUnpack(absIm, divided);
    BcdWideReal sign;
    BcdUnpack(imSign, sign);
    BcdWideMul(halfT, sign);
  }
  BcdWideDiv(divided, t);

  // Undo the scaling: the part divided by t comes back by 10^-h when the
  // imaginary part was used unscaled.
  BcdWideReal dividedBack, otherBack;
  bcd_detail::ShiftExponent(divided, imUnscaled ? h : -h, dividedBack);
  bcd_detail::ShiftExponent(halfT, -h, otherBack);
  BcdPack(positive ? otherBack : dividedBack, z.re);
  BcdPack(positive ? dividedBack : otherBack, z.im);
  return Finish(z, BcdErrorCode(z.re), BcdErrorCode(z.im));
}
