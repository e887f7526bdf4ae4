#pragma once
// Bounds of tan^-1 at a fixed-point value (cas_big_value.h), as close as
// the digits carried allow. The long double bounds of cas_value_bounds.h
// keep some 19 digits, and an operand such as 83.58843092115 less the
// degrees of tan^-1(4+2√6) keeps four of them once the two cancel. For
// |x| ≤ 1 the value is Euler's series, x/(1+x²) times the sum of
// (2n)!!/(2n+1)!! (x²/(1+x²))^n, whose terms at least halve; past 1 it is
// ±pi/2 less the value at 1/x. Every step is rounded down at guard digits
// and the sum widened by more than its rounding can have moved it.

#include "backup/algebra/simplify/approx/cas_big_value.h"
#include "backup/algebra/simplify/approx/cas_trig_series.h"

namespace cas::big {

inline constexpr int kArcTanGuardDigits = 8;

// tan^-1 at v·10^-K for 0 ≤ v ≤ s = 10^K: rounded down, off by less than
// *slack units.
inline Big ArcTanSeries(const Big& v, const Big& s, Big* slack) {
  const Big square = Divide(Mul(v, v), s, false);
  const Big denominator = Add(s, square);
  const Big ratio = Divide(Mul(square, s), denominator, false);
  const Big front = Divide(Mul(v, s), denominator, false);
  Big term = s;
  Big sum = s;
  int terms = 1;
  for (int n = 1; n < 4000 && !term.Bad() && !IsZero(term); ++n, ++terms) {
    term = Divide(Mul(Mul(term, ratio), Int(2 * n)), Mul(s, Int(2 * n + 1)), false);
    sum = Add(sum, term);
  }
  // The ratio is off by 3 units, the front by 2 and each term by 2; the
  // sum is below 2 and the front below 1/2, so terms + 14 units hold it.
  *slack = Int(2 * terms + 30);
  return term.Bad() ? Big() : Divide(Mul(front, sum), s, false);
}

// tan^-1 at x·10^-digits (x exact), as bounds at the same scale.
inline bool ArcTanPointBounds(const Big& x, int digits, Bounds* out) {
  const int guarded = digits + kArcTanGuardDigits;
  if (x.Bad() || guarded > kPiDecimals) return false;
  const Big guard = Pow10(kArcTanGuardDigits);
  const Big s = Pow10(guarded);
  const bool negative = Negative(x);
  const Big v = Mul(negative ? Negated(x) : x, guard);
  Bounds g;
  Big slack;
  if (Compare(v, s) != 1) {
    const Big value = ArcTanSeries(v, s, &slack);
    g = {Sub(value, slack), Add(value, slack)};
  } else {
    // pi/2 less tan^-1(1/v): the reciprocal's ends, each rounded outward.
    const Big square = Mul(s, s);
    const Big low = ArcTanSeries(Divide(square, v, false), s, &slack);
    const Big lowSlack = slack;
    const Big high = ArcTanSeries(Divide(square, v, true), s, &slack);
    const Bounds pi = PiBounds(guarded);
    g = {Sub(Divide(pi.low, Int(2), false), Add(high, slack)), Sub(Divide(pi.high, Int(2), true), Sub(low, lowSlack))};
  }
  Bounds b{Divide(g.low, guard, false), Divide(g.high, guard, true)};
  if (negative) b = {Negated(b.high), Negated(b.low)};
  if (Bad(b)) return false;
  *out = std::move(b);
  return true;
}

// tan^-1 over the operand's bounds (·10^-digits): it rises with its operand.
inline bool ArcTanBounds(const Bounds& operand, int digits, Bounds* out) {
  Bounds low;
  Bounds high;
  if (Bad(operand) || !ArcTanPointBounds(operand.low, digits, &low) || !ArcTanPointBounds(operand.high, digits, &high))
    return false;
  *out = {low.low, high.high};
  return true;
}

}  // namespace cas::big
