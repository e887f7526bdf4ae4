/*
 * Arithmetic, elementary functions and text output for a decimal number that may also be plus
 * infinity, minus infinity or indeterminate. Kind reads the class from the stored bits; the
 * arithmetic settles non-finite operands itself and hands finite ones to the BcdVal functions,
 * while the comparisons and BcdNumberAtan2 pass their operands on unchecked. An undefined result
 * comes back as the indeterminate kind, which then carries through further arithmetic. Magnitudes
 * below 1e-10 count as zero where a reciprocal, a product with infinity, a root, a logarithm or a
 * text depends on it. The trigonometric functions work in radians.
 */
#include "backup/framework/numbers/bcd_number.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_radian_turn.h"
#include "backup/algebra/kernel/number_text/calc_string_from_real.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/memstore/text/calc_string.h"

namespace {

// The point is the number of digits before the decimal point: "18" with 3 is 180, and "1" with -9
// is 0.1 x 10^-9, which is 1e-10.
BcdReal FromDigits(const char* digits, std::int16_t point, bool negative = false) {
  BcdReal x{};
  BcdFromDigits(digits, point, negative, x);
  return x;
}

// Pi and half pi cut after 15 digits, not rounded.
BcdReal Pi() { return FromDigits("314159265358979", 1); }
BcdReal HalfPi() { return FromDigits("157079632679489", 1); }
BcdReal OneHundredEighty() { return FromDigits("18", 3); }
// Below this magnitude a finite value counts as zero.
BcdReal Epsilon() { return FromDigits("1", -9); }
BcdReal One() { return BcdValFromInt(1); }
BcdReal MinusOne() { return BcdValFromInt(-1); }

BcdNumber Indeterminate() { return BcdNumber::FromKind(BcdNumber::kIndeterminate); }
BcdNumber PlusInfinity() { return BcdNumber::FromKind(BcdNumber::kPlusInfinity); }
BcdNumber MinusInfinity() { return BcdNumber::FromKind(BcdNumber::kMinusInfinity); }

// Meant for finite values: the callers sort out the other kinds first. The comparison is strict,
// so 1e-10 itself does not count as zero.
bool IsPracticallyZero(const BcdNumber& x) {
  const BcdReal magnitude = BcdValAbs(x.Real());
  const BcdReal epsilon = Epsilon();
  return BcdValLess(magnitude, &epsilon) != 0;
}

bool LessThan(const BcdNumber& x, const BcdReal& bound) { return BcdValLess(x.Real(), &bound) != 0; }
bool GreaterThan(const BcdNumber& x, const BcdReal& bound) { return BcdValGreater(x.Real(), &bound) != 0; }

// 1 - epsilon and kin, computed afresh like the values they bound.
BcdReal OneMinusEpsilon() { const BcdReal e = Epsilon(); return BcdValSub(One(), &e); }
BcdReal OnePlusEpsilon() { const BcdReal e = Epsilon(); return BcdValAdd(One(), &e); }
// The negative side of the band around one: this is -0.9999999999, and MinusOneMinusEpsilon is
// -1.0000000001.
BcdReal EpsilonMinusOne() { const BcdReal one = One(); return BcdValSub(Epsilon(), &one); }
BcdReal MinusOneMinusEpsilon() { const BcdReal e = Epsilon(); return BcdValSub(MinusOne(), &e); }

// Negated, not subtracted from zero: a subtraction would round to 13 digits.
BcdNumber NegativeHalfPi() { return BcdNumber(BcdValNegate(HalfPi())); }

BcdNumber TwoPi() {
  const BcdReal pi = Pi();
  return BcdNumber(BcdValMul(BcdValFromInt(2), &pi));
}

// Whether x sits on an odd multiple of half pi, where the tangent has its
// pole. x = k * (pi/2) + r with k = floor(x / (pi/2)); x lies on a multiple
// of half pi when r is within epsilon of 0 (multiple k) or of pi/2
// (multiple k + 1), and that multiple must be odd: the even ones are the
// zeros of the tangent.
bool IsTangentPole(const BcdReal& x) {
  const BcdReal halfPi = HalfPi();
  const BcdReal k = BcdValFloor(BcdValDiv(x, &halfPi));
  const BcdReal multiple = BcdValMul(k, &halfPi);
  const BcdReal r = BcdValSub(x, &multiple);
  const BcdReal epsilon = Epsilon();
  const BcdReal two = BcdValFromInt(2);
  // A whole number is odd when its half is not whole: 3 gives 1.5, whose floor 1 differs, while 2
  // gives 1, which equals its floor.
  const auto isOdd = [&](BcdReal n) {
    BcdReal half = BcdValDiv(n, &two);
    return BcdValEqual(BcdValFloor(half), &half) == 0;
  };
  // Just above a multiple, k is that multiple: near pi, k = 2 and r is close to 0, so the answer
  // is no pole.
  if (BcdValLess(BcdValAbs(r), &epsilon) != 0) return isOdd(k);
  const BcdReal toNext = BcdValSub(halfPi, &r);
  // Rounding can also leave x just below a multiple, and then k is one too small: slightly under 3
  // pi/2, k = 2 and r is almost pi/2, so k + 1 = 3 is tested and found odd.
  if (BcdValLess(BcdValAbs(toNext), &epsilon) != 0) {
    const BcdReal one = One();
    return isOdd(BcdValAdd(k, &one));
  }
  return false;
}

}  // namespace

// Copies the words as they lie in memory, w0 into the first four bytes, so the byte order within
// each word is the machine's own. No check is made that the bytes form a valid number.
BcdNumber BcdNumber::FromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2) {
  BcdNumber n;
  std::memcpy(n.value_.bytes, &w0, 4);
  std::memcpy(n.value_.bytes + 4, &w1, 4);
  std::memcpy(n.value_.bytes + 8, &w2, 4);
  return n;
}

BcdNumber BcdNumber::FromInt(std::int32_t n) { return BcdNumber(BcdValFromInt(n)); }

// An unlisted kind gives an undefined value, just as kIndeterminate does.
BcdNumber BcdNumber::FromKind(int kind) {
  BcdNumber n;
  switch (kind) {
    case kPlusInfinity: BcdMakePlusInfinity(n.value_); break;
    case kMinusInfinity: BcdMakeMinusInfinity(n.value_); break;
    case kFinite: BcdSetExponentWord(n.value_, 0x0999); break;  // 0 x 10^-1
    default: BcdMakeUndefined(n.value_); break;
  }
  return n;
}

// Infinities and indeterminates give 0, so a caller that must tell them from a real zero has to
// check the kind first.
std::int32_t BcdNumber::ToInt() const { return IsFinite() != 0 ? BcdValToInt(value_) : 0; }

// The top nibble separates finite (0) from infinite (4), and whatever else it holds reads as
// indeterminate. Among infinities, an exponent word up to 0x5000 is plus and a larger one is
// minus; IsNegative uses the same limit, and the two must stay in step or products would get the
// wrong sign.
int BcdNumber::Kind() const {
  switch (HighNibble()) {
    case 0: return kFinite;
    case 4: return ExponentWord() <= 0x5000 ? kPlusInfinity : kMinusInfinity;
    default: return kIndeterminate;
  }
}

int BcdNumber::IsNegative() const {
  if (IsFinite() != 0) {
    const BcdReal zero = BcdValFromInt(0);
    return BcdValLess(value_, &zero) != 0 ? 1 : 0;
  }
  if (IsInfinite() != 0) return ExponentWord() > 0x5000 ? 1 : 0;
  return 0;
}

std::uint8_t BcdNumber::IsModerate() const {
  if (IsFinite() == 0) return 0;
  const BcdReal tenMillion = BcdValFromInt(10000000);
  // The limit belongs to the range: 10000000 and -10000000 are both still moderate.
  return BcdValGreater(BcdValAbs(value_), &tenMillion) == 0 ? 1 : 0;
}

std::uint16_t BcdNumber::ErrorCode() const { return BcdErrorCode(value_); }

// Returns 1 whatever the outcome, so an indeterminate sum shows only in the value. The sum is
// complete before it is assigned, so b may be this same number.
int BcdNumber::AddInPlace(const BcdNumber& b) {
  *this = BcdNumberAdd(*this, b);
  return 1;
}

int BcdNumber::SubtractInPlace(const BcdNumber& b) {
  *this = BcdNumberSub(*this, b);
  return 1;
}

BcdNumber BcdNumber::Negate() const {
  switch (Kind()) {
    case kPlusInfinity: return MinusInfinity();
    case kMinusInfinity: return PlusInfinity();
    case kFinite: return BcdNumber(BcdValNegate(value_));
    default: return *this;
  }
}

BcdNumber BcdNumber::Reciprocal() const {
  if (IsInfinite() != 0) return FromInt(0);
  if (IsIndeterminate() != 0) return *this;
  // Must come before the engine's reciprocal, which is thus spared a zero divisor. The sign picks
  // the infinity: -1e-11 gives minus infinity, while 0 is not negative and gives plus infinity.
  if (IsPracticallyZero(*this)) return IsNegative() != 0 ? MinusInfinity() : PlusInfinity();
  return BcdNumber(BcdValReciprocal(value_));
}

void BcdNumber::Round(int n) {
  if (IsFinite() != 0) value_ = BcdValRound(value_, n);
}

void BcdNumber::ToText(CalcString& out) const {
  switch (Kind()) {
    case kPlusInfinity: out.AssignText("infinity"); return;
    case kMinusInfinity: out.AssignText("-infinity"); return;
    case kIndeterminate: out.AssignText("indeterminate"); return;
    default: break;
  }
  // Residue from earlier rounding prints as a plain 0 rather than as a tiny number: 3e-12 becomes
  // "0".
  if (IsPracticallyZero(*this)) {
    out.AssignText("0");
    return;
  }
  TxtRealToCalcString(value_, out);
}

void BcdNumber::ToTextRounded(int n, CalcString& out) const {
  if (IsFinite() == 0) return ToText(out);
  // Rounding comes before ToText, so its test for zero sees the rounded value.
  BcdNumber(BcdValRound(value_, n)).ToText(out);
}

void BcdNumber::ToMagnitudeText(int* isNegative, CalcString& out) const {
  *isNegative = IsNegative();
  (*isNegative != 0 ? Negate() : *this).ToText(out);
}

// The sign is taken after rounding, so it belongs to the number that is printed and not to the one
// passed in.
void BcdNumber::ToMagnitudeTextRounded(int* isNegative, int n, CalcString& out) const {
  BcdNumber rounded = *this;
  rounded.Round(n);
  rounded.ToMagnitudeText(isNegative, out);
}

// These comparisons look at neither the kind nor epsilon: two values that both print as 0 are
// still compared by their stored values, and the outcome for infinities is left to the BcdVal
// functions.
int BcdNumberEqual(const BcdNumber& a, const BcdNumber& b) { return BcdValEqual(a.Real(), &b.Real()); }
int BcdNumberNotEqual(const BcdNumber& a, const BcdNumber& b) { return BcdValNotEqual(a.Real(), &b.Real()); }
int BcdNumberLess(const BcdNumber& a, const BcdNumber& b) { return BcdValLess(a.Real(), &b.Real()); }
int BcdNumberLessOrEqual(const BcdNumber& a, const BcdNumber& b) { return BcdValLessOrEqual(a.Real(), &b.Real()); }
int BcdNumberGreater(const BcdNumber& a, const BcdNumber& b) { return BcdValGreater(a.Real(), &b.Real()); }
int BcdNumberGreaterOrEqual(const BcdNumber& a, const BcdNumber& b) { return BcdValGreaterOrEqual(a.Real(), &b.Real()); }

// Opposite infinities have no defined sum and give indeterminate; otherwise an infinity absorbs a
// finite operand. With a finite, a non-finite b is itself the answer.
BcdNumber BcdNumberAdd(const BcdNumber& a, const BcdNumber& b) {
  switch (a.Kind()) {
    case BcdNumber::kPlusInfinity:
      return b.Kind() == BcdNumber::kMinusInfinity || b.IsIndeterminate() != 0 ? Indeterminate() : a;
    case BcdNumber::kMinusInfinity:
      return b.Kind() == BcdNumber::kPlusInfinity || b.IsIndeterminate() != 0 ? Indeterminate() : a;
    case BcdNumber::kFinite:
      return b.IsFinite() != 0 ? BcdNumber(BcdValAdd(a.Real(), &b.Real())) : b;
    default:
      return a;
  }
}

BcdNumber BcdNumberSub(const BcdNumber& a, const BcdNumber& b) {
  switch (a.Kind()) {
    case BcdNumber::kPlusInfinity:
      return b.Kind() == BcdNumber::kPlusInfinity || b.IsIndeterminate() != 0 ? Indeterminate() : a;
    case BcdNumber::kMinusInfinity:
      return b.Kind() == BcdNumber::kMinusInfinity || b.IsIndeterminate() != 0 ? Indeterminate() : a;
    case BcdNumber::kFinite:
      switch (b.Kind()) {
        case BcdNumber::kFinite: return BcdNumber(BcdValSub(a.Real(), &b.Real()));
        // Subtracting an infinity turns its sign: 5 minus plus infinity is minus infinity.
        case BcdNumber::kPlusInfinity: return MinusInfinity();
        case BcdNumber::kMinusInfinity: return PlusInfinity();
        default: return Indeterminate();
      }
    default:
      return a;
  }
}

BcdNumber BcdNumberMul(const BcdNumber& a, const BcdNumber& b) {
  if (a.IsIndeterminate() != 0) return a;
  if (a.IsFinite() != 0) {
    if (b.IsFinite() != 0) return BcdNumber(BcdValMul(a.Real(), &b.Real()));
    if (b.IsIndeterminate() != 0) return b;
    // Zero times infinity is undefined, and a magnitude below epsilon is treated the same way.
    // Past this test only the sign of a matters: -2 times plus infinity is minus infinity.
    if (IsPracticallyZero(a)) return Indeterminate();
    return a.IsNegative() != 0 ? b.Negate() : b;
  }
  // a is an infinity.
  if (b.IsInfinite() != 0) return b.IsNegative() != 0 ? a.Negate() : a;
  if (b.IsIndeterminate() != 0) return Indeterminate();
  if (IsPracticallyZero(b)) return Indeterminate();
  return b.IsNegative() != 0 ? a.Negate() : a;
}

// Takes its special cases from Reciprocal and the product: 5 / 0 becomes 5 times plus infinity, so
// plus infinity; 0 / 0 becomes 0 times infinity, and infinity / infinity becomes infinity times 0,
// both indeterminate. A divisor below 1e-10 in magnitude acts as zero.
BcdNumber BcdNumberDiv(const BcdNumber& a, const BcdNumber& b) { return BcdNumberMul(a, b.Reciprocal()); }

BcdNumber BcdNumberPow(const BcdNumber& a, const BcdNumber& b) {
  // Only finite pairs reach the engine; a power of an infinity or to an
  // infinite exponent has no single value worth guessing here.
  if (a.IsFinite() == 0 || b.IsFinite() == 0) return Indeterminate();
  return BcdNumber(BcdValPow(a.Real(), &b.Real()));
}

BcdNumber BcdNumberAbs(const BcdNumber& x) { return x.IsNegative() != 0 ? x.Negate() : x; }

BcdNumber BcdNumberSqrt(const BcdNumber& x) {
  switch (x.Kind()) {
    case BcdNumber::kMinusInfinity: return Indeterminate();
    case BcdNumber::kFinite: break;
    default: return x;
  }
  // Tested before the sign, so that a slightly negative rounding residue such as -1e-11 has the
  // root 0 and not an indeterminate one.
  if (IsPracticallyZero(x)) return BcdNumber::FromKind(BcdNumber::kFinite);
  if (x.IsNegative() != 0) return Indeterminate();
  return BcdNumber(BcdValSqrt(x.Real()));
}

BcdNumber BcdNumberLn(const BcdNumber& x) {
  switch (x.Kind()) {
    case BcdNumber::kMinusInfinity: return Indeterminate();
    case BcdNumber::kFinite: break;
    default: return x;
  }
  // Again ahead of the sign test: -1e-11 gives minus infinity, as 0 does, and only clearly
  // negative values are indeterminate.
  if (IsPracticallyZero(x)) return MinusInfinity();
  if (x.IsNegative() != 0) return Indeterminate();
  return BcdNumber(BcdValLn(x.Real()));
}

BcdNumber BcdNumberExp(const BcdNumber& x) {
  switch (x.Kind()) {
    case BcdNumber::kFinite: return BcdNumber(BcdValExp(x.Real()));
    case BcdNumber::kMinusInfinity: return BcdNumber::FromInt(0);
    default: return x;
  }
}

// The hyperbolic sine keeps the sign of its argument and grows without bound, so either infinity
// is its own result; the even cosine below gives plus infinity for both.
BcdNumber BcdNumberSinh(const BcdNumber& x) { return x.IsFinite() != 0 ? BcdNumber(BcdValSinh(x.Real())) : x; }

BcdNumber BcdNumberCosh(const BcdNumber& x) {
  if (x.IsFinite() != 0) return BcdNumber(BcdValCosh(x.Real()));
  return x.IsInfinite() != 0 ? PlusInfinity() : x;
}

BcdNumber BcdNumberTanh(const BcdNumber& x) {
  switch (x.Kind()) {
    case BcdNumber::kFinite: return BcdNumber(BcdValTanh(x.Real()));
    case BcdNumber::kPlusInfinity: return BcdNumber::FromInt(1);
    case BcdNumber::kMinusInfinity: return BcdNumber::FromInt(-1);
    default: return x;
  }
}

// Sine has no limit at infinity, so an infinite angle is indeterminate; cosine and tangent follow
// the same rule.
BcdNumber BcdNumberSin(const BcdNumber& x) {
  if (x.IsFinite() != 0) return BcdNumber(BcdValSin(x.Real()));
  return x.IsInfinite() != 0 ? Indeterminate() : x;
}

BcdNumber BcdNumberCos(const BcdNumber& x) {
  if (x.IsFinite() != 0) return BcdNumber(BcdValCos(x.Real()));
  return x.IsInfinite() != 0 ? Indeterminate() : x;
}

BcdNumber BcdNumberTan(const BcdNumber& x) {
  if (x.IsFinite() == 0) return x.IsInfinite() != 0 ? Indeterminate() : x;
  // The engine is not asked at a pole. The result has no side: pi/2 and -pi/2 both give plus
  // infinity.
  if (IsTangentPole(x.Real())) return PlusInfinity();
  return BcdNumber(BcdValTan(x.Real()));
}

BcdNumber BcdNumberAsin(const BcdNumber& x) {
  if (x.IsFinite() == 0) return x.IsInfinite() != 0 ? Indeterminate() : x;
  // Arguments that rounding pushed slightly past 1 are still accepted: 1.00000000005 lies within
  // epsilon of 1 and gives pi/2, while 1.001 is indeterminate. The block below mirrors this at -1.
  if (GreaterThan(x, OneMinusEpsilon())) {
    return LessThan(x, OnePlusEpsilon()) ? BcdNumber(HalfPi()) : Indeterminate();
  }
  if (LessThan(x, EpsilonMinusOne())) {
    return GreaterThan(x, MinusOneMinusEpsilon()) ? NegativeHalfPi() : Indeterminate();
  }
  return BcdNumber(BcdValAsin(x.Real()));
}

// Uses the same bands around 1 and -1 as BcdNumberAsin, with the end values 0 and pi.
BcdNumber BcdNumberAcos(const BcdNumber& x) {
  if (x.IsFinite() == 0) return x.IsInfinite() != 0 ? Indeterminate() : x;
  if (GreaterThan(x, OneMinusEpsilon())) {
    return LessThan(x, OnePlusEpsilon()) ? BcdNumber::FromInt(0) : Indeterminate();
  }
  if (LessThan(x, EpsilonMinusOne())) {
    return GreaterThan(x, MinusOneMinusEpsilon()) ? BcdNumber(Pi()) : Indeterminate();
  }
  return BcdNumber(BcdValAcos(x.Real()));
}

BcdNumber BcdNumberAtan(const BcdNumber& x) {
  switch (x.Kind()) {
    case BcdNumber::kPlusInfinity: return BcdNumber(HalfPi());
    case BcdNumber::kMinusInfinity: return NegativeHalfPi();
    case BcdNumber::kFinite: return BcdNumber(BcdValAtan(x.Real()));
    default: return x;
  }
}

// The arguments change places: BcdValArg takes x first and y second. The kinds are not checked
// here.
BcdNumber BcdNumberAtan2(const BcdNumber& y, const BcdNumber& x) { return BcdNumber(BcdValArg(x.Real(), &y.Real())); }

BcdNumber BcdNumberFloor(const BcdNumber& x) { return x.IsFinite() != 0 ? BcdNumber(BcdValFloor(x.Real())) : x; }
BcdNumber BcdNumberCeil(const BcdNumber& x) { return x.IsFinite() != 0 ? BcdNumber(BcdValCeil(x.Real())) : x; }

BcdNumber BcdNumberNormalizeAngle(const BcdNumber& x) {
  // An infinite angle has no place on the circle.
  if (x.IsInfinite() != 0) return Indeterminate();
  if (x.IsFinite() == 0) return x;
  // Within the turn (its 13-digit end included) the angle stays as it is.
  const BcdNumber turn = TwoPi();
  // Both ends are kept, so a full turn stays 2 pi and does not collapse to 0.
  if (BcdNumberLess(x, BcdNumber::FromInt(0)) == 0 && BcdNumberGreater(x, turn) == 0) return x;
  // Turns come off in one step against a wide 2 pi, not turn by turn: each
  // 13-digit step would round, and the errors would add up.
  BcdReal angle = x.Real();
  // Reduces the angle in place; when it reports failure, the angle is dropped and the result is
  // indeterminate.
  if (!BcdRadiansWithinTurn(angle)) return Indeterminate();
  return BcdNumber(angle);
}

// The whole turns are lost in the result: 765 degrees gives the radians of 45, about 0.785.
// BcdNumberRadToDeg does no such reduction, so converting there and back need not return the
// original angle.
BcdNumber BcdNumberDegToRad(const BcdNumber& x) {
  // Whole turns come off the degrees exactly first: scaling a large angle
  // by pi rounds its product, which then misses poles and exact turns.
  BcdReal degrees = x.Real();
  BcdDegreesWithinTurn(degrees);
  return BcdNumberDiv(BcdNumberMul(BcdNumber(degrees), BcdNumber(Pi())), BcdNumber(OneHundredEighty()));
}

BcdNumber BcdNumberRadToDeg(const BcdNumber& x) {
  return BcdNumberDiv(BcdNumberMul(x, BcdNumber(OneHundredEighty())), BcdNumber(Pi()));
}
