#pragma once
// Bounds of ln at a fixed-point value (cas_big_value.h), as close as the
// digits carried allow, for a stored logarithm read back beside its source
// (ln(27/7)->r, then r-ln(27/7), lost every digit in 13-digit steps). The
// value is taken to y·2^k with y in [1/2, 1), and ln y = -2 atanh(w) with
// w = (1-y)/(1+y) ≤ 1/3, whose series x + x³/3 + x⁵/5 ... at least
// ninefolds down per term; ln 2 = 2 atanh(1/3). Every step is rounded down
// at guard digits and the result widened by more than its rounding can
// have moved it.

#include "backup/algebra/simplify/approx/cas_big_value.h"

namespace cas::big {

inline constexpr int kLogGuardDigits = 8;
// Halvings and doublings tried at most: past the reals' range.
inline constexpr int kLogMostHalvings = 1100;

// 2 atanh at w·10^-K for 0 ≤ w ≤ s/3, s = 10^K: rounded down, less than
// *slack units below the value.
inline Big TwiceAtanhSeries(const Big& w, const Big& s, Big* slack) {
  const Big square = Divide(Mul(w, w), s, false);
  Big power = w;
  Big sum = w;
  int terms = 1;
  for (int n = 1; n < 4000 && !power.Bad() && !IsZero(power); ++n, ++terms) {
    power = Divide(Mul(power, square), s, false);
    sum = Add(sum, Divide(power, Int(2 * n + 1), false));
  }
  // Each power is low by at most 3 units (its step and the square's, the
  // earlier error shrinking ninefold), each term by one more.
  *slack = Int(8 * terms + 8);
  return power.Bad() ? Big() : Add(sum, sum);
}

// ln at x·10^-digits (x > 0 exact), as bounds at the same scale.
inline bool LnPointBounds(const Big& x, int digits, Bounds* out) {
  if (x.Bad() || Negative(x) || IsZero(x)) return false;
  const int guarded = digits + kLogGuardDigits;
  const Big guard = Pow10(kLogGuardDigits);
  const Big s = Pow10(guarded);
  const Big half = Divide(s, Int(2), false);
  const Big v = Mul(x, guard);
  // y = v / 2^k in [s/2, s): both ends of its rounding when k > 0.
  int k = 0;
  Big low = v;
  Big high = v;
  Big power = Int(1);
  while (Compare(Divide(v, power, false), s) != 2) {
    if (++k > kLogMostHalvings) return false;
    power = Mul(power, Int(2));
    low = Divide(v, power, false);
    high = Divide(v, power, true);
  }
  while (Compare(low, half) == 2) {
    if (--k < -kLogMostHalvings) return false;
    low = Mul(low, Int(2));
    high = Mul(high, Int(2));
  }
  if (low.Bad() || high.Bad()) return false;
  // ln y = -2 atanh((s-y)/(s+y)): it rises with y.
  Big slack;
  const Big atLow = TwiceAtanhSeries(Divide(Mul(Sub(s, low), s), Add(s, low), true), s, &slack);
  const Big lowSlack = slack;
  const Big atHigh = TwiceAtanhSeries(Divide(Mul(Sub(s, high), s), Add(s, high), false), s, &slack);
  const Big highSlack = slack;
  const Big lnTwo = TwiceAtanhSeries(Divide(s, Int(3), false), s, &slack);
  // The floor of s/3 puts ln 2 at most 2.25 units lower still.
  const Big twoSlack = Add(slack, Int(3));
  const Big kk = Int(k);
  const Big kSlack = Mul(twoSlack, Int(k < 0 ? -k : k));
  const Big lo = Sub(Sub(Mul(kk, lnTwo), kSlack), Add(atLow, lowSlack));
  const Big hi = Add(Add(Add(Mul(kk, lnTwo), kSlack), Negated(atHigh)), highSlack);
  Bounds b{Divide(lo, guard, false), Divide(hi, guard, true)};
  if (Bad(b)) return false;
  *out = std::move(b);
  return true;
}

// ln over the operand's bounds (·10^-digits), which must lie above 0.
inline bool LnBounds(const Bounds& operand, int digits, Bounds* out) {
  Bounds low;
  Bounds high;
  if (Bad(operand) || !LnPointBounds(operand.low, digits, &low) || !LnPointBounds(operand.high, digits, &high))
    return false;
  *out = {low.low, high.high};
  return true;
}

}  // namespace cas::big
