// Powers with an infinite base or exponent.

#include "backup/algebra/simplify/canonical/cas_infinite_power.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify_start.h"

using cas::canon::IsNumber;
using cas::canon::IsRealNumber;
using cas::canon::SecondOf;

// Decides powers with an infinity as base or exponent. The two entry points read signs and moduli
// from the node, settle on a Verdict and let Apply use up the node and build the result; a
// positive finite exponent on a directed infinity is worked out as a product instead, and one of
// undecided sign leaves the node as it is. For complex infinite directions the verdicts follow
// |z^w| = exp(Re w·ln|z| - Im w·arg z), judged by the signs of the two terms: when they pull
// against each other the result is Undefined. Taking an indeterminate form as 1 also sets a flag
// in the shared simplify state.
int CasGetIndeterminateOneFlag() { return cas::TheSimplifyState().indeterminateOne; }
void CasSetIndeterminateOneFlag(int value) { cas::TheSimplifyState().indeterminateOne = value; }

namespace {

enum class Verdict { kZero, kUnsigned, kPlus, kOne, kUndefined, kUnchanged };

// Takes over the power, so pointers the caller holds into it are dead afterwards. Undefined is
// settled before the free below, because CasReplaceByError needs the node itself.
CasNode* Apply(CasNode* power, Verdict verdict) {
  switch (verdict) {
    case Verdict::kUnchanged:
      return power;
    case Verdict::kUndefined:
      return CasReplaceByError(power, kCasErrUndefined);
    default:
      break;
  }
  CasFreeTree(power);
  switch (verdict) {
    case Verdict::kZero:
      return CasNewZero();
    case Verdict::kUnsigned:
      return CasNewUnsignedInfinity();
    case Verdict::kPlus:
      return CasNewPlusInfinity();
    default:
      // What is left is kOne; the flag records that an indeterminate form was given a value.
      CasSetIndeterminateOneFlag(1);
      return CasNewOne();
  }
}

const CasNode* InfiniteDirection(const CasNode* infinity) {
  if (infinity->opcode != kOpInfinity || infinity->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  return infinity->u.links.first;
}

// The quadrant of a complex literal: signs of its parts as 1, -1 or 0
// (undecided counts as 0).
struct Quadrant {
  int re;
  int im;
};

int SignCode(const CasNode* x) {
  // An undecided sign becomes 0, which matches none of the quadrants tested below, so such a
  // direction ends as Undefined.
  const int code = CasCompareWithZero(x);
  return code == kCasSignPositive ? 1 : code == kCasSignNegative ? -1 : 0;
}

Quadrant QuadrantOf(const CasNode* complex) { return {SignCode(complex->u.links.first), SignCode(SecondOf(complex))}; }

bool IsMinusOne(const CasNode* x) { return CasIsMinusOne(x) != 0; }
bool IsImagUnitSigned(const CasNode* x, int sign) {
  return x->opcode == kOpComplex && CasIsZero(x->u.links.first) &&
         (sign > 0 ? CasIsOne(SecondOf(x)) != 0 : CasIsMinusOne(SecondOf(x)) != 0);
}

// |q| against 1 for a number q (sign code), through |q|^2 for complex ones.
int AbsAgainstOne(const CasNode* q) {
  if (IsRealNumber(q)) return CasCompareAbsWithOne(q);
  if (q->opcode != kOpComplex) return CasCompareAbsWithOne(q);
  CasNode* re = CasCopyTree(q->u.links.first);
  CasNode* im = CasCopyTree(SecondOf(q));
  // |q| is compared through |q|^2, which lies on the same side of 1 and needs no root: 3/5+4/5i
  // gives 9/25 + 16/25 = 1. The multiplication uses up its operands, hence the copies.
  CasNode* square = CasNumberAdd(CasNumberMul(CasCopyTree(re), re), CasNumberMul(CasCopyTree(im), im));
  const int code = IsRealNumber(square) ? CasCompareWithOne(square) : kCasSignUnknown;
  CasFreeTree(square);
  return code;
}

}  // namespace

CasNode* CasPowerOfInfinity(CasNode* power) {
  const CasNode* base = power->u.links.first;
  const CasNode* d = InfiniteDirection(base);
  const CasNode* q = SecondOf(power);
  if (q->opcode == kOpComplex) {
    // The modulus of infinity^(a+bi) follows a alone: 2+i gives an infinity without a known
    // direction, -2+i gives 0, and with a = 0 there is no limit to name.
    const int re = CasCompareWithZero(q->u.links.first);
    if (re == kCasSignZero) return Apply(power, Verdict::kUndefined);
    return Apply(power, re == kCasSignPositive ? Verdict::kUnsigned : Verdict::kZero);
  }
  // Must come before the sign tests, where a zero exponent would leave the power as it is.
  if (IsNumber(q) && CasIsZero(q)) return Apply(power, Verdict::kOne);
  if (q->opcode != kOpInfinity) {
    const int sign = CasCompareWithZero(q);
    if (sign == kCasSignNegative) return Apply(power, Verdict::kZero);
    if (sign != kCasSignPositive) return power;
    // Direction 0 belongs to the unsigned infinity, which has no direction to raise.
    if (CasIsZero(d)) return Apply(power, Verdict::kUnsigned);
    // (infinity·d)^q is infinity·d^q: for (-infinity)^3, d = -1 and d^q = -1, which makes
    // -infinity. Both operands are copied before the power goes.
    CasNode* turned = CasMakePower(CasCopyTree(d), CasCopyTree(q));
    CasFreeTree(power);
    return CasMakeProduct(CasNewPlusInfinity(), turned);
  }
  const CasNode* e = InfiniteDirection(q);
  if (CasIsMinusInfinity(q)) return Apply(power, Verdict::kZero);
  if (CasIsPlusInfinity(q)) return Apply(power, CasIsPlusInfinity(base) ? Verdict::kPlus : Verdict::kUnsigned);
  if (e->opcode != kOpComplex) return Apply(power, Verdict::kUndefined);
  // The argument is π for -1 and π/2 for i, both positive, so these two share their verdicts; -i,
  // with -π/2, gets the mirrored ones. Other base directions are not decided.
  const bool minusOneOrI = IsMinusOne(d) || IsImagUnitSigned(d, 1);
  const bool minusI = IsImagUnitSigned(d, -1);
  if (!minusOneOrI && !minusI) return Apply(power, Verdict::kUndefined);
  const Quadrant quadrant = QuadrantOf(e);
  Verdict verdict = Verdict::kUndefined;
  // Straight along i only the argument counts: |(r·e^(iθ))^(it)| = e^(-θt), which goes to 0 for θ
  // > 0 and grows without bound for θ < 0.
  if (CasIsOne(SecondOf(e)) && CasIsZero(e->u.links.first)) {
    verdict = minusOneOrI ? Verdict::kZero : Verdict::kUnsigned;
  } else if (CasIsMinusOne(SecondOf(e)) && CasIsZero(e->u.links.first)) {
    verdict = minusOneOrI ? Verdict::kUnsigned : Verdict::kZero;
  } else if (quadrant.re == 1 && quadrant.im == -1) {
    // Towards 1-i the growing |z| and a positive argument both enlarge the modulus; a negative
    // argument works against |z|, hence Undefined.
    verdict = minusOneOrI ? Verdict::kUnsigned : Verdict::kUndefined;
  } else if (quadrant.re == -1 && quadrant.im == 1) {
    verdict = minusOneOrI ? Verdict::kZero : Verdict::kUndefined;
  } else if (quadrant.re == 1 && quadrant.im == 1) {
    verdict = minusOneOrI ? Verdict::kUndefined : Verdict::kUnsigned;
  } else if (quadrant.re == -1 && quadrant.im == -1) {
    verdict = minusOneOrI ? Verdict::kUndefined : Verdict::kZero;
  }
  return Apply(power, verdict);
}

CasNode* CasPowerToInfinity(CasNode* power) {
  const CasNode* q = power->u.links.first;
  const CasNode* exponent = SecondOf(power);
  const CasNode* e = InfiniteDirection(exponent);
  if (IsNumber(q) && CasIsZero(q)) {
    if (CasIsPlusInfinity(exponent)) return Apply(power, Verdict::kZero);
    if (CasIsMinusInfinity(exponent)) return Apply(power, Verdict::kUnsigned);
    return Apply(power, Verdict::kUndefined);
  }
  // Stands before the test for an unsigned exponent, so 1 raised to that infinity is 1 as well.
  if (CasIsOne(q)) return Apply(power, Verdict::kOne);
  // 2^infinity grows while 2^(-infinity) vanishes, so an exponent without a sign names no single
  // value.
  if (CasIsUnsignedInfinity(exponent)) return Apply(power, Verdict::kUndefined);
  if (CasIsPlusInfinity(exponent)) {
    // A base above 1 gives a sure sign: 2^infinity is +infinity, while (-2)^infinity grows in
    // modulus with alternating signs and comes out unsigned. A modulus of 1, as for -1, or an
    // undecided one is Undefined.
    if (CasCompareWithOne(q) == kCasSignPositive) return Apply(power, Verdict::kPlus);
    const int abs = AbsAgainstOne(q);
    if (abs == kCasSignNegative) return Apply(power, Verdict::kZero);
    if (abs == kCasSignPositive) return Apply(power, Verdict::kUnsigned);
    return Apply(power, Verdict::kUndefined);
  }
  if (CasIsMinusInfinity(exponent)) {
    // The mirror case: (1/2)^(-infinity) is 2^infinity, so a base between 0 and 1 gives +infinity,
    // and a negative one such as -1/2 the unsigned infinity.
    if (CasCompareWithZero(q) == kCasSignPositive && CasCompareWithOne(q) == kCasSignNegative)
      return Apply(power, Verdict::kPlus);
    const int abs = AbsAgainstOne(q);
    if (abs == kCasSignPositive) return Apply(power, Verdict::kZero);
    if (abs == kCasSignNegative) return Apply(power, Verdict::kUnsigned);
    return Apply(power, Verdict::kUndefined);
  }
  if (e->opcode != kOpComplex) return Apply(power, Verdict::kUndefined);
  const int qSign = q->opcode == kOpComplex ? kCasSignUnknown : CasCompareWithZero(q);
  const bool pureImaginary = q->opcode == kOpComplex && CasIsZero(q->u.links.first);
  const int imSign = q->opcode == kOpComplex ? SignCode(SecondOf(q)) : 0;
  if (IsImagUnitSigned(e, 1) || IsImagUnitSigned(e, -1)) {
    const bool up = IsImagUnitSigned(e, 1);
    // A positive base has argument 0, so along i or -i its modulus stays 1 and the value only
    // circles.
    if (qSign == kCasSignPositive) return Apply(power, Verdict::kUndefined);
    if (qSign == kCasSignNegative) {
      if (up) return Apply(power, Verdict::kZero);
      // (-1)^(-it) is e^(πt), real and growing; for another negative base the factor |q|^(-it)
      // keeps turning, so the infinity has no direction.
      return Apply(power, IsMinusOne(q) ? Verdict::kPlus : Verdict::kUnsigned);
    }
    if (q->opcode != kOpComplex) return Apply(power, Verdict::kUndefined);
    if (pureImaginary) {
      if (up) return Apply(power, imSign > 0 ? Verdict::kZero : Verdict::kPlus);
      return Apply(power, imSign > 0 ? Verdict::kPlus : Verdict::kZero);
    }
    if (up) return Apply(power, imSign > 0 ? Verdict::kZero : Verdict::kUnsigned);
    return Apply(power, imSign > 0 ? Verdict::kUnsigned : Verdict::kZero);
  }
  const int abs = AbsAgainstOne(q);
  // kCasSignZero means |q| = 1 here, not q = 0.
  if (abs == kCasSignZero || qSign == kCasSignPositive) return Apply(power, Verdict::kUndefined);
  const Quadrant quad = QuadrantOf(e);
  auto is = [&](int re, int im) { return quad.re == re && quad.im == im; };
  const bool below = abs == kCasSignNegative;
  Verdict verdict = Verdict::kUndefined;
  // Rows by the kind of q: negative, imaginary with im > 0, imaginary with
  // im < 0, complex with im > 0, other complex.
  if (qSign == kCasSignNegative || (pureImaginary && imSign > 0)) {
    // Take q = -1/2 towards 1+i: ln(1/2) and -π are both negative, so the modulus goes to 0;
    // towards -1-i both terms turn positive and it grows. Towards 1-i they oppose each other and
    // the verdict stays Undefined.
    if (below) {
      if (is(1, 1)) verdict = Verdict::kZero;
      if (is(-1, -1)) verdict = Verdict::kUnsigned;
    } else {
      if (is(1, -1)) verdict = Verdict::kUnsigned;
      if (is(-1, 1)) verdict = Verdict::kZero;
    }
  } else if (pureImaginary && imSign < 0) {
    // The argument is negative now, so the imaginary part of the direction acts the other way
    // round than in the rows above.
    if (below) {
      if (is(1, -1)) verdict = Verdict::kZero;
      if (is(-1, 1)) verdict = Verdict::kUnsigned;
    } else {
      if (is(1, 1)) verdict = Verdict::kUnsigned;
      if (is(-1, -1)) verdict = Verdict::kZero;
    }
  } else if (q->opcode == kOpComplex && !pureImaginary) {
    // Tested on its own, so that an undecided |q| matches neither side and stays Undefined.
    const bool above = abs == kCasSignPositive;
    if (imSign > 0) {
      if (below && is(1, 1)) verdict = Verdict::kZero;
      if (below && is(-1, -1)) verdict = Verdict::kUnsigned;
      if (above && is(1, -1)) verdict = Verdict::kUnsigned;
      if (above && is(-1, 1)) verdict = Verdict::kZero;
    } else {
      if (below && is(1, -1)) verdict = Verdict::kZero;
      if (below && is(-1, 1)) verdict = Verdict::kUnsigned;
      if (above && is(1, 1)) verdict = Verdict::kUnsigned;
      if (above && is(-1, -1)) verdict = Verdict::kZero;
    }
  }
  return Apply(power, verdict);
}
