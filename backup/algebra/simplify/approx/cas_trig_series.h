#pragma once
// Bounds of sin and cos at a fixed-point angle (cas_big_value.h), as close
// as the digits carried allow: the long double bounds of cas_value_bounds.h
// stop near 1E-19 of the value, and sin(0.5) lies 2.7E-19 above the typed
// 0.479425538604203. The angle is brought within pi/4 of 0 by the nearest
// multiple of pi/2, then summed by its Taylor series, every step rounded
// down and the sum widened by a few units per term.

#include <string>

#include "backup/algebra/simplify/approx/cas_big_value.h"

namespace cas::big {

// Decimals of pi carried: bounds at up to this many digits.
inline constexpr int kPiDecimals = 160;

// pi·10^digits between its floor and one more (digits ≤ kPiDecimals).
inline Bounds PiBounds(int digits) {
  static const char kPi[] =
      "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679"
      "821480865132823066470938446095505822317253594081284811174502841";
  const std::string text(kPi, kPi + 1 + digits);
  Big low(BigFromDecimalText(text.c_str()));
  Big high = Add(low, Int(1));
  return {low, high};
}

// sin (or cos) at x·10^-K, |x| below 10^K: the alternating series with each
// term rounded down. A term is within 3 units of its true value, and the
// first one left out is below 3 units: 4 units per term bound the sum.
inline Bounds SeriesBounds(const Big& x, bool sine, const Big& scale) {
  const bool negative = Negative(x);
  const Big magnitude = negative ? Negated(x) : x;
  const Big square = Divide(Mul(magnitude, magnitude), scale, false);
  Big term = sine ? magnitude : scale;
  Big sum = term;
  int power = sine ? 1 : 0;
  int terms = 1;
  for (; terms < 400 && !term.Bad() && !IsZero(term); ++terms) {
    term = Divide(Mul(term, square), Mul(scale, Int((power + 1) * (power + 2))), false);
    power += 2;
    sum = terms % 2 == 1 ? Sub(sum, term) : Add(sum, term);
  }
  const Big slack = Int(4 * terms + 4);
  Bounds b{Sub(sum, slack), Add(sum, slack)};
  if (sine && negative) b = {Negated(b.high), Negated(b.low)};
  return b;
}

// sin (or cos) of the angle between angle.low and angle.high (·10^-digits,
// radians, below 10^9 in size, past the kernel's largest angle): the
// series at the low end less the nearest multiple of pi/2, widened by the
// angle's spread and pi's (neither function moves faster than its angle).
// False when the angle is too large or the integers overflow.
inline bool SinCosBounds(bool sine, const Bounds& angle, int digits, const Big& scale, Bounds* out) {
  if (Bad(angle) || digits > kPiDecimals) return false;
  const Big limit = Mul(Int(1000000000), scale);
  if (Compare(angle.low, Negated(limit)) == 2 || Compare(angle.high, limit) == 1) return false;
  const Bounds pi = PiBounds(digits);
  // The nearest n to low / (pi/2): ⌊(4·low + pi) / (2·pi)⌋.
  const Big n = Divide(Add(Mul(Int(4), angle.low), pi.low), Mul(Int(2), pi.low), false);
  const Big a = Mul(n, pi.low);
  const Big b = Mul(n, pi.high);
  const bool ordered = Compare(a, b) != 1;
  const Big& least = ordered ? a : b;
  const Big& most = ordered ? b : a;
  // The angle less n·pi/2 lies between these two.
  const Big start = Sub(angle.low, Divide(most, Int(2), true));
  const Big end = Sub(angle.high, Divide(least, Int(2), false));
  const Big spread = Sub(end, start);
  // n mod 4 picks the function and its sign.
  const Big quarter = Sub(n, Mul(Divide(n, Int(4), false), Int(4)));
  if (n.Bad() || start.Bad() || spread.Bad() || quarter.Bad()) return false;
  int q = 0;
  while (q < 3 && Compare(quarter, Int(q)) != 0) ++q;
  const bool useSine = sine == (q % 2 == 0);
  const bool negate = sine ? q >= 2 : q == 1 || q == 2;
  Bounds v = SeriesBounds(start, useSine, scale);
  v = {Sub(v.low, spread), Add(v.high, spread)};
  if (negate) v = {Negated(v.high), Negated(v.low)};
  if (Bad(v)) return false;
  *out = std::move(v);
  return true;
}

}  // namespace cas::big
