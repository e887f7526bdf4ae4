#include "backup/algebra/functions/complex/cas_complex_elementary.h"

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_inverse_hyperbolic.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_inverse_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_tan.h"
#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"

#include <numbers>

using cas::complexutil::FirstOf;
using cas::complexutil::IsComplexValue;
using cas::complexutil::SecondOf;
using cas::complexutil::SplitParts;

namespace {

void NeedNode(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

// The parts of a complex argument, each checked real-valued.
void Parts(CasNode* z, CasNode** x, CasNode** y) {
  SplitParts(z, x, y);
  if (IsComplexValue(*x) || IsComplexValue(*y)) CasRaiseError(kCasErrInternal);
}

// The rules of the product, sum and power applied to raw nodes, so that
// either side may itself be complex.
CasNode* Mul(CasNode* a, CasNode* b) { return CasComplexProduct(CasNewBinary(kOpProduct, a, b)); }
CasNode* Add(CasNode* a, CasNode* b) { return CasComplexSum(CasNewBinary(kOpSum, a, b)); }
CasNode* Pow(CasNode* a, CasNode* b) { return CasComplexPower(CasNewBinary(kOpPower, a, b)); }
CasNode* Neg(CasNode* a) { return Mul(CasNewMinusOne(), a); }
CasNode* Ln(CasNode* a) { return CasComplexLn(CasNewUnary(kOpLn, a)); }
CasNode* Fn(std::uint8_t opcode, CasNode* a) { return CasMakeUnary(opcode, a); }

CasNode* ImagUnitForm() { return CasMakeComplexForm(CasNewZero(), CasNewOne()); }
CasNode* MinusImagUnitForm() { return CasMakeComplexForm(CasNewZero(), CasNewMinusOne()); }

// z = iy: a complex value whose real part is zero.
bool IsPureImaginaryValue(const CasNode* z) { return IsComplexValue(z) && CasIsZero(FirstOf(z)); }

// y of z = iy; z freed.
CasNode* ImaginaryOf(CasNode* z) { return CasDropFirstOperand(z); }

// f(i z) through the direct rule, the argument rebuilt as i z.
CasNode* WithTimesI(CasNode* node, std::uint8_t opcode, CasNode* (*rule)(CasNode*)) {
  CasNode* z = CasUnwrap(node);
  return rule(CasNewUnary(opcode, Mul(ImagUnitForm(), z)));
}

}  // namespace

namespace {

// The decimal value of a real number part, or false.
bool DecimalPart(const CasNode* x, BcdReal* out) {
  CasNode* real = CasNumberToReal(CasCopyTree(x));
  const bool ok = real->opcode == kOpReal;
  if (ok) *out = real->u.real;
  CasFreeTree(real);
  return ok;
}

// The parts' decimal values of a complex number in a decimal command;
// false outside one or for a part that has no decimal value.
bool DecimalParts(const CasNode* z, BcdComplex* w) {
  if (!CasDecimalCommand() || z->opcode != kOpComplex || z->count != 2 || !CasIsNumber(z)) return false;
  return DecimalPart(FirstOf(z), &w->re) && DecimalPart(SecondOf(z), &w->im);
}

// The value of an inverse function of a complex number in a decimal
// command, computed on the parts' decimal values: the logarithm formulas
// cancel in 13-digit steps (z + sqrt(1 + z^2) for a large negative real
// part, the imaginary part of a root beside a large real part, 1 + z beside
// a small z, iz beside sqrt(1 - z^2)), down to a wrong quadrant. Null, with
// z kept, where the value is left to the formulas: outside a decimal
// command, a part beyond the double range, or a zero imaginary part (on a
// cut).
// The value of f(z) of a complex number in a decimal command, in one step
// from its parts; null, with z kept, where the formulas serve.
CasNode* DecimalValue(CasComplexFunction f, CasNode* z) {
  BcdComplex w{};
  if (!CasDecimalComplexFunction(f, z, &w)) return nullptr;
  CasFreeTree(z);
  return CasDecimalComplexForm(w);
}

CasNode* DecimalInverse(CasNode* z, BcdStatus (*f)(BcdComplex&)) {
  BcdComplex w{};
  if (!DecimalParts(z, &w) || !BcdComplexInverseHyperbolicFits(w)) return nullptr;
  CasFreeTree(z);
  f(w);
  return CasDecimalComplexForm(w);
}

}  // namespace

CasNode* CasComplexExp(CasNode* z) {
  if (z == nullptr) CasRaiseError(kCasErrInternal);
  if (!IsComplexValue(z)) return CasMakePower(CasNewE(), z);
  if (CasNode* value = DecimalValue(CasComplexFunction::kExp, z)) return value;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  Parts(z, &x, &y);
  if (CasIsZero(y)) CasRaiseError(kCasErrInternal);
  CasNode* scale = CasMakePower(CasNewE(), x);
  CasNode* re = CasMakeProduct(CasCopyTree(scale), Fn(kOpCos, CasCopyTree(y)));
  CasNode* im = CasMakeProduct(scale, Fn(kOpSin, y));
  return CasMakeComplexForm(re, im);
}

CasNode* CasComplexLn(CasNode* node) {
  NeedNode(node, kOpLn);
  CasNode* a = node->u.links.first;
  if (IsComplexValue(a)) {
    CasNode* z = CasUnwrap(node);
    if (CasIsZero(SecondOf(z))) CasRaiseError(kCasErrInternal);
    // A decimal answer is taken from the parts' decimal values: the exact
    // form ln(|z|^2)/2 would overflow for large parts and cancel digits
    // away for parts far apart in size.
    if (CasDecimalCommand() && CasIsNumber(z)) return CasComplexLnNumber(z);
    CasNode* modulus = CasComplexAbs(CasNewUnary(kOpAbs, CasCopyTree(z)));
    CasNode* angle = CasComplexArg(CasNewUnary(kOpArg, z));
    return CasMakeComplexForm(Fn(kOpLn, modulus), angle);
  }
  if (CasCompareWithZero(a) == kCasSignNegative) {
    CasNode* positive = CasMultiplyExpand(CasNewMinusOne(), CasUnwrap(node));
    return CasMakeComplexForm(Fn(kOpLn, positive), CasNewPi());
  }
  if (a->opcode == kOpProduct && a->u.links.first != nullptr &&
      CasCompareWithZero(a->u.links.first) == kCasSignNegative) {
    // ln s = ln(s^2)/2 + i arg s
    CasNode* s = CasUnwrap(node);
    CasNode* squared = CasDispatch(CasNewUnary(kOpLn, CasMakePower(CasCopyTree(s), CasNewTwo())));
    CasNode* re = CasMakeQuotient(squared, CasNewTwo());
    CasNode* angle = CasDispatch(CasNewUnary(kOpArg, s));
    if (angle->opcode == kOpArg) {
      if (IsComplexValue(angle->u.links.first)) CasRaiseError(kCasErrInternal);
      angle = CasComplexArg(angle);
    }
    return CasMakeComplexForm(re, angle);
  }
  return CasDispatch(node);
}

CasNode* CasComplexLog(CasNode* node) {
  NeedNode(node, kOpLog);
  CasNode* a = node->u.links.first;
  if (!IsComplexValue(a) && CasCompareWithZero(a) != kCasSignNegative) return CasDispatch(node);
  node->opcode = kOpLn;
  CasNode* ln = CasComplexLn(node);
  CasNode* inverseLnTen = Pow(CasNewUnary(kOpLn, CasNewTen()), CasNewMinusOne());
  return Mul(ln, inverseLnTen);
}

CasNode* CasComplexSin(CasNode* node) {
  NeedNode(node, kOpSin);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (CasNode* value = DecimalValue(CasComplexFunction::kSin, z)) return value;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  Parts(z, &x, &y);
  CasNode* re = CasMakeProduct(Fn(kOpSin, CasCopyTree(x)), Fn(kOpCosh, CasCopyTree(y)));
  CasNode* im = CasMakeProduct(Fn(kOpCos, x), Fn(kOpSinh, y));
  return CasMakeComplexForm(re, im);
}

CasNode* CasComplexCos(CasNode* node) {
  NeedNode(node, kOpCos);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (CasNode* value = DecimalValue(CasComplexFunction::kCos, z)) return value;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  Parts(z, &x, &y);
  CasNode* re = CasMakeProduct(Fn(kOpCos, CasCopyTree(x)), Fn(kOpCosh, CasCopyTree(y)));
  CasNode* im = CasNewBinary(kOpProduct, CasNewMinusOne(), Fn(kOpSin, x));
  CasAppendOperand(im, Fn(kOpSinh, y));
  return CasMakeComplexForm(re, CasDispatch(im));
}

namespace {

// i·f(y) of a real y: the complex form, or the product when f(y) is itself
// not real (a typed decimal y outside f's real domain is evaluated at once,
// and a form's parts must be real).
CasNode* TimesI(CasNode* fy) {
  if (IsComplexValue(fy)) return CasMakeProduct(CasNewImagUnit(), fy);
  return CasMakeComplexForm(CasNewZero(), fy);
}

// tan z in a decimal command far from the real axis, where sinh^2 y of the
// formula leaves the range (the value is nearly +-i); null with z kept
// elsewhere.
CasNode* DecimalTanFarFromAxis(CasNode* z) {
  BcdComplex w{};
  if (!DecimalParts(z, &w) || !BcdComplexTanFar(w)) return nullptr;
  CasFreeTree(z);
  return CasDecimalComplexForm(w);
}

}  // namespace

CasNode* CasComplexTan(CasNode* node) {
  NeedNode(node, kOpTan);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (CasNode* value = DecimalTanFarFromAxis(z)) return value;
  if (CasNode* value = DecimalValue(CasComplexFunction::kTan, z)) return value;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  Parts(z, &x, &y);
  if (CasIsZero(x)) {
    CasFreeTree(x);
    return TimesI(Fn(kOpTanh, y));
  }
  // tan(x + iy) = (sin x cos x + i sinh y cosh y) / (cos^2 x + sinh^2 y)
  CasNode* c = Fn(kOpCos, CasCopyTree(x));
  CasNode* s = Fn(kOpSinh, CasCopyTree(y));
  CasNode* d = CasMakePower(CasMakeSum(CasMakePower(CasCopyTree(c), CasNewTwo()), CasMakePower(CasCopyTree(s), CasNewTwo())),
                            CasNewMinusOne());
  CasNode* re = CasNewBinary(kOpProduct, Fn(kOpSin, x), c);
  CasAppendOperand(re, CasCopyTree(d));
  CasNode* im = CasNewBinary(kOpProduct, s, Fn(kOpCosh, y));
  CasAppendOperand(im, d);
  return CasMakeComplexForm(CasDispatch(re), CasDispatch(im));
}

CasNode* CasComplexSinh(CasNode* node) {
  NeedNode(node, kOpSinh);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  return Mul(MinusImagUnitForm(), WithTimesI(node, kOpSin, CasComplexSin));
}

CasNode* CasComplexCosh(CasNode* node) {
  NeedNode(node, kOpCosh);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  return WithTimesI(node, kOpCos, CasComplexCos);
}

CasNode* CasComplexTanh(CasNode* node) {
  NeedNode(node, kOpTanh);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  return Mul(MinusImagUnitForm(), WithTimesI(node, kOpTan, CasComplexTan));
}

namespace {

// ln(sqrt(x^2 - 1) + |x|), arccosh |x|, for a real x with |x| > 1. A
// decimal x takes arccosh itself: in 13-digit steps x^2 - 1 keeps few
// digits of a small distance from 1 (arccos(1.0000000001) was off from
// the 8th digit).
CasNode* ArcCoshOfAbs(CasNode* x) {
  if (x->opcode == kOpReal) return Fn(kOpAcosh, Fn(kOpAbs, x));
  CasNode* root = CasMakePower(CasMakeDifference(CasMakePower(CasCopyTree(x), CasNewTwo()), CasNewOne()), CasNewHalf());
  return Fn(kOpLn, CasMakeSum(root, Fn(kOpAbs, x)));
}

}  // namespace

CasNode* CasComplexArcSin(CasNode* node) {
  NeedNode(node, kOpAsin);
  CasNode* a = node->u.links.first;
  if (IsComplexValue(a)) {
    CasNode* z = CasUnwrap(node);
    if (IsPureImaginaryValue(z)) return TimesI(Fn(kOpAsinh, ImaginaryOf(z)));
    if (CasNode* value = DecimalInverse(z, BcdComplexAsin)) return value;
    // -i ln(i z + sqrt(1 - z^2))
    CasNode* root = Pow(Add(CasNewOne(), Neg(Pow(CasCopyTree(z), CasNewTwo()))), CasNewHalf());
    CasNode* inner = Add(Mul(ImagUnitForm(), z), root);
    return Mul(MinusImagUnitForm(), Ln(inner));
  }
  if (CasCompareAbsWithOne(a) != kCasSignPositive) return CasDispatch(node);
  // (pi/2) sgn x - i sgn x ln(sqrt(x^2 - 1) + |x|)
  CasNode* x = CasUnwrap(node);
  CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(x));
  CasNode* re = CasNewBinary(kOpProduct, CasNewHalf(), CasCopyTree(sign));
  CasAppendOperand(re, CasNewPi());
  re = CasDispatch(re);
  CasNode* im = CasMultiplyExpand(CasNewMinusOne(), CasMakeProduct(sign, ArcCoshOfAbs(x)));
  return CasMakeComplexForm(re, im);
}

CasNode* CasComplexArcCos(CasNode* node) {
  NeedNode(node, kOpAcos);
  CasNode* a = node->u.links.first;
  if (!IsComplexValue(a) && CasCompareAbsWithOne(a) != kCasSignPositive) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (IsComplexValue(z)) {
    if (CasNode* value = DecimalInverse(z, BcdComplexAcos)) return value;
  }
  // pi/2 - arcsin z
  CasNode* arcsin = CasComplexArcSin(CasNewUnary(kOpAsin, z));
  return Add(CasMakeProduct(CasNewHalf(), CasNewPi()), Neg(arcsin));
}

CasNode* CasComplexArcTan(CasNode* node) {
  NeedNode(node, kOpAtan);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (IsPureImaginaryValue(z)) {
    CasNode* t = Fn(kOpAtanh, ImaginaryOf(z));
    if (!IsComplexValue(t)) return CasMakeComplexForm(CasNewZero(), t);
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    Parts(t, &a, &b);
    return CasMakeComplexForm(CasMultiplyExpand(CasNewMinusOne(), b), a);
  }
  if (CasNode* value = DecimalInverse(z, BcdComplexAtan)) return value;
  // (i/2)(ln(1 - i z) - ln(1 + i z))
  CasNode* iz = Mul(ImagUnitForm(), z);
  CasNode* minus = Ln(Add(CasNewOne(), Neg(CasCopyTree(iz))));
  CasNode* plus = Ln(Add(CasNewOne(), iz));
  CasNode* difference = Add(minus, Neg(plus));
  return Mul(CasMakeComplexForm(CasNewZero(), CasNewHalf()), difference);
}


CasNode* CasComplexArcSinh(CasNode* node) {
  NeedNode(node, kOpAsinh);
  if (!IsComplexValue(node->u.links.first)) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (IsPureImaginaryValue(z)) return TimesI(Fn(kOpAsin, ImaginaryOf(z)));
  if (CasNode* value = DecimalInverse(z, BcdComplexAsinh)) return value;
  // ln(z + sqrt(1 + z^2))
  CasNode* root = Pow(Add(CasNewOne(), Pow(CasCopyTree(z), CasNewTwo())), CasNewHalf());
  return Ln(Add(z, root));
}

namespace {

// cosh^-1 of a real below 1 (taken over): i·arccos x on [-1, 1), and
// arccosh |x| + i·pi below -1, the value on the cut's upper side.
CasNode* ArcCoshOfDecimalBelowOne(CasNode* x) {
  if (CasCompareAbsWithOne(x) != kCasSignPositive) {
    // arccos on the exact digits: near 1 its value is the root of a
    // distance the double reading of x loses.
    BcdReal angle = x->u.real;
    CasFreeTree(x);
    BcdAcosRadians(angle);
    const CasErrorCode error = CasRealStatusToError(angle);
    if (error != kCasOk) return CasNewErrorNode(error);
    return CasMakeComplexForm(CasNewZero(), CasNewRealLeaf(CasRealFlushUnderflow(angle)));
  }
  CasNode* re = ArcCoshOfAbs(x);
  // pi times the real 1 goes through the decimal arithmetic like the other part.
  return CasMakeComplexForm(re, CasMakeProduct(CasNewPi(), CasNewRealLeaf(CasRealOne())));
}

}  // namespace

CasNode* CasComplexArcCosh(CasNode* node) {
  NeedNode(node, kOpAcosh);
  CasNode* a = node->u.links.first;
  if (!IsComplexValue(a) && CasCompareWithOne(a) != kCasSignNegative) return CasDispatch(node);
  if (a->opcode == kOpReal) {
    // A decimal below 1 gets its value by the real functions: the formula's
    // decimal square roots leave a tiny imaginary part whose sign put x < -1
    // below the cut (-i·pi in place of +i·pi) and -1 < x < 1 off the axis.
    return ArcCoshOfDecimalBelowOne(CasUnwrap(node));
  }
  CasNode* z = CasUnwrap(node);
  if (CasNode* value = DecimalInverse(z, BcdComplexAcosh)) return value;
  // ln(z + sqrt(z - 1) sqrt(z + 1))
  CasNode* minusOne = Mul(CasNewMinusOne(), CasNewOne());
  CasNode* below = Pow(Add(CasCopyTree(z), minusOne), CasNewHalf());
  CasNode* above = Pow(Add(CasCopyTree(z), CasNewOne()), CasNewHalf());
  return Ln(Add(z, Mul(below, above)));
}

namespace {

// tanh^-1 of a decimal x with |x| > 1 (taken over): arctanh(1/x) -
// sgn(x)·i·pi/2, the value the formula gives. In 13-digit steps its
// ln(1 + x) - ln(1 - x) cancelled (tanh^-1(346.25) kept 11 digits of its
// real part, tanh^-1(1.0000001) 8).
CasNode* ArcTanhOfDecimalBeyondOne(CasNode* x) {
  BcdReal re = x->u.real;
  const bool negative = CasNumberIsNegative(x);
  CasFreeTree(x);
  BcdAtanhRealPartBeyondOne(re);
  const CasErrorCode error = CasRealStatusToError(re);
  if (error != kCasOk) return CasNewErrorNode(error);
  BcdReal im{};
  BcdFromDouble(negative ? std::numbers::pi / 2 : -std::numbers::pi / 2, im);
  CasNode* result = CasMakeComplexForm(CasNewRealLeaf(CasRealFlushUnderflow(re)), CasNewRealLeaf(im));
  result->flags |= kCasFlagConstant;
  return result;
}

}  // namespace

CasNode* CasComplexArcTanh(CasNode* node) {
  NeedNode(node, kOpAtanh);
  CasNode* a = node->u.links.first;
  if (!IsComplexValue(a) && CasCompareAbsWithOne(a) != kCasSignPositive) return CasDispatch(node);
  CasNode* z = CasUnwrap(node);
  if (z->opcode == kOpReal) return ArcTanhOfDecimalBeyondOne(z);
  if (IsPureImaginaryValue(z)) return TimesI(Fn(kOpAtan, ImaginaryOf(z)));
  if (CasNode* value = DecimalInverse(z, BcdComplexAtanh)) return value;
  // (ln(1 + z) - ln(1 - z)) / 2
  CasNode* plus = Ln(Add(CasNewOne(), CasCopyTree(z)));
  CasNode* minus = Ln(Add(CasNewOne(), Neg(z)));
  return Mul(CasNewHalf(), Add(plus, Neg(minus)));
}
