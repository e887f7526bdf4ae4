// Raising real operations: sign, parts, floor, comparisons, factorial and
// small powers.

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

// Applies the decimal library's in-place operations to a local copy, so the caller's value is left
// unchanged. Failures leave through CasRaiseError or CasRealCheck instead of an error code, so a
// result that comes back can be used directly. The comparisons return relation bits, and the
// floor, factorial and tiny tests are built on them.
BcdReal CasRealAbs(const BcdReal& x) {
  BcdReal r = x;
  BcdAbs(r);
  CasRealCheck(r);
  return r;
}

BcdReal CasRealFrac(const BcdReal& x) {
  BcdReal r = x;
  BcdFracPart(r);
  CasRealCheck(r);
  return r;
}

BcdReal CasRealFloor(const BcdReal& x) {
  // The library's floor works on the exact value; stepping down by one from
  // x itself would round a 14- or 15-digit value to 13 digits first.
  BcdReal r = x;
  // Zero is its own floor and skips the library call.
  if (!CasRealIsZero(r)) BcdFloor(r);
  CasRealCheck(r);
  return r;
}

// Truncates toward zero, then steps down by one if that landed above x: -2.5 gives -2, which is
// greater than -2.5, so the result is -3.
std::int16_t CasRealFloorToShort(const BcdReal& x) {
  // Tested ahead of CasRealCheck, so an error value raises overflow here and not its own code.
  if (BcdKindOf(x) != BcdKind::Finite) CasRaiseError(kCasErrOverflow);
  // Truncated first, so that 32767.9 still reads as 32767.
  BcdReal whole = x;
  BcdIntPart(whole);
  std::int16_t t = 0;
  if (BcdToInt16(whole, t) != 0) CasRaiseError(kCasErrOverflow);
  CasRealCheck(x);
  if (CasRealGreater(CasRealFromShort(t), x)) {
    // -32768.5 truncates to -32768, but its floor -32769 does not fit in 16 bits.
    if (t == -32768) CasRaiseError(kCasErrOverflow);
    --t;
  }
  return t;
}

BcdReal CasRealFromShort(std::int16_t value) {
  BcdReal x{};
  BcdFromInt16(value, x);
  return x;
}

BcdReal CasRealNegate(const BcdReal& x) {
  BcdReal r = x;
  BcdNegate(r);
  return r;
}

int CasRealSign(const BcdReal& x) {
  switch (BcdKindOf(x)) {
    case BcdKind::PlusInfinity:
      return 1;
    case BcdKind::MinusInfinity:
      return -1;
    case BcdKind::Finite: {
      BcdReal r = x;
      const BcdRelation relation = BcdSign(r);
      return relation == BcdGreater ? 1 : relation == BcdLess ? -1 : 0;
    }
    default:
      CasRaiseError(kCasErrOverflow);
  }
}

// Gives exactly 1 or 0, unlike the ordering tests below, whose non-zero answer is a relation bit.
int CasRealEqual(const BcdReal& a, const BcdReal& b) {
  BcdReal r = a;
  return BcdCompareEqual(r, b) == BcdEqual ? 1 : 0;
}

int CasRealIsZero(const BcdReal& x) { return CasRealEqual(x, CasRealZero()); }

// The relation bits double as the answers: 240 (no answer) has none of them.
int CasRealGreater(const BcdReal& a, const BcdReal& b) {
  BcdReal r = a;
  return BcdCompare(r, b) & BcdGreater;
}

int CasRealGreaterOrEqual(const BcdReal& a, const BcdReal& b) {
  BcdReal r = a;
  return BcdCompare(r, b) & (BcdGreater | BcdEqual);
}

int CasRealLess(const BcdReal& a, const BcdReal& b) {
  BcdReal r = a;
  return BcdCompare(r, b) & BcdLess;
}

// The bound is strict: exactly 10^-6 is not tiny, while zero is.
int CasRealIsTiny6(const BcdReal& x) { return CasRealLess(CasRealAbs(x), CasRealTiny6()); }
int CasRealIsTiny10(const BcdReal& x) { return CasRealLess(CasRealAbs(x), CasRealTiny10()); }
int CasRealIsTiny14(const BcdReal& x) { return CasRealLess(CasRealAbs(x), CasRealTiny14()); }
int CasRealIsTiny18(const BcdReal& x) { return CasRealLess(CasRealAbs(x), CasRealTiny18()); }

BcdReal CasRealFactorial(const BcdReal& x) {
  if (!CasRealIsZero(CasRealFrac(x))) CasRaiseError(kCasErrInternal);
  // An integral x outside the 16-bit range raises overflow here, before any multiplying.
  const std::int16_t n = CasRealFloorToShort(x);
  BcdReal result = CasRealOne();
  for (int i = 2; i <= n; ++i) {
    CasErrorCode error = kCasOk;
    result = CasRealMul(result, CasRealFromShort(static_cast<std::int16_t>(i)), &error);
    // A large x stops at the first product that fails, without running on to n.
    if (error != kCasOk) CasRaiseError(kCasErrOverflow);
  }
  return result;
}

// Square and multiply from the highest set bit down. For e = 13 (binary 1101) the result goes x,
// x^3, x^6, x^13.
BcdReal CasRealPowByte(const BcdReal& x, std::uint8_t e) {
  // Must come first: with no bit set, the search for the top bit below would run past bit 0.
  if (e == 0) return CasRealOne();
  BcdReal result = x;
  int bit = 7;
  while (((e >> bit) & 1) == 0) --bit;
  for (--bit; bit >= 0; --bit) {
    CasErrorCode error = kCasOk;
    result = CasRealMul(result, result, &error);
    // Skipped after a failed squaring, so the second product cannot overwrite its error code.
    if (error == kCasOk && ((e >> bit) & 1)) result = CasRealMul(result, x, &error);
    if (error != kCasOk) CasRaiseError(kCasErrOverflow);
  }
  return result;
}
