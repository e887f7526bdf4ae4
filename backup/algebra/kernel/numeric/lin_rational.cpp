/*
 * Calculates with exact fractions for as long as their parts fit, and with rounded decimals after
 * that. The four operations try the exact route on copies; when a product or sum is refused,
 * DecimalOp starts again from the untouched operands, and an exact result goes through
 * SimNormalise for lowest terms. A decimal operand makes the result decimal until SimToExact or
 * SimFromReal finds a fraction for it. Failures can travel as error values inside a decimal
 * numerator with status 0, so a caller has to look at the value as well as the return code. The
 * complex operations are built from the real ones and leave an error in the real part.
 */
#include "backup/algebra/kernel/numeric/lin_rational.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_fraction.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"

namespace {

constexpr std::uint8_t kDecimalFlagByte = 9;
// Returned while the output already holds a usable decimal, so a caller may ignore it.
constexpr BcdStatus kNoFraction = 18;

// Must come after an assignment to x.num, which overwrites the flag byte along with the rest.
void SetFlag(SimRational& x, bool decimal) { x.num.bytes[kDecimalFlagByte] = decimal ? 1 : 0; }

BcdReal One() {
  BcdReal x{};
  BcdFromInt16(1, x);
  return x;
}

// Accepts a numerator with its flag still set, because the byte is cleared in a copy first. Error
// and undefined values count as not zero.
bool IsZeroReal(const BcdReal& x) {
  BcdReal copy = x;
  copy.bytes[kDecimalFlagByte] = 0;
  return BcdKindOf(copy) == BcdKind::Finite && BcdIsZero(copy) == BcdEqual;
}

// A clean copy of the numerator (flag byte cleared).
BcdReal Num(const SimRational& x) {
  BcdReal n = x.num;
  n.bytes[kDecimalFlagByte] = 0;
  return n;
}

// The value may also be an error or undefined; it is then carried in the numerator.
SimRational Decimal(const BcdReal& value) {
  SimRational r{};
  r.num = value;
  r.den = One();
  SetFlag(r, true);
  return r;
}

// Exponent 12 admits 9999999999999 and refuses 10^13. Zero is accepted before its exponent is
// looked at.
bool WithinLimit(const BcdReal& x) { return IsZeroReal(x) || BcdExponent(x) <= kSimExactMaxExponent; }

// a op b computed on the decimal values; the result is decimal.
template <class Op>
BcdStatus DecimalOp(SimRational& a, const SimRational& b, Op op) {
  BcdReal x{}, y{};
  // Both operands are converted before a is written, so a and b may be the same object. A failed
  // conversion leaves a as it was.
  if (const BcdStatus s = SimToReal(a, x)) return s;
  if (const BcdStatus s = SimToReal(b, y)) return s;
  const BcdStatus s = op(x, y);
  // Stored even when op failed, so that a then carries what the operation left.
  a = Decimal(x);
  return s;
}

// Products and sums of exact parts, computed only while every
// intermediate stays exact; false sends the caller to the decimal path.
bool ExactMul(BcdReal a, const BcdReal& b, BcdReal& out) {
  // The first factor is a by-value copy and out is written on success alone, so a refusal costs
  // the caller nothing. 5E6 * 4E6 = 2E13 is refused although its digits are exact, because it
  // passes the limit.
  if (BcdMul(a, b) != 0 || !WithinLimit(a)) return false;
  out = a;
  return true;
}

// Cross-multiplies over the common denominator: 1/6 + 1/4 gives left 4, right 6 and den 24, hence
// 10/24, which SimNormalise reduces to 5/12.
BcdStatus AddSub(SimRational& a, const SimRational& b, bool subtract) {
  auto op = [subtract](BcdReal& x, const BcdReal& y) { return subtract ? BcdSub(x, y) : BcdAdd(x, y); };
  if (SimIsDecimal(a) || SimIsDecimal(b)) return DecimalOp(a, b, op);
  BcdReal left{}, right{}, den{};
  if (!ExactMul(Num(a), b.den, left) || !ExactMul(a.den, Num(b), right) || !ExactMul(a.den, b.den, den)) {
    return DecimalOp(a, b, op);
  }
  if (op(left, right) != 0 || !WithinLimit(left)) return DecimalOp(a, b, op);
  a.num = left;
  a.den = den;
  SetFlag(a, false);
  return SimNormalise(a);
}

}  // namespace

bool SimIsDecimal(const SimRational& x) { return x.num.bytes[kDecimalFlagByte] != 0; }

SimRational SimExactZero() {
  SimRational z{};
  z.den = One();
  return z;
}

BcdStatus SimFromReal(const BcdReal& x, SimRational& out) {
  // The decimal form is stored first, so each return of kNoFraction below leaves a valid number in
  // out.
  out = Decimal(x);
  if (BcdKindOf(x) != BcdKind::Finite) return kNoFraction;
  if (IsZeroReal(x)) {
    out = SimExactZero();
    return 0;
  }
  const std::int16_t e = BcdExponent(x);
  // Outside these exponents no fraction can fit: above 12 the numerator is too large, and below
  // -13 even a numerator of 1 needs a denominator past 10^13.
  if (e < -13 || e > 12) return kNoFraction;
  BcdReal integer = x;
  BcdReal p{}, q{};
  // Splits x into a whole part and p/q, which are joined again as (integer * q + p) / q: 2.75
  // gives 2 and 3/4, hence 11/4.
  if (BcdToFraction(integer, p, q) != 0) return kNoFraction;
  BcdReal numerator{};
  if (!ExactMul(integer, q, numerator)) return kNoFraction;
  if (BcdAdd(numerator, p) != 0 || !WithinLimit(numerator) || !WithinLimit(q)) return kNoFraction;
  out.num = numerator;
  out.den = q;
  SetFlag(out, false);
  return 0;
}

// A decimal that holds an error value is handed over with status 0; the division of an exact
// fraction is the one step here that can report a failure.
BcdStatus SimToReal(const SimRational& x, BcdReal& out) {
  out = Num(x);
  if (SimIsDecimal(x)) return 0;
  return BcdDiv(out, x.den);
}

BcdStatus SimToExact(SimRational& x) {
  if (!SimIsDecimal(x)) return 0;
  SimRational exact{};
  // Without a fraction x simply stays decimal, which is no failure, so the function returns 0
  // either way.
  if (SimFromReal(Num(x), exact) == 0) x = exact;
  return 0;
}

// Euclid's method, with the remainder formed as a - floor(a / y) * y. For 12 and 18 the pairs run
// (18, 12), (12, 6), (6, 0) and a ends as 6; with b = 0, a is returned unchanged.
BcdStatus SimGcd(BcdReal& a, const BcdReal& b) {
  BcdReal y = b;
  while (!IsZeroReal(y)) {
    BcdReal q = a;
    if (const BcdStatus s = BcdDiv(q, y)) return s;
    BcdFloor(q);
    if (const BcdStatus s = BcdMul(q, y)) return s;
    BcdReal r = a;
    if (const BcdStatus s = BcdSub(r, q)) return s;
    a = y;
    y = r;
    BcdReal probe = y;
    // A remainder that is not positive ends the loop, so a quotient that rounding lifted to the
    // next integer cannot send a negative operand round again.
    if (BcdSign(probe) != BcdGreater) break;
  }
  return 0;
}

BcdStatus SimNormalise(SimRational& x) {
  if (SimIsDecimal(x)) return 0;
  if (IsZeroReal(x.num)) {
    x = SimExactZero();
    return 0;
  }
  if (IsZeroReal(x.den)) {
    // The status is 0 here: dividing a nonzero fraction by an exact 0 shows in the value and not
    // in the return code.
    BcdReal u{};
    BcdMakeUndefined(u);
    x = Decimal(u);
    return 0;
  }
  if (!WithinLimit(x.num) || !WithinLimit(x.den)) {
    BcdReal v = Num(x);
    const BcdStatus s = BcdDiv(v, x.den);
    x = Decimal(v);
    return s;
  }
  BcdReal den = x.den;
  // Changing both signs keeps the value and gives SimGcd the non-negative operands it needs: 6/-4
  // becomes -6/4, the gcd is 2 and the result is -3/2.
  if (BcdSign(den) == BcdLess) {
    BcdNegate(x.num);
    BcdNegate(x.den);
  }
  BcdReal g = Num(x);
  BcdAbs(g);
  if (const BcdStatus s = SimGcd(g, x.den)) return s;
  if (!IsZeroReal(g)) {
    if (const BcdStatus s = BcdDiv(x.num, g)) return s;
    if (const BcdStatus s = BcdDiv(x.den, g)) return s;
  }
  SetFlag(x, false);
  return 0;
}

BcdStatus SimAdd(SimRational& a, const SimRational& b) { return AddSub(a, b, false); }
BcdStatus SimSub(SimRational& a, const SimRational& b) { return AddSub(a, b, true); }

BcdStatus SimMul(SimRational& a, const SimRational& b) {
  auto op = [](BcdReal& x, const BcdReal& y) { return BcdMul(x, y); };
  if (SimIsDecimal(a) || SimIsDecimal(b)) return DecimalOp(a, b, op);
  BcdReal num{}, den{};
  if (!ExactMul(Num(a), Num(b), num) || !ExactMul(a.den, b.den, den)) return DecimalOp(a, b, op);
  a.num = num;
  a.den = den;
  SetFlag(a, false);
  return SimNormalise(a);
}

// Multiplies by the reciprocal without inverting b first. A negative b therefore makes the new
// denominator negative, and SimNormalise moves that sign to the numerator.
BcdStatus SimDiv(SimRational& a, const SimRational& b) {
  auto op = [](BcdReal& x, const BcdReal& y) { return BcdDiv(x, y); };
  if (SimIsDecimal(a) || SimIsDecimal(b)) return DecimalOp(a, b, op);
  BcdReal num{}, den{};
  if (!ExactMul(Num(a), b.den, num) || !ExactMul(a.den, Num(b), den)) return DecimalOp(a, b, op);
  a.num = num;
  a.den = den;
  SetFlag(a, false);
  return SimNormalise(a);
}

std::uint16_t SimIsZero(const SimRational& x) {
  BcdReal n = Num(x);
  return BcdIsZero(n);
}

BcdStatus SimAbs(SimRational& x) {
  // The flag has to be read before the numerator is replaced by its flagless copy. The denominator
  // needs no change, as the sign lives in the numerator.
  const bool decimal = SimIsDecimal(x);
  BcdReal n = Num(x);
  const BcdStatus s = BcdAbs(n);
  x.num = n;
  SetFlag(x, decimal);
  return s;
}

BcdStatus SimNegate(SimRational& x) {
  const bool decimal = SimIsDecimal(x);
  BcdReal n = Num(x);
  const BcdStatus s = BcdNegate(n);
  x.num = n;
  SetFlag(x, decimal);
  return s;
}

BcdStatus SimFromData(const BcdReal& x, SimRational& out) {
  // x * 10^k is an integer for the k that counts x's decimal places.
  BcdReal scaled = x;
  // Tries k = 0, 1, 2 and so on until the shifted value is an integer: 6.1210124 stops at k = 7
  // with 61210124 / 10^7, reduced to 15302531 / 2500000. A value that is not finite skips the
  // loop.
  for (int k = 0; k <= kSimExactMaxExponent && BcdKindOf(scaled) == BcdKind::Finite; ++k) {
    if (!BcdIsNonInteger(scaled)) {
      // The first integer found is the smallest candidate, so if it is too large no later shift
      // can help.
      if (!WithinLimit(scaled)) break;
      BcdReal den = One();
      BcdShiftPow10(den, k);
      out.num = scaled;
      out.den = den;
      SetFlag(out, false);
      return SimNormalise(out);
    }
    if (BcdShiftPow10(scaled, 1) != 0) break;
  }
  return SimFromReal(x, out);
}

BcdStatus SimComplexFromBcd(const BcdComplex& z, SimComplex& out) {
  // The status is ignored because a part without a fraction is still a valid decimal.
  SimFromData(z.re, out.re);
  SimFromData(z.im, out.im);
  return 0;
}

BcdStatus SimComplexToBcd(const SimComplex& z, BcdComplex& out) {
  if (const BcdStatus s = SimToReal(z.re, out.re)) return s;
  if (const BcdStatus s = SimToReal(z.im, out.im)) {
    // Moves the failed part to the real one, where callers look for the error.
    out.re = out.im;
    return s;
  }
  return 0;
}

BcdStatus SimComplexToExact(SimComplex& z) {
  SimToExact(z.re);
  SimToExact(z.im);
  return 0;
}

BcdStatus SimComplexSub(SimComplex& a, const SimComplex& b) {
  if (const BcdStatus s = SimSub(a.re, b.re)) return s;
  if (const BcdStatus s = SimSub(a.im, b.im)) {
    a.re = a.im;
    return s;
  }
  return 0;
}

BcdStatus SimComplexMul(SimComplex& a, const SimComplex& b) {
  // Four copies are needed because both parts of a enter two products each; a is overwritten when
  // the sums are finished.
  SimRational rr = a.re, ii = a.im, ri = a.re, ir = a.im;
  BcdStatus s = SimMul(rr, b.re);
  if (s == 0) s = SimMul(ii, b.im);
  if (s == 0) s = SimSub(rr, ii);
  if (s == 0) s = SimMul(ri, b.im);
  if (s == 0) s = SimMul(ir, b.re);
  if (s == 0) s = SimAdd(ri, ir);
  if (s != 0) {
    a.re = Decimal(BcdReal{});
    BcdMakeError(s, a.re.num);
    return s;
  }
  a.re = rr;
  a.im = ri;
  return 0;
}

BcdStatus SimComplexDiv(SimComplex& a, const SimComplex& b) {
  if (SimIsZero(b.im) == BcdEqual) {
    if (const BcdStatus s = SimDiv(a.re, b.re)) return s;
    return SimDiv(a.im, b.re);
  }
  if (SimIsZero(b.re) == BcdEqual) {
    // a / (ib) = a.im / b - (a.re / b) i
    SimRational re = a.im, im = a.re;
    if (const BcdStatus s = SimDiv(re, b.im)) return s;
    if (const BcdStatus s = SimDiv(im, b.im)) return s;
    SimNegate(im);
    a.re = re;
    a.im = im;
    return 0;
  }
  // For (1 + 2i) / (3 + 4i) this gives q = 25, 3 + 8 = 11 and 6 - 4 = 2, hence 11/25 + 2/25 i.
  const bool exact = !SimIsDecimal(a.re) && !SimIsDecimal(a.im) && !SimIsDecimal(b.re) && !SimIsDecimal(b.im);
  if (exact) {
    // (a.re b.re + a.im b.im) / q + (a.im b.re - a.re b.im) / q i, q = |b|^2
    SimRational q = b.re, t = b.im;
    SimRational re1 = a.re, re2 = a.im, im1 = a.im, im2 = a.re;
    BcdStatus s = SimMul(q, b.re);
    if (s == 0) s = SimMul(t, b.im);
    if (s == 0) s = SimAdd(q, t);
    if (s == 0) s = SimMul(re1, b.re);
    if (s == 0) s = SimMul(re2, b.im);
    if (s == 0) s = SimAdd(re1, re2);
    if (s == 0) s = SimMul(im1, b.re);
    if (s == 0) s = SimMul(im2, b.im);
    if (s == 0) s = SimSub(im1, im2);
    if (s == 0) s = SimDiv(re1, q);
    if (s == 0) s = SimDiv(im1, q);
    // If a step failed or turned decimal, its partial results are dropped and the decimal division
    // below starts from the unchanged a and b.
    if (s == 0 && !SimIsDecimal(re1) && !SimIsDecimal(im1)) {
      a.re = re1;
      a.im = im1;
      return 0;
    }
  }
  BcdComplex x{}, y{};
  if (const BcdStatus s = SimComplexToBcd(a, x)) return s;
  if (const BcdStatus s = SimComplexToBcd(b, y)) return s;
  const BcdStatus s = BcdComplexDiv(x, y);
  a.re = Decimal(x.re);
  a.im = Decimal(x.im);
  return s;
}

std::uint16_t SimComplexIsZero(const SimComplex& z) {
  const std::uint16_t re = SimIsZero(z.re);
  // Anything but zero or not zero marks an error part: its own code is returned, or the raw
  // relation when that code is 0.
  if (re != BcdEqual && re != BcdUnequal) return BcdErrorCode(Num(z.re)) ? BcdErrorCode(Num(z.re)) : re;
  const std::uint16_t im = SimIsZero(z.im);
  if (im != BcdEqual && im != BcdUnequal) return BcdErrorCode(Num(z.im)) ? BcdErrorCode(Num(z.im)) : im;
  return re == BcdEqual && im == BcdEqual ? BcdEqual : BcdUnequal;
}

BcdStatus SimComplexAbs(SimComplex& z) {
  if (SimIsZero(z.im) == BcdEqual) {
    z.im = SimExactZero();
    return SimAbs(z.re);
  }
  // A purely imaginary value keeps an exact modulus: -3/4 i gives 3/4. With two nonzero parts the
  // result is decimal, even for 3 + 4i.
  if (SimIsZero(z.re) == BcdEqual) {
    z.re = z.im;
    z.im = SimExactZero();
    return SimAbs(z.re);
  }
  BcdComplex c{};
  if (const BcdStatus s = SimComplexToBcd(z, c)) return s;
  const BcdStatus s = BcdComplexAbs(c);
  z.re = Decimal(c.re);
  z.im = SimExactZero();
  return s;
}

BcdStatus SimComplexNegate(SimComplex& z) {
  SimNegate(z.re);
  SimNegate(z.im);
  return 0;
}
