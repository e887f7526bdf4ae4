// Decimal powers: real bases (negative ones included), complex square roots
// and half-integer powers by the scaled root, and other numeric powers
// through the logarithm, of a large or small base scaled to units first.

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_power_internal.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

using namespace cas::num;

namespace {

// Half-integer powers up to this size are taken as a root times a power.
constexpr std::int16_t kLargestHalfIntegerPower = 256;

// For y with 2y an odd integer, 1 when (-1)^y = i and 3 when it is -i
// (2y is 1 or 3 modulo 4); 0 for any other y.
int QuarterTurnsOfHalfInteger(const BcdReal& y) {
  if (BcdKindOf(y) != BcdKind::Finite) return 0;
  const double twice = 2.0 * BcdToDouble(y);
  if (!(std::fabs(twice) < 1e15) || twice != std::floor(twice)) return 0;
  const long long odd = static_cast<long long>(twice);
  const int turn = static_cast<int>(((odd % 4) + 4) % 4);
  return turn == 1 || turn == 3 ? turn : 0;
}

// |x|^y, then the sign or phase of a negative x. halvingError tells whether
// a failed halving of y gives an error node (the leaf form) or is ignored.
CasNode* SignedPower(const BcdReal& x, const BcdReal& y, bool halvingError) {
  const bool negative = CasRealLess(x, CasRealZero()) != 0;
  CasErrorCode error = kCasOk;
  const BcdReal magnitude = negative ? CasRealNegate(x) : x;
  const BcdReal power = CasRealPow(magnitude, y, &error);
  if (error != kCasOk) return CasNewErrorNode(error);
  CasNode* result = CasNewRealLeaf(power);
  if (!negative) return result;
  if (const int turn = QuarterTurnsOfHalfInteger(y); turn != 0) {
    // (-1)^y is i or -i exactly when 2y is odd; the exponential of y ln(-1)
    // would leave the cosine of a 13-digit pi/2 as a real part.
    CasFreeTree(result);
    return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealZero()),
                             CasNewRealLeaf(turn == 1 ? power : CasRealNegate(power)));
  }
  if (CasRealIsZero(CasRealFrac(y))) {
    const BcdReal half = CasRealDiv(y, CasRealTwo(), &error);
    if (error != kCasOk) {
      if (halvingError) return CasReplaceByError(result, error);
      return result;
    }
    if (!CasRealIsZero(CasRealFrac(half))) result->u.real = CasRealNegate(power);
    return result;
  }
  // The principal value: |x|^y exp(y ln(-1)).
  CasNode* minusOne = CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealMinusOne()), CasNewRealLeaf(CasRealZero()));
  CasNode* phase = CasComplexExpNumber(CasNumberMul(CasNewRealLeaf(y), CasComplexLnNumber(minusOne)));
  return CasNumberMul(result, phase);
}

// The principal square root of a decimal complex number, scaled so that
// neither a square nor a sum leaves the range, and with no angle in it.
CasNode* ComplexSquareRoot(CasNode* z) {
  BcdComplex w{};
  w.re = z->opcode == kOpComplex ? First(z)->u.real : z->u.real;
  w.im = z->opcode == kOpComplex ? Second(z)->u.real : CasRealZero();
  CasFreeTree(z);
  BcdComplexSqrt(w, 2);
  CasErrorCode error = CasRealStatusToError(w.re);
  if (error == kCasOk) error = CasRealStatusToError(w.im);
  if (error != kCasOk) return CasNewErrorNode(error);
  return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealFlushUnderflow(w.re)),
                           CasNewRealLeaf(CasRealFlushUnderflow(w.im)));
}

bool IsRealLeafOrComplex(const CasNode* x) {
  if (x == nullptr) return false;
  if (x->opcode == kOpReal) return true;
  return x->opcode == kOpComplex && x->count == 2 && First(x)->opcode == kOpReal;
}

// e^(y ln z) for a decimal z and exponent y; both consumed.
CasNode* PowerByLogarithm(CasNode* base, CasNode* exponent) {
  CasNode* logarithm = base->opcode == kOpComplex ? CasComplexLnNumber(base) : CasLnOfRealNumber(base);
  if (IsError(logarithm)) {
    CasFreeTree(exponent);
    return logarithm;
  }
  // ln of a real equal to e is the integer 1, which multiplies as well as
  // any other number.
  if (!IsNumber(logarithm)) CasRaiseError(kCasErrInternal);
  return CasComplexExpNumber(CasNumberMul(exponent, logarithm));
}

// From this decimal exponent of the base on, a power is taken on the base
// scaled to units: the logarithm of a base of 1E200 has its 13 digits
// spent on the integer part, and e^(y ln z) would keep only 10 or 11.
constexpr int kScaledPowerExponent = 3;

// The decimal exponent of the larger part of a complex number of decimals.
int LargerPartExponent(const CasNode* z) {
  const BcdReal& re = First(z)->u.real;
  const BcdReal& im = Second(z)->u.real;
  const bool reLarger = CasRealGreaterOrEqual(CasRealAbs(re), CasRealAbs(im)) != 0;
  return BcdExponent(reLarger ? re : im);
}

// A decimal value, or a complex number of decimals, times 10^n part by part;
// a part pushed below the range is zero, above it Overflow.
CasNode* ScalePartsByPow10(CasNode* w, int n) {
  for (CasNode* leaf : {w->opcode == kOpComplex ? First(w) : w, w->opcode == kOpComplex ? Second(w) : nullptr}) {
    if (leaf == nullptr) continue;
    BcdReal part = leaf->u.real;
    if (BcdScalePow10(part, static_cast<std::int16_t>(n)) != 0) {
      if (n > 0) return CasReplaceByError(w, kCasErrOverflow);
      part = CasRealZero();
    }
    leaf->u.real = CasRealFlushUnderflow(part);
  }
  return w;
}

// z^y = (z 10^-e)^y 10^(e y), with e y split exactly into a whole power of
// ten, applied to the digits' exponent, and a fraction f whose 10^f lies
// between 1 and 10. e y is taken from the exact exponent when there is one
// (2/3, not its 13 digits), else from the decimal's digits. Null when the
// exponent has no exact value.
CasNode* ScaledComplexPower(const CasNode* base, const CasNode* exponent, int e, const CasNode* exact) {
  CasNode* ey = CasNumberMul(CasNewIntegerFromShort(static_cast<std::int16_t>(e)),
                             exact != nullptr ? CasCopyTree(exact) : CasRealLeafToRational(CasCopyTree(exponent)));
  if (ey->opcode != kOpInteger && ey->opcode != kOpFraction) {
    CasFreeTree(ey);
    return nullptr;
  }
  CasNode* whole = CasNumberFloor(CasCopyTree(ey));
  CasNode* fraction = CasNumberToReal(CasNumberAdd(ey, CasNumberNegate(CasCopyTree(whole))));
  CasNode* wholeReal = CasNumberToReal(whole);
  std::int16_t n = 0;
  const bool small = wholeReal->opcode == kOpReal && BcdToInt16(wholeReal->u.real, n) == 0 && n > -4000 && n < 4000;
  CasFreeTree(wholeReal);
  if (!small || fraction->opcode != kOpReal) {
    CasFreeTree(fraction);
    return nullptr;
  }
  CasErrorCode error = kCasOk;
  const BcdReal tenToTheFraction = CasRealPow(CasRealTen(), fraction->u.real, &error);
  CasFreeTree(fraction);
  if (error != kCasOk) return nullptr;
  BcdReal re = First(base)->u.real;
  BcdReal im = Second(base)->u.real;
  BcdScalePow10(re, static_cast<std::int16_t>(-e));
  BcdScalePow10(im, static_cast<std::int16_t>(-e));
  CasNode* unit = CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealFlushUnderflow(re)),
                                    CasNewRealLeaf(CasRealFlushUnderflow(im)));
  CasNode* w = PowerByLogarithm(unit, CasCopyTree(exponent));
  if (IsError(w)) return w;
  w = CasNumberMul(w, CasNewRealLeaf(tenToTheFraction));
  if (IsError(w)) return w;
  const bool decimalParts =
      w->opcode == kOpReal || (IsRealLeafOrComplex(w) && Second(w)->opcode == kOpReal);
  if (!decimalParts) {
    CasFreeTree(w);
    return nullptr;
  }
  return ScalePartsByPow10(w, n);
}


bool IsZeroValue(const CasNode* x) {
  if (x->opcode == kOpReal) return CasRealIsZero(x->u.real);
  return IsZeroNumber(First(x)) && IsZeroNumber(Second(x));
}

// A complex operand gives its real part.
CasNode* RealPartOf(CasNode* x) {
  if (x->opcode != kOpComplex) return x;
  CasNode *re, *im;
  Split(x, &re, &im);
  CasFreeTree(im);
  return re;
}

// (-1)^(a+bi) for a whole or half-integer a is (-1)^a e^(-pi b): real, or
// imaginary. The exponential of (a+bi) i pi would take the cosine and sine
// of a 13-digit a pi and leave a stray part beside the value ((-1)^(1+i) is
// -e^(-pi), not -0.0432... - 8.9E-15i). Null for any other power.
CasNode* MinusOneToComplexPower(const CasNode* base, const CasNode* exponent) {
  if (base->opcode != kOpReal || exponent->opcode != kOpComplex || First(exponent)->opcode != kOpReal ||
      Second(exponent)->opcode != kOpReal || CasRealEqual(base->u.real, CasRealMinusOne()) == 0)
    return nullptr;
  const BcdReal& a = First(exponent)->u.real;
  const int quarter = QuarterTurnsOfHalfInteger(a);
  if (quarter == 0 && (BcdKindOf(a) != BcdKind::Finite || !CasRealIsZero(CasRealFrac(a)))) return nullptr;
  CasErrorCode error = kCasOk;
  const BcdReal turn = CasRealMul(CasRealPi(), Second(exponent)->u.real, &error);
  const BcdReal damping = error == kCasOk ? CasRealExp(CasRealNegate(turn), &error) : turn;
  const BcdReal half = error == kCasOk && quarter == 0 ? CasRealDiv(a, CasRealTwo(), &error) : a;
  if (error != kCasOk) return CasNewErrorNode(error);
  if (quarter != 0)
    return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealZero()),
                             CasNewRealLeaf(quarter == 1 ? damping : CasRealNegate(damping)));
  return CasNewRealLeaf(CasRealIsZero(CasRealFrac(half)) ? damping : CasRealNegate(damping));
}

}  // namespace

namespace cas::num {

CasNode* ApproximateNumber(CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  if (IsError(x)) return x;
  if (x->opcode != kOpComplex) return CasNumberToReal(x);
  CasNode *re, *im;
  Split(x, &re, &im);
  re = CasNumberToReal(re);
  im = CasNumberToReal(im);
  if (IsError(re)) {
    CasFreeTree(im);
    return re;
  }
  if (IsError(im)) {
    CasFreeTree(re);
    return im;
  }
  return CasNewBinaryConst(kOpComplex, re, im);
}

}  // namespace cas::num

CasNode* CasNewPowerNode(CasNode* base, CasNode* exponent) { return CasNewBinary(kOpPower, base, exponent); }

CasNode* CasRealPowerNode(const BcdReal& base, const BcdReal& exponent) { return SignedPower(base, exponent, false); }

CasNode* CasRealPowNodes(CasNode* base, CasNode* exponent) {
  NeedOpcode(base, kOpReal);
  NeedOpcode(exponent, kOpReal);
  const BcdReal x = base->u.real, y = exponent->u.real;
  CasFreeTree(base);
  CasFreeTree(exponent);
  return SignedPower(x, y, true);
}

CasNode* CasNumericPower(CasNode* base, CasNode* exponent) {
  if (!IsRealLeafOrComplex(base) || !IsRealLeafOrComplex(exponent)) CasRaiseError(kCasErrInternal);
  if (IsZeroValue(base)) return CasMakePower(RealPartOf(base), RealPartOf(exponent));
  if (CasNode* turned = MinusOneToComplexPower(base, exponent)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    return turned;
  }
  if (exponent->opcode == kOpReal && QuarterTurnsOfHalfInteger(exponent->u.real) != 0 &&
      CasRealLess(CasRealAbs(exponent->u.real), CasRealFromShort(kLargestHalfIntegerPower))) {
    // z^(k+1/2) = sqrt(z) z^k: the scaled square root and products, with
    // no angle whose 13 digits would swamp a small part.
    CasErrorCode error = kCasOk;
    const BcdReal whole = CasRealSub(exponent->u.real, CasRealHalf(), &error);
    CasFreeTree(exponent);
    CasNode* root = ComplexSquareRoot(CasCopyTree(base));
    if (CasRealIsZero(whole)) {
      CasFreeTree(base);
      return root;
    }
    return CasNumberMul(root, CasNumberPowInteger(base, CasNewIntegerFromShort(CasRealFloorToShort(whole))));
  }
  if (base->opcode == kOpComplex && exponent->opcode == kOpReal) {
    const int e = LargerPartExponent(base);
    if (e >= kScaledPowerExponent || e <= -kScaledPowerExponent) {
      if (CasNode* scaled = ScaledComplexPower(base, exponent, e, nullptr)) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        return scaled;
      }
    }
  }
  return PowerByLogarithm(base, exponent);
}

CasNode* CasNumericPowerOfFraction(CasNode* base, CasNode* exponent) {
  if (!IsRealLeafOrComplex(base) || exponent == nullptr || exponent->opcode != kOpFraction)
    CasRaiseError(kCasErrInternal);
  if (base->opcode == kOpComplex && Second(base)->opcode == kOpReal && !IsZeroValue(base)) {
    const int e = LargerPartExponent(base);
    if (e >= kScaledPowerExponent || e <= -kScaledPowerExponent) {
      CasNode* decimal = ApproximateNumber(CasCopyTree(exponent));
      // Half-integer powers go by the root, below.
      const bool scales = decimal->opcode == kOpReal && QuarterTurnsOfHalfInteger(decimal->u.real) == 0;
      CasNode* scaled = scales ? ScaledComplexPower(base, decimal, e, exponent) : nullptr;
      CasFreeTree(decimal);
      if (scaled != nullptr) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        return scaled;
      }
    }
  }
  return CasNumericPower(base, ApproximateNumber(exponent));
}
