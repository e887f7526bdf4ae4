/*
 * Evaluates sinh, cosh, tanh and their inverses on expression trees, each handler consuming its
 * node and returning the replacement. The direct functions share EvalDirect, which tries exact
 * values and composition formulas before decimal arithmetic, then trades an imaginary argument for
 * sin, cos or tan, and leaves parity for last. The inverse handlers are written out one by one
 * because their domains and branches differ. What they share is the treatment of an inverse
 * applied to its own function: the inner argument is split into a + b·i, b is reduced, and the
 * sign of a is adjusted to match.
 */
#include "backup/algebra/functions/trig/cas_hyperbolic.h"

#include "backup/algebra/functions/complex/cas_complex_elementary.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/trig/cas_trig_exact.h"
#include "backup/algebra/functions/trig/cas_trig_internal.h"
#include "backup/algebra/functions/trig/cas_trig_inverse.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/trig/cas_trig_integer_constants.h"

namespace {

using namespace cas::trig;

// A decimal zero does not count, so it is left to the decimal branch instead of turning into an
// exact integer result.
bool IsIntegerZero(const CasNode* x) { return x->opcode == kOpInteger && CasIsZero(x); }

// Each root and the whole formula go through cExpand unless t holds a name.
CasNode* Root(CasNode* radicand, bool name) {
  return ExpandUnlessName(CasMakePower(radicand, CasNewHalf()), name);
}
CasNode* OneMinusSquare(const CasNode* t) {
  return CasMakeDifference(CasNewOne(), CasMakePower(CasCopyTree(t), CasNewTwo()));
}
CasNode* OnePlusSquare(const CasNode* t) { return CasMakeSum(CasNewOne(), CasMakePower(CasCopyTree(t), CasNewTwo())); }
// (t - 1)^(1/2)·(t + 1)^(1/2)
CasNode* RootPair(const CasNode* t, bool name) {
  return CasMakeProduct(Root(CasMakeDifference(CasCopyTree(t), CasNewOne()), name),
                        Root(CasMakeSum(CasCopyTree(t), CasNewOne()), name));
}

// The composition of the direct function with an inverse one, or null.
CasNode* Composition(std::uint8_t opcode, const CasNode* x) {
  // The function's own inverse has no case below, because EvalDirect hands that opcode to its
  // guard call before coming here.
  if (x->count != 1) return nullptr;
  const CasNode* t = x->u.links.first;
  const bool name = HoldsName(t);
  CasNode* formula = nullptr;
  switch (opcode) {
    case kOpSinh:
      // The two roots must stay apart: for t = -2 they give i·3^(1/2)·i = -3^(1/2), the right
      // value, while one root of t² - 1 = 3 would give +3^(1/2).
      if (x->opcode == kOpAcosh) formula = RootPair(t, name);
      // For t = 3/5 the root is 4/5 and the quotient 3/4.
      if (x->opcode == kOpAtanh) formula = CasMakeQuotient(CasCopyTree(t), Root(OneMinusSquare(t), name));
      break;
    case kOpCosh:
      if (x->opcode == kOpAsinh) formula = Root(OnePlusSquare(t), name);
      // For t = 3/5 the root is 4/5, so cosh is its reciprocal 5/4.
      if (x->opcode == kOpAtanh) formula = CasMakePower(Root(OneMinusSquare(t), name), CasNewMinusOne());
      break;
    // EvalDirect passes one of three opcodes, so the default case is tanh.
    default:
      if (x->opcode == kOpAsinh) formula = CasMakeQuotient(CasCopyTree(t), Root(OnePlusSquare(t), name));
      // This is sinh over cosh, with cosh(acosh t) = t: t = 2 gives 3^(1/2)/2.
      if (x->opcode == kOpAcosh) formula = CasMakeQuotient(RootPair(t, name), CasCopyTree(t));
      break;
  }
  if (formula == nullptr) return nullptr;
  // A lone root was already expanded.
  if (!name && !(opcode == kOpCosh && x->opcode == kOpAsinh)) formula = CExpand(formula);
  return formula;
}

CasNode* EvalDirect(CasNode* node, std::uint8_t opcode) {
  CheckNode(node, opcode);
  if (CasIsMatrix(node->u.links.first)) return CasMatrixFunction(node);
  // The guard gets the address of node and may replace it, so x is fetched afterwards. A nonzero
  // answer means node already is the result.
  const int guarded = opcode == kOpSinh   ? CasCheckUnaryArgInverseEqNe(&node, kOpAsinh)
                      : opcode == kOpCosh ? CasCheckUnaryArgInverse(&node, kOpAcosh)
                                          : CasCheckUnaryArgInverseEqNe(&node, kOpAtanh);
  if (guarded) return node;
  CasNode* x = node->u.links.first;
  if (IsIntegerZero(x)) {
    CasFreeTree(node);
    return opcode == kOpCosh ? CasNewOne() : CasNewZero();
  }
  if (CasIsSignedInfinity(x)) {
    // sinh keeps the sign of an infinite argument, so the argument itself is the answer.
    if (opcode == kOpSinh) return CasUnwrap(node);
    if (opcode == kOpCosh) {
      // cosh is even, so both infinities lead to plus infinity.
      CasFreeTree(node);
      return CasNewPlusInfinity();
    }
    // tanh tends to -1 or 1, which is the sign of the infinity, so the same node serves as signum
    // of its argument.
    return Relabel(node, kOpSignum);
  }
  if (CasNode* formula = Composition(opcode, x); formula != nullptr) {
    // The formula is built from copies of t, which lives inside node, so node can go only now.
    CasFreeTree(node);
    return formula;
  }
  if (IsDecimalComplex(x))
    return opcode == kOpSinh ? CasComplexSinh(node) : opcode == kOpCosh ? CasComplexCosh(node) : CasComplexTanh(node);
  if (x->opcode == kOpReal) {
    CasNode* leaf = CasUnwrap(node);
    return opcode == kOpSinh ? CasSinhOfReal(leaf) : opcode == kOpCosh ? CasCoshOfReal(leaf) : CasTanhOfReal(leaf);
  }
  // A true answer means i was taken out of the argument in place. What is left follows sinh(i·y) =
  // i·sin y, cosh(i·y) = cos y and tanh(i·y) = i·tan y, so sinh of 2i becomes i·sin(2). The flag
  // is recomputed first because the argument has changed.
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    if (opcode == kOpCosh) return Relabel(node, kOpCos);
    return TimesI(Relabel(node, opcode == kOpSinh ? kOpSin : kOpTan));
  }
  if (opcode == kOpCosh)
    CasApplyEvenSymmetry(&node);
  else
    CasApplyOddSymmetry(&node);
  return node;
}

CasNode* PlusI(CasNode* re, CasNode* im) { return CasMakeSum(re, TimesI(im)); }

// signum(t) with t the real part of the direction, or its imaginary part
// when the real part is zero (first = re) or the other way round.
CasNode* DirectionSign(const CasNode* direction, bool realFirst) {
  const CasNode* re = direction->u.links.first;
  const CasNode* im = CasSecondOperand(direction);
  // The other part steps in only when the preferred one is zero: with real part 0 and imaginary
  // part -3, realFirst yields signum(-3). The result is built on a copy, so callers may free the
  // direction afterwards.
  const CasNode* t = realFirst ? (CasIsZero(re) ? im : re) : (CasIsZero(im) ? re : im);
  return CasMakeUnary(kOpSignum, CasCopyTree(t));
}

// asinh(sinh u) and acosh(cosh u) for u = a + b·i (a and b taken over, node
// consumed): b = 0 gives u itself; otherwise b is reduced into the inverse's
// principal range and a = 0 gives i times that. Null when the caller's own
// rule finishes with a, *reduced and *flag.
using ReduceFn = CasNode* (*)(const CasNode*, int*);
CasNode* InverseOfOwnFunction(CasNode* node, CasNode* a, CasNode* b, ReduceFn reduce, CasNode** reduced, int* flag) {
  if (CasIsZero(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    // u sits inside node, so it is copied before node is freed.
    CasNode* u = CasCopyTree(node->u.links.first->u.links.first);
    CasFreeTree(node);
    return u;
  }
  // a and b are trees of their own, so they outlive node. From here on the caller must not touch
  // node, even when null comes back.
  CasFreeTree(node);
  *flag = 0;
  *reduced = reduce(b, flag);
  CasFreeTree(b);
  // With null the caller owns both a and *reduced, while b is already freed.
  if (!CasIsZero(a)) return nullptr;
  CasFreeTree(a);
  return TimesI(*reduced);
}

}  // namespace

// These four functions have a real value for every real argument, so they need no domain test like
// the ones in acosh and atanh below.
CasNode* CasSinhOfReal(CasNode* leaf) { return OfReal(leaf, CasRealSinh); }
CasNode* CasCoshOfReal(CasNode* leaf) { return OfReal(leaf, CasRealCosh); }
CasNode* CasTanhOfReal(CasNode* leaf) { return OfReal(leaf, CasRealTanh); }
CasNode* CasArcSinhOfReal(CasNode* leaf) { return OfReal(leaf, CasRealAsinh); }

CasNode* CasArcCoshOfReal(CasNode* node) {
  if (node == nullptr || node->count != 1 || node->u.links.first->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  // acosh is real from 1 upwards. Below that the whole node goes to the complex routine, which is
  // why this function takes the node and not just its leaf.
  if (CasRealLess(node->u.links.first->u.real, CasRealOne()))
    return CasComplexFormToSum(CasComplexArcCosh(node));
  return OfReal(CasUnwrap(node), CasRealAcosh);
}

CasNode* CasArcTanhOfReal(CasNode* node) {
  if (node == nullptr || node->count != 1 || node->u.links.first->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  const BcdReal magnitude = CasRealAbs(node->u.links.first->u.real);
  // Outside [-1, 1] the value is complex, so the whole node is handed on.
  if (CasRealGreater(magnitude, CasRealOne())) return CasComplexFormToSum(CasComplexArcTanh(node));
  // At the poles the leaf supplies the sign: -1 times plus infinity gives minus infinity. This
  // must come before CasRealAtanh, which has no finite value to return there.
  if (CasRealEqual(magnitude, CasRealOne())) return CasMakeProduct(CasUnwrap(node), CasNewPlusInfinity());
  return OfReal(CasUnwrap(node), CasRealAtanh);
}

CasNode* CasEvalSinh(CasNode* node) { return EvalDirect(node, kOpSinh); }
CasNode* CasEvalCosh(CasNode* node) { return EvalDirect(node, kOpCosh); }
CasNode* CasEvalTanh(CasNode* node) { return EvalDirect(node, kOpTanh); }

CasNode* CasEvalArcSinh(CasNode* node) {
  CheckNode(node, kOpAsinh);
  if (CasIsMatrix(node->u.links.first)) return CasMatrixFunction(node);
  // The call may replace node, so x is read after it.
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = node->u.links.first;
  if (IsIntegerZero(x)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  if (x->opcode == kOpInfinity) {
    if (CasIsSignedInfinity(x)) return CasUnwrap(node);
    if (CasIsUnsignedInfinity(x)) return CasReplaceByError(node, kCasErrUndefined);
    // For a directed infinity the sign of the real part decides, and on the imaginary axis the
    // sign of the imaginary part. It is a copy, so node can be freed before the product is built.
    CasNode* sign = DirectionSign(x->u.links.first, true);
    CasFreeTree(node);
    return CasMakeProduct(sign, CasNewPlusInfinity());
  }
  if (IsDecimalComplex(x)) return CasComplexArcSinh(node);
  if (x->opcode == kOpReal) return CasArcSinhOfReal(CasUnwrap(node));
  if (IsFunctionOfNumericConstant(x, kOpSinh)) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    if (Parts(x->u.links.first, &a, &b)) {
      CasNode* reduced = nullptr;
      int flag = 0;
      if (CasNode* done = InverseOfOwnFunction(node, a, b, CasReduceForArcSin, &reduced, &flag); done != nullptr) return done;
      // sinh(a + b·i) equals sinh(-a + (pi - b)·i), so when b was reflected (flag 1) a has to
      // change sign as well: 1 + 2i comes back as -1 + (pi - 2)·i. At b = pi/2 or -pi/2 the
      // reflection leaves b where it is, modulo the period, and both signs of a fit. There the
      // choice is fixed by hand: a is not negative at pi/2 and not positive at -pi/2.
      const int sign = CasCompareWithZero(a);
      bool negate = false;
      if (EqualsFree(reduced, CasNewHalfPi()))
        negate = sign == kCasSignNegative;
      else if (EqualsFree(reduced, CasMakeProduct(CasNewMinusHalf(), CasNewPi())))
        negate = sign == kCasSignPositive;
      else
        negate = flag == 1;
      if (negate) a = Negate(a);
      return PlusI(a, reduced);
    }
  }
  bool merged = false;
  // node may be replaced here, and x must not be used after this point.
  node = TryMerge(node, &merged);
  if (merged) return node;
  // asinh(i·y) = i·asin(y).
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    return TimesI(Relabel(node, kOpAsin));
  }
  CasApplyOddSymmetry(&node);
  return node;
}

CasNode* CasEvalArcCosh(CasNode* node) {
  CheckNode(node, kOpAcosh);
  if (CasIsMatrix(node->u.links.first)) return CasMatrixFunction(node);
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = node->u.links.first;
  const bool real = !CasComplexAllowed();
  // With complex results off, an argument known to be below 1 has no value. This precedes the
  // exact cases of 0 and -1, whose results are imaginary.
  if (real && CasCompareWithOne(x) == kCasSignNegative) return CasReplaceByError(node, kCasErrNonReal);
  if (x->opcode == kOpInteger && CasIsOne(x)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  // cosh(i·pi/2) = cos(pi/2) = 0, hence i·pi/2.
  if (IsIntegerZero(x)) {
    CasFreeTree(node);
    return CasMakeProduct(CasNewHalfPi(), CasNewImagUnit());
  }
  if (x->opcode == kOpInteger && CasIsMinusOne(x)) {
    CasFreeTree(node);
    return CasNewImagPi();
  }
  if (x->opcode == kOpInfinity) {
    // With complex results allowed, every infinity goes to plus infinity, since the real part of
    // acosh grows with the size of the argument whatever its direction.
    if (CasIsPlusInfinity(x) || !real) {
      CasFreeTree(node);
      return CasNewPlusInfinity();
    }
    return CasReplaceByError(node, kCasErrNonReal);
  }
  if (IsDecimalComplex(x)) return CasComplexFormToSum(CasComplexArcCosh(node));
  if (x->opcode == kOpReal) return CasArcCoshOfReal(node);
  if (IsFunctionOfNumericConstant(x, kOpCosh)) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    if (Parts(x->u.links.first, &a, &b)) {
      CasNode* reduced = nullptr;
      int flag = 0;
      if (CasNode* done = InverseOfOwnFunction(node, a, b, CasReduceForArcCos, &reduced, &flag); done != nullptr) return done;
      // The range for b is that of arccos, 0 to pi. cosh(u) = cosh(-u), so mirroring b (flag 1)
      // turns a around too. At the ends 0 and pi both signs of a give the same cosh, and the
      // non-negative one is taken.
      if (CasIsZero(reduced) || EqualsFree(reduced, CasNewPi())) {
        if (CasCompareWithZero(a) == kCasSignNegative) a = Negate(a);
      } else if (flag == 1) {
        a = Negate(a);
      }
      // The principal value has a real part of at least 0, so a negative a flips both parts: -1 +
      // 2i ends as 1 - 2i.
      if (CasCompareWithZero(a) == kCasSignNegative) {
        a = Negate(a);
        reduced = Negate(reduced);
      }
      return PlusI(a, reduced);
    }
  }
  if (IsFunctionOfNumericConstant(x, kOpCos)) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    if (Parts(x->u.links.first, &a, &b)) {
      // b is tested before it is freed. For real a, acosh(cos a) is i times the angle in 0 to pi
      // with that cosine, so a = 4 gives (2·pi - 4)·i.
      const bool realArgument = CasIsZero(b) != 0;
      CasFreeTree(b);
      if (realArgument) {
        CasFreeTree(node);
        int flag = 0;
        CasNode* reduced = CasReduceForArcCos(a, &flag);
        CasFreeTree(a);
        return TimesI(reduced);
      }
      // A complex argument drops only the two parts, and node goes on unchanged.
      CasFreeTree(a);
    }
  }
  bool merged = false;
  // The merged flag is not consulted, because nothing follows: acosh is neither odd nor even.
  node = TryMerge(node, &merged);
  return node;
}

CasNode* CasEvalArcTanh(CasNode* node) {
  CheckNode(node, kOpAtanh);
  if (CasIsMatrix(node->u.links.first)) return CasMatrixFunction(node);
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInteger && (CasIsOne(x) || CasIsMinusOne(x))) {
    // The sign is read before the free, as x belongs to node.
    const bool negative = CasIsMinusOne(x) != 0;
    CasFreeTree(node);
    return negative ? CasNewMinusInfinity() : CasNewPlusInfinity();
  }
  if (IsIntegerZero(x)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  if (!CasComplexAllowed()) {
    if (CasCompareAbsWithOne(x) == kCasSignPositive) return CasReplaceByError(node, kCasErrNonReal);
    if (CasTreeHasOpcode(x, kOpConstn)) {
      // Settling may rewrite node into a finished result or find that no integer fits. In the
      // remaining case the argument may have changed, so x is fetched again.
      const int settled = CasSettleIntegerConstant(&node);
      if (settled == kCasSettleRewritten) return node;
      if (settled == kCasSettleNoInteger) return CasReplaceByError(node, kCasErrNonReal);
      x = node->u.links.first;
    }
  }
  if (x->opcode == kOpInfinity && !CasIsUnsignedInfinity(x)) {
    if (CasIsSignedInfinity(x)) {
      CasNode* sign = Relabel(node, kOpSignum);
      // atanh tends to -i·pi/2 at plus infinity and to i·pi/2 at minus infinity, hence the factor
      // -1/2 before the sign.
      return CasMakeProduct(sign, CasMakeProduct(CasNewMinusHalf(), CasNewImagPi()));
    }
    // For other directions the imaginary part decides the sign of i·pi/2, and the real part only
    // when the imaginary one is zero.
    CasNode* sign = DirectionSign(x->u.links.first, false);
    CasFreeTree(node);
    return CasMakeProduct(CasMakeProduct(CasNewHalfPi(), CasNewImagUnit()), sign);
  }
  if (IsDecimalComplex(x)) return CasComplexFormToSum(CasComplexArcTanh(node));
  if (x->opcode == kOpReal) return CasArcTanhOfReal(node);
  const bool direct = IsFunctionOfNumericConstant(x, kOpTanh);
  // A reciprocal of tanh is accepted as well, through 1/tanh(u) = tanh(u + i·pi/2).
  const bool reciprocal = x->opcode == kOpPower && x->count == 2 && CasIsMinusOne(CasSecondOperand(x)) &&
                          IsFunctionOfNumericConstant(x->u.links.first, kOpTanh);
  if (direct || reciprocal) {
    const CasNode* u = direct ? x->u.links.first : x->u.links.first->u.links.first;
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    if (Parts(u, &a, &b)) {
      // u points into node, so it has to be copied before node goes.
      CasNode* uCopy = CasCopyTree(u);
      CasFreeTree(node);
      // The shift by pi/2 turns the reciprocal into a plain tanh, and both forms share the steps
      // below.
      if (reciprocal) b = CasMakeSum(CasNewHalfPi(), b);
      if (CasIsZero(b)) {
        CasFreeTree(b);
        // After the shift a zero b means that the shifted argument is just a. Without a shift u
        // itself is the answer.
        if (reciprocal) {
          CasFreeTree(uCopy);
          return a;
        }
        CasFreeTree(a);
        return uCopy;
      }
      CasFreeTree(uCopy);
      // tanh has the period i·pi, so b moves by multiples of pi and a keeps its sign: 1 + 2i gives
      // 1 + (2 - pi)·i.
      CasNode* reduced = CasReduceForArcTan(b);
      CasFreeTree(b);
      if (CasIsZero(a)) {
        CasFreeTree(a);
        return TimesI(reduced);
      }
      const int sign = CasCompareWithZero(a);
      // pi/2 and -pi/2 are one period apart and give the same tanh. The end whose sign is opposite
      // to that of a is chosen, in line with -i·pi/2 at plus infinity above.
      if ((EqualsFree(reduced, CasNewHalfPi()) && sign == kCasSignPositive) ||
          (EqualsFree(reduced, CasMakeProduct(CasNewMinusHalf(), CasNewPi())) && sign == kCasSignNegative))
        reduced = Negate(reduced);
      return PlusI(a, reduced);
    }
  }
  bool merged = false;
  node = TryMerge(node, &merged);
  if (merged) return node;
  if (CasDivideOutImaginaryUnit(&node->u.links.first)) {
    CasUpdateConstFlag(node);
    return TimesI(Relabel(node, kOpAtan));
  }
  CasApplyOddSymmetry(&node);
  return node;
}
