// The simple fraction behind an approximate number: a search between two
// bracketing fractions that takes several mediant steps at once, all in
// decimal-real arithmetic.

#include "backup/algebra/kernel/decimal/bcd_fraction.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"

namespace {

constexpr int kMaxRounds = 51;

struct Fraction {
  BcdReal num;
  BcdReal den;
};

BcdReal Int(std::uint16_t n) {
  BcdReal x;
  BcdFromSmallInt(n, x);
  return x;
}

BcdReal Plus(BcdReal a, const BcdReal& b) {
  BcdAdd(a, b);
  return a;
}
BcdReal Minus(BcdReal a, const BcdReal& b) {
  BcdSub(a, b);
  return a;
}
BcdReal Times(BcdReal a, const BcdReal& b) {
  BcdMul(a, b);
  return a;
}
BcdReal Over(BcdReal a, const BcdReal& b) {
  BcdDiv(a, b);
  return a;
}
BcdReal Whole(BcdReal a) {
  BcdIntPart(a);
  return a;
}

BcdReal ValueOf(const Fraction& q) { return Over(q.num, q.den); }

bool Greater(BcdReal a, const BcdReal& b) { return BcdCompare(a, b) == BcdGreater; }
bool NotGreater(BcdReal a, const BcdReal& b) { return (BcdCompare(a, b) & (BcdLess | BcdEqual)) != 0; }
bool IsFinite(const BcdReal& x) { return BcdKindOf(x) == BcdKind::Finite; }

// C: R when f lies above the midpoint of L and R, else L.
const Fraction& Candidate(const Fraction& l, const Fraction& r, const BcdReal& f) {
  const BcdReal mid = Over(Plus(ValueOf(l), ValueOf(r)), Int(2));
  return Greater(f, mid) ? r : l;
}

// (a.num + k b.num) / (a.den + k b.den)
Fraction Combine(const Fraction& a, const BcdReal& k, const Fraction& b) {
  return {Plus(a.num, Times(k, b.num)), Plus(a.den, Times(k, b.den))};
}

// The fractional part of finite x taken from its digits. Subtracting the
// integer part in binary turned 1.000000000001 into 1 + 1.000088900582E-12,
// so the fraction found was not the one the digits spell.
void ExactFractionPart(BcdReal& x) {
  const std::int16_t e = BcdExponent(x);
  if (e < 0) return;
  const int count = bcd_detail::DigitCount(x);
  if (e >= count - 1) {
    x = BcdReal{};
    return;
  }
  char digits[16] = {};
  int used = 0;
  for (int i = e + 1; i < count; ++i) digits[used++] = static_cast<char>('0' + bcd_detail::DigitAt(x.bytes, i));
  BcdReal sign = x;
  const bool negative = BcdSign(sign) == BcdLess;
  BcdFromDigits(digits, 0, negative, x);
}

}  // namespace

BcdStatus BcdToFraction(BcdReal& x, BcdReal& num, BcdReal& den) {
  BcdReal f = x;
  if (!IsFinite(f)) {
    const BcdStatus fracStatus = BcdFracPart(f);
    x = f;
    return fracStatus;
  }
  ExactFractionPart(f);
  BcdReal zeroTest = f;
  if (BcdIsZero(zeroTest) == BcdEqual) {
    num = Int(0);
    den = Int(1);
    return 0;
  }
  BcdReal sign = x;
  const bool negative = BcdSign(sign) == BcdLess;
  BcdAbs(f);

  // Accepted when |C - f| <= f t, t reaching two digits below the 13th
  // significant digit of the whole value: the integer part and the fraction
  // then give the value back in every digit it shows.
  const int ex = BcdExponent(x);
  BcdReal tolerance = Int(1);
  BcdScalePow10(tolerance, static_cast<std::int16_t>(ex < 0 ? -14 : ex - BcdExponent(f) - 14));
  tolerance = Times(tolerance, f);
  // A value computed to 13 digits holds the fraction beside an integer part
  // in fewer digits than the tolerance asks for (2.333333333333 is 2 + 1/3
  // only to 13 digits): a candidate is also accepted when the integer part
  // and it give back exactly the value, so every digit shown comes back and
  // the search does not run on to a denominator of 10^15.
  BcdReal whole = x;
  BcdIntPart(whole);
  BcdAbs(whole);
  BcdReal magnitude = x;
  BcdAbs(magnitude);
  auto accepted = [&](const Fraction& c) {
    const BcdReal value = ValueOf(c);
    BcdReal error = Minus(value, f);
    BcdAbs(error);
    if (NotGreater(error, tolerance)) return true;
    BcdReal back = Plus(whole, value);
    return BcdCompare(back, magnitude) == BcdEqual;
  };
  // A denominator of 10^15 or more cannot be told apart from its neighbours.
  auto tooLarge = [](const Fraction& c) { return BcdExponent(c.den) > 14; };

  Fraction l{Int(0), Int(1)};
  Fraction r{Int(1), Int(1)};
  BcdReal half;
  BcdMakeHalf(half);
  if (Greater(half, f)) {
    r.den = Whole(Over(Int(1), f));
  } else {
    const BcdReal m = Whole(Over(Int(1), Minus(Int(1), f)));
    l = {Minus(m, Int(1)), m};
  }
  Fraction c = Candidate(l, r, f);
  for (int round = 0; !accepted(c); ++round) {
    if (tooLarge(c)) return BcdMakeError(BcdErrNoFraction, x);
    if (round == kMaxRounds) break;
    // Distances of f from L and from R, each scaled by its denominator.
    const BcdReal ratio = Over(Minus(Times(f, l.den), l.num), Minus(r.num, Times(f, r.den)));
    if (Greater(ratio, Int(1))) {
      l = Combine(l, Whole(ratio), r);
      r = {Plus(r.num, l.num), Plus(r.den, l.den)};
    } else {
      r = Combine(r, Whole(Over(Int(1), ratio)), l);
      l = {Plus(l.num, r.num), Plus(l.den, r.den)};
    }
    c = Candidate(l, r, f);
  }
  if (tooLarge(c)) return BcdMakeError(BcdErrNoFraction, x);

  num = c.num;
  if (negative) BcdNegate(num);
  den = c.den;
  return BcdIntPart(x);
}
