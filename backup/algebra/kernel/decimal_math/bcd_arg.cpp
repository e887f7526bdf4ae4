// The angle of a point (x, y): the arc tangent of y / x, moved into the
// right half turn by the signs of the parts. Where both parts read exactly
// in long double the angle is taken from them at once and rounded once: the
// quotient rounded to 13 digits first moved the 13th digit of the angle
// (arg(3.9544+0.75i) showed 10.73928292262 degrees for 10.739282922627).

#include "backup/algebra/kernel/decimal_math/bcd_arg.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"

#include <algorithm>
#include <cmath>

using namespace bcd_detail;

namespace {

// The half turn in the unit: 180 degrees, pi radians, 200 grads.
void HalfTurn(std::uint16_t unit, BcdReal& h) {
  if (unit == BcdDegrees) {
    BcdFromDigits("18", 3, false, h);
  } else if (unit == BcdRadians) {
    BcdMakePi(h);
  } else {
    BcdFromDigits("2", 3, false, h);
  }
}

// The quarter turn, formed as H / 2 in the wide kernel.
void QuarterTurn(std::uint16_t unit, BcdWideReal& q) {
  BcdReal h;
  HalfTurn(unit, h);
  BcdUnpack(h, q);
  BcdWideReal two;
  BcdWideFromDigits("2", 1, false, two);
  BcdWideDiv(q, two);
}

}  // namespace

BcdStatus BcdArg(BcdReal& x, BcdReal& y, std::uint16_t unit) {
  BcdStatus status = 0;
  if (SettleBinary(x, y, status)) return status;
  const BcdKind kx = Kind(x);
  const BcdKind ky = Kind(y);
  if (IsInfinite(kx) && IsInfinite(ky)) {
    MakeUndefined(x);
    return 0;
  }
  const double vx = Read(x);
  const double vy = Read(y);
  if (vx == 0.0 && vy == 0.0) {
    MakeUndefined(x);
    return 0;
  }
  if (vy == 0.0) {
    if (vx > 0) {
      MakeZero(x);
    } else {
      HalfTurn(unit, x);
    }
    return 0;
  }
  if (vx == 0.0) {
    BcdSignum(y);
    BcdWideReal quarter;
    QuarterTurn(unit, quarter);
    BcdWideReal sign;
    BcdUnpack(y, sign);
    BcdWideMul(quarter, sign);
    BcdPack(quarter, x);
    return BcdErrorCode(x);
  }

  long double lx = 0;
  long double ly = 0;
  if ((unit == BcdDegrees || unit == BcdRadians) && BcdToLongDouble(x, &lx) && BcdToLongDouble(y, &ly) &&
      std::isfinite(lx) && std::isfinite(ly) && lx != 0 && ly != 0 && std::fabs(lx) != std::fabs(ly)) {
    return BcdAngleFromRadians(std::atan2(ly, lx), unit, x);
  }

  BcdWideReal q;
  BcdUnpack(y, q);
  BcdWideReal wx;
  BcdUnpack(x, wx);
  BcdWideDiv(q, wx);
  if (BcdWideKindOf(q) == BcdKind::Undefined) {
    // Both parts beyond the double range: their ratio does not depend on a
    // common power of ten, so it is formed from the parts brought down by
    // the larger exponent. (Answering a quarter turn here would put
    // (1E400, 1E400) at 90 degrees instead of 45.)
    const int shift = std::max(DecodeExponent(BcdExponentWord(x)), DecodeExponent(BcdExponentWord(y)));
    ShiftExponent(y, shift, q);
    ShiftExponent(x, shift, wx);
    BcdWideDiv(q, wx);
  }

  BcdReal ratio;
  BcdPack(q, ratio);
  BcdReal angle;
  BcdWideAtan(q, unit);
  BcdPack(q, angle);
  if (unit == BcdRadians && BcdKindOf(ratio) == BcdKind::Finite) {
    // A ratio of exactly +-1 gives the quarter-pi constant itself rather
    // than the arc tangent rounded twice through grads.
    BcdReal one;
    BcdFromSmallInt(1, one);
    BcdReal minusOne = one;
    BcdNegate(minusOne);
    if (BcdCompareEqual(ratio, one) == BcdEqual) {
      BcdMakeQuarterPi(angle);
    } else if (BcdCompareEqual(ratio, minusOne) == BcdEqual) {
      BcdMakeQuarterPi(angle);
      BcdNegate(angle);
    }
  }
  if (vx > 0) {
    x = angle;
    return BcdErrorCode(x);
  }
  BcdSignum(y);
  BcdReal half;
  HalfTurn(unit, half);
  BcdMul(y, half);
  x = angle;
  return BcdAdd(x, y);
}
