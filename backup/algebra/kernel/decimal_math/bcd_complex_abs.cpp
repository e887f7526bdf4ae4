// Modulus and angle of a decimal complex number. The modulus scales both
// parts by the larger one's power of ten before squaring, so that parts near
// the ends of the double range do not overflow or vanish in the squares.

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal_math/bcd_arg.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

using namespace bcd_complex_detail;

namespace {

bool IsInfiniteReal(const BcdReal& x) {
  const BcdKind k = BcdKindOf(x);
  return k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity;
}

}  // namespace

BcdStatus BcdComplexAbs(BcdComplex& z) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  if (BcdComplexKind(z) == BcdComplexIsReal) return BcdAbs(z.re);
  // One infinite part decides the modulus whatever the other is, and it must be handled before
  // exponents are read for scaling.
  if (IsInfiniteReal(z.re) || IsInfiniteReal(z.im)) {
    BcdReal inf{};
    BcdMakePlusInfinity(inf);
    SetReal(z, inf);
    return 0;
  }
  BcdReal a = z.re;
  BcdReal b = z.im;
  BcdAbs(a);
  BcdAbs(b);
  // With a zero real part the modulus is |b| itself, so no digit is disturbed by squaring and
  // taking the root.
  if (IsZeroPart(a)) {
    SetReal(z, b);
    return 0;
  }
  BcdReal larger = a;
  BcdReal smaller = b;
  // The comparison gets a copy as its first operand, so a reaches the scaling below unchanged.
  BcdReal probe = a;
  if (BcdCompare(probe, b) == BcdLess) {
    larger = b;
    smaller = a;
  }
  const std::int16_t e = BcdExponent(larger);
  if (e == 5000) {
    BcdReal error{};
    BcdMakeError(BcdErrInfiniteOperand, error);
    SetReal(z, error);
    return BcdErrInfiniteOperand;
  }

  BcdWideReal wa, wb;
  // Both parts are divided by 10^e and the root is multiplied back. For 3E200 + 4E200i, e is 200:
  // 9 + 16 = 25, root 5, result 5E200; unscaled, the squares would pass the double range.
  bcd_detail::ShiftExponent(a, e, wa);
  bcd_detail::ShiftExponent(b, e, wb);
  BcdWideSquare(wa);
  BcdWideSquare(wb);
  BcdWideAdd(wa, wb);
  BcdReal sum;
  BcdPack(wa, sum);
  BcdWideReal result;
  // The packed sum serves only this test; the root is taken from the wide wa to keep its extra
  // digits.
  if (BcdKindOf(sum) == BcdKind::Finite && !IsZeroPart(sum)) {
    BcdWideSqrt(wa);
    bcd_detail::ShiftExponent(wa, -e, result);
  } else {
    // L * sqrt(1 + (s / L)^2)
    BcdWideReal ratio, one;
    // Dividing the smaller part by the larger keeps the ratio at 1 or below, so its square cannot
    // overflow.
    BcdUnpack(smaller, ratio);
    BcdUnpack(larger, result);
    BcdWideDiv(ratio, result);
    BcdWideSquare(ratio);
    BcdWideFromDigits("1", 1, false, one);
    BcdWideAdd(ratio, one);
    BcdWideSqrt(ratio);
    BcdWideMul(result, ratio);
  }
  BcdReal modulus;
  BcdPack(result, modulus);
  SetReal(z, modulus);
  return BcdErrorCode(modulus);
}

BcdStatus BcdComplexArg(BcdComplex& z, std::uint16_t unit) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  // BcdArg uses its second operand as working space, so it gets a copy of the imaginary part.
  BcdReal y = z.im;
  const BcdStatus s = BcdArg(z.re, y, unit);
  // The angle is already in z.re; this call clears the old imaginary part, also when BcdArg
  // returned an error.
  SetReal(z, z.re);
  return s;
}
