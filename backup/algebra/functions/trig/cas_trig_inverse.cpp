#include "backup/algebra/functions/trig/cas_trig_inverse.h"

#include <cmath>

#include "backup/algebra/functions/complex/cas_complex_elementary.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/trig/cas_trig_exact.h"
#include "backup/algebra/functions/trig/cas_trig_internal.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/trig/cas_trig_integer_constants.h"

namespace {

using namespace cas::trig;

CasNode* SignumOf(CasNode* x) { return CasMakeUnary(kOpSignum, x); }

// Steps 1 to 3 of arcsin and arccos; true when *node is finished.
bool Prologue(CasNode** node, std::uint8_t opcode) {
  CheckNode(*node, opcode);
  if (CasIsMatrix((*node)->u.links.first)) {
    *node = CasMatrixFunction(*node);
    return true;
  }
  if (CasCheckUnaryArgEqNe(node)) return true;
  if (!CasComplexAllowed()) {
    if (CasCompareAbsWithOne((*node)->u.links.first) == kCasSignPositive) {
      *node = CasReplaceByError(*node, kCasErrNonReal);
      return true;
    }
    if (CasTreeHasOpcode((*node)->u.links.first, kOpConstn)) {
      const int settled = CasSettleIntegerConstant(node);
      if (settled == kCasSettleRewritten) return true;
      if (settled == kCasSettleNoInteger) {
        *node = CasReplaceByError(*node, kCasErrNonReal);
        return true;
      }
    }
  }
  return false;
}

int SignOf(const CasNode* x) { return CasCompareWithZero(x); }

CasNode* InversePlusI(CasNode* re, CasNode* im) { return CasMakeSum(re, TimesI(im)); }

CasNode* NegativeHalfPi() { return CasMakeProduct(CasNewMinusHalf(), CasNewPi()); }

// Step 7 of arcsin: x = sin(u) with u a numeric constant.
CasNode* ArcSinOfSin(CasNode* node) {
  const CasNode* u = node->u.links.first->u.links.first;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  if (!Parts(u, &a, &b)) return nullptr;
  if (CasIsZero(a)) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasNode* result = CasCopyTree(u);
    CasFreeTree(node);
    return result;
  }
  int flag = 0;
  CasNode* reduced = CasReduceForArcSin(a, &flag);
  CasFreeTree(a);
  CasFreeTree(node);
  if (CasIsZero(b)) {
    CasFreeTree(b);
    return reduced;
  }
  const int sign = SignOf(b);
  bool negate = false;
  if (EqualsFree(reduced, CasNewHalfPi()))
    negate = sign == kCasSignPositive;
  else if (EqualsFree(reduced, NegativeHalfPi()))
    negate = sign == kCasSignNegative;
  else
    negate = flag == 1;
  if (negate) b = Negate(b);
  return InversePlusI(reduced, b);
}

// Step 7 of arccos: x = cos(u).
CasNode* ArcCosOfCos(CasNode* node) {
  const CasNode* u = node->u.links.first->u.links.first;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  if (!Parts(u, &a, &b)) return nullptr;
  CasFreeTree(node);
  if (CasIsZero(a)) {
    CasFreeTree(a);
    if (SignOf(b) == kCasSignNegative) b = Negate(b);
    return TimesI(b);
  }
  int flag = 0;
  CasNode* reduced = CasReduceForArcCos(a, &flag);
  CasFreeTree(a);
  if (CasIsZero(b)) {
    CasFreeTree(b);
    return reduced;
  }
  const int sign = SignOf(b);
  bool negate = false;
  if (EqualsFree(reduced, CasNewPi()))
    negate = sign == kCasSignPositive;
  else if (CasIsZero(reduced))
    negate = sign == kCasSignNegative;
  else
    negate = flag == 1;
  if (negate) b = Negate(b);
  return InversePlusI(reduced, b);
}

// Step 7 and 6 of arctan: x = tan(u), or its reciprocal (then a = pi/2 -
// re u, b = -im u).
CasNode* ArcTanOfTan(CasNode* node, bool reciprocal) {
  const CasNode* x = node->u.links.first;
  const CasNode* u = reciprocal ? x->u.links.first->u.links.first : x->u.links.first;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  if (!Parts(u, &a, &b)) return nullptr;
  CasFreeTree(node);
  if (reciprocal) {
    a = CasMakeDifference(CasNewHalfPi(), a);
    b = Negate(b);
  }
  if (CasIsZero(a)) {
    CasFreeTree(a);
    if (reciprocal) return TimesI(b);
    CasFreeTree(b);
    return CasCopyTree(u);
  }
  CasNode* reduced = CasReduceForArcTan(a);
  CasFreeTree(a);
  if (CasIsZero(b)) {
    CasFreeTree(b);
    return reduced;
  }
  const int sign = SignOf(b);
  if ((EqualsFree(reduced, CasNewHalfPi()) && sign == kCasSignNegative) ||
      (EqualsFree(reduced, NegativeHalfPi()) && sign == kCasSignPositive))
    reduced = Negate(reduced);
  return InversePlusI(reduced, b);
}

bool IsCoshWithoutNames(const CasNode* node) {
  const CasNode* x = node->u.links.first;
  return x->opcode == kOpCosh && x->count == 1 && !CasTreeHasOpcodePair(node, kOpName, kOpString);
}

// re u of cosh(u) when im u is zero, else null.
CasNode* RealArgumentOfCosh(const CasNode* x) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  if (!Parts(x->u.links.first, &a, &b)) return nullptr;
  const bool real = CasIsZero(b) != 0;
  CasFreeTree(b);
  if (!real) {
    CasFreeTree(a);
    return nullptr;
  }
  return a;
}

// The value of an infinity's direction (its operand), kept.
const CasNode* Direction(const CasNode* infinity) { return infinity->u.links.first; }

// arcsin and arccos of an infinity (node consumed): a real direction gives
// i·(-x) for arcsin and i·x for arccos; a complex direction d gives
// i·signum(im d) times +infinity for arcsin and -infinity for arccos; an
// imaginary part 0 is Undefined.
CasNode* InverseSineOrCosineOfInfinity(CasNode* node, bool sine) {
  const CasNode* x = node->u.links.first;
  const CasNode* d = Direction(x);
  if (d->opcode != kOpComplex) {
    CasNode* real = CasCopyTree(x);
    CasFreeTree(node);
    return TimesI(sine ? Negate(real) : real);
  }
  CasNode* im = CasCopyTree(CasSecondOperand(d));
  if (CasIsZero(im)) {
    CasFreeTree(im);
    return CasReplaceByError(node, kCasErrUndefined);
  }
  CasFreeTree(node);
  return TimesI(CasMakeProduct(SignumOf(im), sine ? CasNewPlusInfinity() : CasNewMinusInfinity()));
}

// tan^-1 of +-infinity times a complex constant c not written a + b i
// (kept), such as the square root of a complex constant: pi/2 times the
// sign of the real part of +-c, or of its imaginary part where that is 0,
// as for a complex literal's direction. Null where x is no such product or
// c no constant of known non-real value. The antiderivative of
// 1/((cos(x) + 1/2)^2 + 1) in Complex mode holds
// tan^-1(tan(x/2)/sqrt(2 + 16i)): at x = pi it was left unsettled, and the
// integral from 0 to pi was Undefined.
CasNode* ArcTanOfInfiniteProduct(const CasNode* x) {
  if (CasGetComplexMode() == 0 || x->opcode != kOpProduct) return nullptr;
  const CasNode* infinity = nullptr;
  CasNode* c = CasNewOne();
  for (const CasNode* factor : cas::OperandsOf(x)) {
    if (factor->opcode == kOpInfinity && infinity == nullptr) {
      infinity = factor;
    } else {
      c = CasMakeProduct(c, CasCopyTree(factor));
    }
  }
  const bool signedInfinity = infinity != nullptr && (CasIsPlusInfinity(infinity) || CasIsMinusInfinity(infinity));
  if (!signedInfinity || CasIsNumericConstant(c) == 0) {
    CasFreeTree(c);
    return nullptr;
  }
  if (CasIsMinusInfinity(infinity)) c = Negate(c);
  CasNode* re = CasRealPartTree(CasCopyTree(c));
  CasNode* im = CasImagPartTree(c);
  const int reSign = CasCompareWithZero(re);
  const int imSign = CasCompareWithZero(im);
  CasFreeTree(re);
  CasFreeTree(im);
  if (imSign == kCasSignUnknown || imSign == kCasSignZero || reSign == kCasSignUnknown) return nullptr;
  const int sign = reSign == kCasSignZero ? imSign : reSign;
  CasNode* quarter = CasMakeProduct(CasNewHalf(), CasNewPi());
  return sign == kCasSignNegative ? CasMakeProduct(CasNewMinusOne(), quarter) : quarter;
}

}  // namespace

CasNode* CasArcSinOfReal(CasNode* node) {
  if (node == nullptr || node->count != 1 || node->u.links.first->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  if (CasRealGreater(CasRealAbs(node->u.links.first->u.real), CasRealOne()))
    return CasComplexFormToSum(CasComplexArcSin(node));
  return OfReal(CasUnwrap(node), CasRealAsin);
}

CasNode* CasArcCosOfReal(CasNode* node) {
  if (node == nullptr || node->count != 1 || node->u.links.first->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  if (CasRealGreater(CasRealAbs(node->u.links.first->u.real), CasRealOne()))
    return CasComplexFormToSum(CasComplexArcCos(node));
  return OfReal(CasUnwrap(node), CasRealAcos);
}

CasNode* CasArcTanOfReal(CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  return OfReal(leaf, CasRealAtan);
}

CasNode* CasReduceForArcSin(const CasNode* a, int* flag) {
  if (IsNumericComplex(a)) CasRaiseError(kCasErrInternal);
  const bool negative = SignOf(a) == kCasSignNegative;
  CasNode* r = ReduceModulo(negative ? Negate(CasCopyTree(a)) : CasCopyTree(a), CasNewTwoPi());
  CasNode* halfPi = CasNewHalfPi();
  const int low = Compare(r, halfPi);
  CasFreeTree(halfPi);
  CasNode* threeHalves = CasMakeProduct(CasNewFraction(3, 2), CasNewPi());
  const int high = Compare(r, threeHalves);
  CasFreeTree(threeHalves);
  if (low == kCasSignUnknown || high == kCasSignUnknown) CasRaiseError(kCasErrInternal);
  *flag = 0;
  if (low == kCasSignPositive && high != kCasSignPositive) {
    r = CasMakeDifference(CasNewPi(), r);
    *flag = 1;
  } else if (high == kCasSignPositive) {
    r = CasMakeDifference(r, CasNewTwoPi());
  }
  return negative ? Negate(r) : r;
}

CasNode* CasReduceForArcCos(const CasNode* a, int* flag) {
  if (IsNumericComplex(a)) CasRaiseError(kCasErrInternal);
  const bool negative = SignOf(a) == kCasSignNegative;
  CasNode* r = ReduceModulo(negative ? Negate(CasCopyTree(a)) : CasCopyTree(a), CasNewTwoPi());
  CasNode* pi = CasNewPi();
  const int code = Compare(r, pi);
  CasFreeTree(pi);
  if (code == kCasSignUnknown) CasRaiseError(kCasErrInternal);
  if (code == kCasSignPositive) {
    r = CasMakeDifference(CasNewTwoPi(), r);
    *flag = negative ? 0 : 1;
  } else {
    *flag = negative ? 1 : 0;
  }
  return r;
}

CasNode* CasReduceForArcTan(const CasNode* a) {
  if (IsNumericComplex(a)) CasRaiseError(kCasErrInternal);
  const bool negative = SignOf(a) == kCasSignNegative;
  CasNode* r = ReduceModulo(negative ? Negate(CasCopyTree(a)) : CasCopyTree(a), CasNewPi());
  CasNode* halfPi = CasNewHalfPi();
  const int code = Compare(r, halfPi);
  CasFreeTree(halfPi);
  if (code == kCasSignUnknown) CasRaiseError(kCasErrInternal);
  if (code == kCasSignPositive) r = CasMakeDifference(r, CasNewPi());
  return negative ? Negate(r) : r;
}

namespace {

struct PairRule {
  std::uint8_t first;
  bool firstInverted;
  std::uint8_t second;
  bool secondInverted;
  std::uint8_t result;
  bool resultInverted;
};

constexpr PairRule kPairRules[] = {
    {kOpSin, false, kOpCos, true, kOpTan, false},     {kOpSin, false, kOpTan, true, kOpCos, false},
    {kOpCos, false, kOpTan, false, kOpSin, false},    {kOpSin, true, kOpCos, false, kOpTan, true},
    {kOpSinh, false, kOpCosh, true, kOpTanh, false},  {kOpSinh, false, kOpTanh, true, kOpCosh, false},
    {kOpCosh, false, kOpTanh, false, kOpSinh, false}, {kOpSinh, true, kOpCosh, false, kOpTanh, true},
};

// The function node of a factor f(x) or f(x)^-1, with inverted set.
const CasNode* FunctionOf(const CasNode* factor, bool* inverted) {
  *inverted = false;
  if (factor->opcode == kOpPower && factor->count == 2 && CasIsMinusOne(CasSecondOperand(factor)) &&
      CasSecondOperand(factor)->opcode == kOpInteger) {
    *inverted = true;
    return factor->u.links.first;
  }
  return factor;
}

}  // namespace

CasNode* CasMergeTrigPair(CasNode* tree, int* flag) {
  *flag = 0;
  if (tree == nullptr || tree->opcode != kOpProduct || tree->count != 2) return tree;
  bool inv1 = false, inv2 = false;
  const CasNode* f1 = FunctionOf(tree->u.links.first, &inv1);
  const CasNode* f2 = FunctionOf(CasSecondOperand(tree), &inv2);
  if (CasIsLeaf(f1) || CasIsLeaf(f2) || f1->count != 1 || f2->count != 1 ||
      !CasTreesEqual(f1->u.links.first, f2->u.links.first))
    return tree;
  for (const PairRule& rule : kPairRules) {
    if (rule.first != f1->opcode || rule.firstInverted != inv1 || rule.second != f2->opcode ||
        rule.secondInverted != inv2)
      continue;
    CasNode* merged = CasNewUnary(rule.result, CasCopyTree(f1->u.links.first));
    CasFreeTree(tree);
    *flag = 1;
    return rule.resultInverted ? CasMakePower(merged, CasNewMinusOne()) : merged;
  }
  return tree;
}

CasNode* CasEvalArcSin(CasNode* node) {
  if (Prologue(&node, kOpAsin)) return node;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInfinity) return InverseSineOrCosineOfInfinity(node, true);
  if (IsDecimalComplex(x)) return CasComplexFormToSum(CasComplexArcSin(node));
  if (x->opcode == kOpReal) return CasArcSinOfReal(node);
  if (IsFunctionOfNumericConstant(x, kOpSin)) {
    if (CasNode* result = ArcSinOfSin(node); result != nullptr) return result;
  }
  if (IsCoshWithoutNames(node)) {
    if (CasNode* re = RealArgumentOfCosh(node->u.links.first); re != nullptr) {
      CasFreeTree(node);
      return CasMakeDifference(CasNewHalfPi(), TimesI(re));
    }
  }
  bool merged = false;
  node = TryMerge(node, &merged);
  if (merged) return node;
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    return TimesI(Relabel(node, kOpAsinh));
  }
  if (!CasApplyOddSymmetry(&node)) CasArcSinExactValue(&node);
  return node;
}

CasNode* CasEvalArcCos(CasNode* node) {
  if (Prologue(&node, kOpAcos)) return node;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInfinity) return InverseSineOrCosineOfInfinity(node, false);
  if (IsDecimalComplex(x)) return CasComplexFormToSum(CasComplexArcCos(node));
  if (x->opcode == kOpReal) return CasArcCosOfReal(node);
  if (IsFunctionOfNumericConstant(x, kOpCos)) {
    if (CasNode* result = ArcCosOfCos(node); result != nullptr) return result;
  }
  if (IsCoshWithoutNames(node)) {
    if (CasNode* re = RealArgumentOfCosh(node->u.links.first); re != nullptr) {
      CasFreeTree(node);
      return TimesI(re);
    }
  }
  bool merged = false;
  node = TryMerge(node, &merged);
  if (merged) return node;
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    CasNode* arcsinh = Relabel(node, kOpAsinh);
    return CasMakeSum(CasNewHalfPi(), CasMakeProduct(CasNewMinusImagUnit(), arcsinh));
  }
  // arccos t = |arcsin t - pi/2|, and arccos(-t) = pi - arccos t.
  node->u.links.first = CasFactorOutMinusOne(node->u.links.first);
  x = node->u.links.first;
  CasNode* tree = nullptr;
  bool found = false;
  if (x->opcode == kOpProduct && x->count == 2 && CasIsMinusOne(x->u.links.first)) {
    node->u.links.first = CasDropFirstOperand(x);
    CasUpdateConstFlag(node);
    node->opcode = kOpAsin;
    found = CasArcSinExactValue(&node) != 0;
    if (found) {
      tree = CasMakeDifference(CasNewTwoPi(), node);
    } else {
      node->opcode = kOpAcos;
      tree = CasMakeDifference(CasNewPi(), node);
    }
  } else {
    node->opcode = kOpAsin;
    found = CasArcSinExactValue(&node) != 0;
    if (!found) node->opcode = kOpAcos;
    tree = node;
  }
  if (!found) return tree;
  tree = CasMakeDifference(tree, CasNewHalfPi());
  CasReducePiMultiple(&tree);
  tree = CasFactorOutMinusOne(tree);
  if (tree->opcode == kOpProduct && tree->count == 2 && CasIsMinusOne(tree->u.links.first))
    tree = CasDropFirstOperand(tree);
  return tree;
}

namespace {

// In a decimal command, tan^-1 of a constant where a typed real meets an
// exact constant that it may cancel (83.58843092115-tan^-1(4+2sqrt(6)) in
// degrees) is worked out from bounds on the exact operand: in 13-digit
// steps the operand came out 0, or noise of either sign, and from its
// long double bounds only its first few digits were sure. The value, or
// the node itself where the bounds fix no digit of it; null where no
// bounds could be had (the usual route then).
// Below 1E-6 in size: there tan^-1 is its operand to 13 digits and more.
bool IsSmallFraction(const CasNode* x) {
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { value = CasApproximate(CasCopyTree(x)); });
  if (code != kCasOk || value == nullptr) return false;
  const bool small = value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite &&
                     std::fabs(BcdToDouble(value->u.real)) < 1e-6;
  CasFreeTree(value);
  return small;
}

CasNode* ArcTanOfSureDigits(CasNode* node) {
  const CasNode* x = node->u.links.first;
  if (CasDecimalCommand() == 0) return nullptr;
  // A small fraction too (the exact difference of typed decimals and
  // fractions that cancel): read to 13 digits from a numerator and a
  // denominator of many digits, it was two units off in the 13th digit,
  // and in degrees its 13-digit radian value, scaled in 13-digit steps, as
  // much again.
  const bool fraction = x->opcode == kOpFraction && IsSmallFraction(x);
  if (!fraction && (CasIsNumber(x) != 0 || (x->flags & kCasFlagConstant) == 0 || CasTreeHasOpcode(x, kOpReal) == 0 ||
                    CasContainsNonReal(x) != 0))
    return nullptr;
  bool known = false;
  CasNode* sure = CasSureArcTanOfConstant(x, &known);
  if (sure == nullptr) return known ? node : nullptr;
  CasFreeTree(node);
  return sure;
}

}  // namespace

CasNode* CasEvalArcTan(CasNode* node) {
  CheckNode(node, kOpAtan);

  if (CasIsMatrix(node->u.links.first)) return CasMatrixFunction(node);
  if (CasCheckUnaryArgEqNe(&node)) return node;
  // Before the products are multiplied out: that works the typed real
  // into the constant in 13-digit steps.
  if (CasNode* sure = ArcTanOfSureDigits(node); sure != nullptr) return sure;
  node->u.links.first = CasMultiplyOutProducts(node->u.links.first, 1);
  CasUpdateConstFlag(node);
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInfinity) {
    const CasNode* d = Direction(x);
    if (CasIsUnsignedInfinity(x)) return CasReplaceByError(node, kCasErrUndefined);
    if (d->opcode == kOpComplex) {
      const CasNode* re = d->u.links.first;
      CasNode* t = CasCopyTree(CasIsZero(re) ? CasSecondOperand(d) : re);
      CasFreeTree(node);
      return CasMakeProduct(CasMakeProduct(CasNewHalf(), SignumOf(t)), CasNewPi());
    }
  }
  if (CasNode* quarter = ArcTanOfInfiniteProduct(x)) {
    CasFreeTree(node);
    return quarter;
  }
  if (IsDecimalComplex(x)) return CasComplexArcTan(node);
  if (x->opcode == kOpReal) return CasArcTanOfReal(CasUnwrap(node));
  if (IsFunctionOfNumericConstant(x, kOpTan)) {
    if (CasNode* result = ArcTanOfTan(node, false); result != nullptr) return result;
  }
  x = node->u.links.first;
  if (x->opcode == kOpPower && x->count == 2 && CasIsMinusOne(CasSecondOperand(x)) &&
      IsFunctionOfNumericConstant(x->u.links.first, kOpTan)) {
    if (CasNode* result = ArcTanOfTan(node, true); result != nullptr) return result;
  }
  bool merged = false;
  node = TryMerge(node, &merged);
  if (merged) return node;
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    return TimesI(Relabel(node, kOpAtanh));
  }
  if (CasApplyOddSymmetry(&node)) return node;
  return CasArcTanExactValue(node);
}
