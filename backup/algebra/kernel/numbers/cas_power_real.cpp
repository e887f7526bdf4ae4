// Decimal powers: real bases (negative ones included) and numeric powers
// through the logarithm.

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_power_internal.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"
#include "backup/algebra/simplify/cas_simplify.h"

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
