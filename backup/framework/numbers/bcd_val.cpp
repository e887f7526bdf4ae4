#include "backup/framework/numbers/bcd_val.h"

#include <algorithm>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_arg.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"
#include "backup/algebra/kernel/decimal_math/bcd_pow.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"

namespace {

int Compare(BcdReal a, const BcdReal* b) { return BcdCompare(a, *b); }
int CompareEqual(BcdReal a, const BcdReal* b) { return BcdCompareEqual(a, *b); }

bool IsFiniteKind(const BcdReal& a) { return (a.bytes[0] >> 4) == 0; }

BcdReal BcdOne() { return BcdValFromInt(1); }

}  // namespace

int BcdValEqual(BcdReal a, const BcdReal* b) { return CompareEqual(a, b) & 1; }
int BcdValNotEqual(BcdReal a, const BcdReal* b) { return CompareEqual(a, b) & 6; }
int BcdValLess(BcdReal a, const BcdReal* b) { return Compare(a, b) & 2; }
int BcdValGreater(BcdReal a, const BcdReal* b) { return Compare(a, b) & 4; }
int BcdValLessOrEqual(BcdReal a, const BcdReal* b) { return Compare(a, b) & 3; }
int BcdValGreaterOrEqual(BcdReal a, const BcdReal* b) { return Compare(a, b) & 5; }

BcdReal BcdValAdd(BcdReal a, const BcdReal* b) { return BcdAdd(a, *b), a; }
BcdReal BcdValSub(BcdReal a, const BcdReal* b) { return BcdSub(a, *b), a; }
BcdReal BcdValMul(BcdReal a, const BcdReal* b) { return BcdMul(a, *b), a; }
BcdReal BcdValDiv(BcdReal a, const BcdReal* b) { return BcdDiv(a, *b), a; }
BcdReal BcdValPow(BcdReal a, const BcdReal* b) { return BcdPow(a, *b), a; }

BcdReal BcdValReciprocal(BcdReal a) { return BcdReciprocal(a), a; }
BcdReal BcdValSqrt(BcdReal a) { return BcdSqrt(a), a; }
BcdReal BcdValAbs(BcdReal a) { return BcdAbs(a), a; }
BcdReal BcdValNegate(BcdReal a) { return BcdNegate(a), a; }
BcdReal BcdValLn(BcdReal a) { return BcdLn(a), a; }
BcdReal BcdValLog10(BcdReal a) { return BcdLog10(a), a; }
BcdReal BcdValExp(BcdReal a) { return BcdExp(a), a; }
BcdReal BcdValSin(BcdReal a) { return BcdSin(a, BcdRadians), a; }
BcdReal BcdValCos(BcdReal a) { return BcdCos(a, BcdRadians), a; }
BcdReal BcdValTan(BcdReal a) { return BcdTan(a, BcdRadians), a; }
BcdReal BcdValAsin(BcdReal a) { return BcdAsin(a, BcdRadians), a; }
BcdReal BcdValAcos(BcdReal a) { return BcdAcos(a, BcdRadians), a; }
BcdReal BcdValAtan(BcdReal a) { return BcdAtan(a, BcdRadians), a; }
BcdReal BcdValArg(BcdReal re, const BcdReal* im) {
  BcdReal y = *im;
  BcdArg(re, y, BcdRadians);
  return re;
}
BcdReal BcdValSinh(BcdReal a) { return BcdSinh(a), a; }
BcdReal BcdValCosh(BcdReal a) { return BcdCosh(a), a; }
BcdReal BcdValTanh(BcdReal a) { return BcdTanh(a), a; }
BcdReal BcdValAsinh(BcdReal a) { return BcdAsinh(a), a; }
BcdReal BcdValAcosh(BcdReal a) { return BcdAcosh(a), a; }
BcdReal BcdValAtanh(BcdReal a) { return BcdAtanh(a), a; }

int BcdValSign(BcdReal a) {
  const BcdRelation sign = BcdSign(a);
  if (sign == BcdLess) return -1;
  if (sign == BcdEqual) return 0;
  return 1;
}

int BcdValIsZero(BcdReal a) { return BcdIsZero(a) == BcdEqual ? 1 : 0; }

std::int32_t BcdValToInt(BcdReal a) {
  if (BcdKindOf(a) != BcdKind::Finite) return 0;
  std::int32_t n = 0;
  if (BcdToInt32(a, n) == 0) return n;
  // Beyond the 32-bit range the nearest end stands for the value.
  return BcdValSign(a) < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}

BcdReal BcdValFromInt(std::int32_t n) {
  BcdReal x{};
  BcdFromInt32(n, x);
  return x;
}

BcdReal BcdValFloor(BcdReal a) {
  BcdReal whole = a;
  BcdIntPart(whole);
  if (BcdValSign(a) == -1) {
    BcdReal fraction = a;
    BcdFracPart(fraction);
    if (BcdValIsZero(fraction) == 0) {
      const BcdReal one = BcdOne();
      BcdSub(whole, one);
    }
  }
  return whole;
}

BcdReal BcdValCeil(BcdReal a) {
  BcdReal whole = a;
  BcdIntPart(whole);
  if (BcdValSign(a) == 1) {
    BcdReal fraction = a;
    BcdFracPart(fraction);
    if (BcdValIsZero(fraction) == 0) {
      const BcdReal one = BcdOne();
      BcdAdd(whole, one);
    }
  }
  return whole;
}

BcdReal BcdValRound(BcdReal a, int n) {
  if (!IsFiniteKind(a)) return a;
  BcdReal fraction = a;
  BcdFracPart(fraction);
  BcdReal whole = a;
  BcdIntPart(whole);
  if (BcdValSign(fraction) == 0) return whole;
  const bool wholeNonZero = BcdValIsZero(whole) == 0;
  // Places kept after the point: those left by the integer digits, or
  // those that give a pure fraction n significant digits (none when no
  // digit is asked for: then it is rounded to an integer too).
  const int fractionPlaces = n > 0 ? n - BcdExponent(a) - 1 : 0;
  const int places = std::max(wholeNonZero ? n - (BcdExponent(whole) + 1) : fractionPlaces, 0);
  // The fraction's own significant digits kept; the rounding routine takes
  // at most 14, one more gives its error value.
  if (places + BcdExponent(fraction) + 1 >= 15) {
    BcdRoundSignificant(fraction, 16);
    return fraction;
  }
  // The value itself is rounded at that place, on its digits, so the unit
  // carried out of the fraction reaches the integer digits (7.06 to two
  // digits is 7.1, 9.96 is 10). A value keeps the kernel's 13 digits at most.
  const int kept = places + BcdExponent(a) + 1;
  if (kept < 0) return BcdValFromInt(0);
  BcdRoundSignificant(a, static_cast<std::uint16_t>(std::min(kept, 13) + 1));
  return a;
}
