// (-1)^(p/q) written out exactly as cos(p pi/q) + i sin(p pi/q) for the
// denominators 2, 3, 4, 6 and 12; a power node for the others.

#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/cas_simplify.h"

using namespace cas::num;

namespace {

// Callers pass only small constants such as 2, 3, 4 and 6, so the narrowing to 16 bits loses
// nothing.
CasNode* Integer(int v) { return CasNewIntegerFromShort(static_cast<std::int16_t>(v)); }

// n^(1/2) through the power constructor.
CasNode* Root(int n) { return CasMakePower(Integer(n), CasNewHalf()); }
CasNode* Negated(CasNode* x) { return CasMultiplyExpand(CasNewMinusOne(), x); }
CasNode* TimesI(CasNode* x) { return CasMakeProduct(x, CasNewImagUnit()); }

// p modulo period, from 0 to period - 1, for any size of p.
int Residue(const BigInt* p, int period) {
  std::uint8_t remainder = 0;
  // Divides a copy, since p still belongs to the exponent node; only the remainder is wanted, so
  // the quotient is freed at once.
  BigFree(BigDivModByte(BigCopy(p), static_cast<std::uint8_t>(period), &remainder));
  int m = remainder;
  // The remainder is counted from the magnitude, so a negative p is mirrored: -5 modulo 6 leaves 5
  // and becomes 1. A remainder of 0 stays 0, or the result would equal the period.
  if (BigIsNegative(p) && m != 0) m = period - m;
  return m;
}

// m counts steps of 60 degrees. With p/q in lowest terms it is 1, 2, 4 or 5, and the default case
// is 5. For (-1)^(2/3), m is 2, giving -1/2 + i sqrt(3)/2.
CasNode* ThirdsValue(int m) {
  // cos and sin of multiples of 60 degrees: +-1/2 and +-sqrt(3)/2.
  auto s = [] { return CasMakeQuotient(Root(3), CasNewTwo()); };
  switch (m) {
    case 1:
      return CasMakeSum(CasNewHalf(), TimesI(s()));
    case 2:
      return CasMakeSum(CasNewMinusHalf(), TimesI(s()));
    case 4:
      return CasMakeSum(CasNewMinusHalf(), TimesI(Negated(s())));
    default:
      return CasMakeSum(CasNewHalf(), TimesI(Negated(s())));
  }
}

// m counts steps of 45 degrees and is odd; the default case is 7. The helpers build a fresh tree
// at each call because a node can have only one owner.
CasNode* QuartersValue(int m) {
  auto c = [] { return CasMakeProduct(Root(2), CasNewHalf()); };
  auto s = [&] { return TimesI(c()); };
  switch (m) {
    case 1:
      return CasMakeSum(c(), s());
    case 3:
      return CasMakeSum(Negated(c()), s());
    case 5:
      return Negated(CasMakeSum(c(), s()));
    default:
      return CasMakeDifference(c(), s());
  }
}

CasNode* SixthsValue(int m) {
  auto c = [] { return CasMakeQuotient(Root(3), CasNewTwo()); };
  // This term already carries the factor i, unlike the sine in ThirdsValue, so the cases add or
  // subtract it directly.
  auto s = [] { return CasMakeQuotient(CasNewImagUnit(), CasNewTwo()); };
  switch (m) {
    case 1:
      return CasMakeSum(c(), s());
    case 5:
      return CasMakeSum(Negated(c()), s());
    case 7:
      return Negated(CasMakeSum(c(), s()));
    default:
      return CasMakeDifference(c(), s());
  }
}

// m counts steps of 15 degrees and shares no factor with 24, which leaves eight cases, the default
// being 23. At 5, 7, 17 and 19 the cosine and sine swap sizes: cos 75 degrees is sin 15 degrees.
CasNode* TwelfthsValue(int m) {
  // cos 15 degrees = (sqrt 6 + sqrt 2)/4, sin 15 degrees = (sqrt 6 - sqrt 2)/4.
  auto C = [] { return CasMakeQuotient(CasMakeSum(Root(6), Root(2)), Integer(4)); };
  auto S = [] { return CasMakeQuotient(CasMakeDifference(Root(6), Root(2)), Integer(4)); };
  switch (m) {
    case 1:
      return CasMakeSum(C(), TimesI(S()));
    case 5:
      return CasMakeSum(S(), TimesI(C()));
    case 7:
      return CasMakeSum(Negated(S()), TimesI(C()));
    case 11:
      return CasMakeSum(Negated(C()), TimesI(S()));
    case 13:
      return Negated(CasMakeSum(C(), TimesI(S())));
    case 17:
      return Negated(CasMakeSum(S(), TimesI(C())));
    case 19:
      return CasMakeDifference(S(), TimesI(C()));
    default:
      return CasMakeDifference(C(), TimesI(S()));
  }
}

}  // namespace

CasNode* CasMinusOnePower(CasNode* exponent) {
  NeedOpcode(exponent, kOpFraction);
  const BigInt* p = First(exponent)->u.integer;
  const BigInt* q = Second(exponent)->u.integer;
  // The size test must come before the low byte is read: 258 has low byte 2 and would otherwise
  // pass for a denominator of 2.
  const int denominator = BigCompareAbsUShort(q, 12) == 1 ? 0 : BigMagnitude(q)[0];
  CasNode* value = nullptr;
  // The power repeats when the exponent grows by 2, so p is reduced modulo 2q in each case.
  switch (denominator) {
    case 2:
      value = Residue(p, 4) == 1 ? CasNewImagUnit() : CasNewMinusImagUnit();
      break;
    case 3:
      value = ThirdsValue(Residue(p, 6));
      break;
    case 4:
      value = QuartersValue(Residue(p, 8));
      break;
    case 6:
      value = SixthsValue(Residue(p, 12));
      break;
    case 12:
      value = TwelfthsValue(Residue(p, 24));
      break;
    default:
      break;
  }
  if (value != nullptr) {
    CasFreeTree(exponent);
    value->flags |= kCasFlagConstant;
    return value;
  }
  // The exponent node goes into the power node here, so it is not freed on this path.
  if (BigCompare(p, q) != 1) return CasNewPowerNode(CasNewMinusOne(), exponent);
  // Whole turns of the exponent come out as signs: (-1)^(7/5) = -(-1)^(2/5).
  BigInt* remainder = nullptr;
  BigInt* quotient = BigDivMod(BigCopy(p), BigCopy(q), &remainder);
  // An odd number of whole turns flips the sign, an even number changes nothing: 17/5 is 3 and
  // 2/5, giving -(-1)^(2/5), while 12/5 gives (-1)^(2/5).
  const bool odd = BigTestBit(quotient, 0) != 0;
  BigFree(quotient);
  // Copies q because the original belongs to the exponent, which is freed next.
  CasNode* rest = CasNewPowerNode(CasNewMinusOne(), CasMakeFraction(BigAbs(remainder), BigCopy(q)));
  CasFreeTree(exponent);
  rest->flags |= kCasFlagConstant;
  return odd ? CasMultiplyExpand(CasNewMinusOne(), rest) : rest;
}
