/*
 * Simplifies absolute values and signums of numbers and of whole trees. CasEvalAbs and
 * CasEvalSignum try an ordered chain of rules: numbers go to CasNumberAbs and CasSignumOfNumber,
 * products are split by ThreadOverFactors, and constants of unclear form go to CasConstantSign or
 * a complex expansion. The two handlers also call on each other's operation through new nodes.
 * When no rule decides, the abs or signum node itself comes back, and callers here recognise that
 * by its opcode. Trees passed without const are taken over.
 */
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"

#include <cmath>
#include <utility>
#include <vector>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/elementary/cas_proven_decimal.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using cas::complexutil::IsComplexValue;
using cas::complexutil::NodeOver;
using cas::complexutil::TakeComplexOperands;

namespace {

int IsNameLike(const CasNode* t) {
  return t->opcode == kOpName || t->opcode == kOpString || t->opcode == kOpConst || t->opcode == kOpConstn ||
         t->opcode == kOpQualifiedName;
}

bool HoldsName(const CasNode* t) { return CasTreeAnyNode(t, IsNameLike) != 0; }
// Narrower than HoldsName: strings, kOpConst and kOpConstn do not count, so this test does not
// keep them from the last steps of CasEvalAbs.
bool HoldsPlainName(const CasNode* t) {
  return CasTreeAnyNode(t, [](const CasNode* n) { return n->opcode == kOpName || n->opcode == kOpQualifiedName ? 1 : 0; }) != 0;
}

bool IsOpOf(const CasNode* t, std::uint8_t op) { return t != nullptr && t->opcode == op && t->count == 1; }

bool IsNumberExponent(const CasNode* e) {
  return e->opcode == kOpInteger || e->opcode == kOpFraction || e->opcode == kOpReal;
}

CasNode* ReleaseHeld(CasNode* x) { return CasUnwrapInertForms(CasReleaseHolds(x)); }

// f threaded over the factors of a product; the factors that keep f are
// gathered under one f node appended to the product.
CasNode* ThreadOverFactors(std::uint8_t op, CasNode* product) {
  std::vector<CasNode*> factors = TakeComplexOperands(product);
  std::vector<CasNode*> kept;
  for (CasNode*& factor : factors) {
    factor = CasMakeUnary(op, factor);
    if (IsOpOf(factor, op)) {
      kept.push_back(CasUnwrap(factor));
      // The 1 fills the place of the factor that moved out and disappears in the product. For
      // abs(2 x) with x undecided, the factors become 2 and 1, and abs(x) is appended.
      factor = CasNewOne();
    }
  }
  if (!kept.empty()) {
    CasNode* inner = kept.size() == 1 ? kept[0] : CasSimplifyProduct(NodeOver(kOpProduct, kept));
    // These factors have already kept f one by one. CasMakeUnary would evaluate f over them once
    // more, so the node is only built.
    factors.push_back(CasNewUnary(op, inner));
  }
  if (factors.size() == 1) return factors[0];
  return CasSimplifyProduct(NodeOver(kOpProduct, factors));
}

bool IsConstOrAbs(const CasNode* t) { return (t->flags & kCasFlagConstant) != 0 || IsOpOf(t, kOpAbs); }

// abs(x) = x for a sum of abs nodes and constants that add up to zero or
// more.
bool SumIsItsOwnAbs(const CasNode* x) {
  if (x->opcode != kOpSum || x->u.links.first == nullptr || !IsConstOrAbs(x->u.links.first)) return false;
  CasNode* constants = CasNewZero();
  for (const CasNode* term : cas::OperandsOf(x)) {
    // Abs terms can only raise the sum, so they are left out of the total: abs(x) + 2 leaves 2 and
    // passes, abs(x) - 3 leaves -3 and fails.
    if (IsOpOf(term, kOpAbs)) continue;
    if ((term->flags & kCasFlagConstant) == 0) {
      CasFreeTree(constants);
      return false;
    }
    constants = CasMakeSum(constants, CasCopyTree(term));
  }
  const int sign = CasCompareWithZero(constants);
  const bool ok = CasIsZero(constants) || sign == kCasSignPositive || sign == kCasSignZero;
  CasFreeTree(constants);
  return ok;
}

// Gives sqrt(u^2 + v^2), the modulus of u + iv, and consumes both parts. Squares are factored out
// and sin^2 + cos^2 is reduced before the root is taken, so that the root can come out: 3 and 4
// give 25, then 5.
CasNode* SqrtOfSquares(CasNode* u, CasNode* v) {
  CasNode* squares = CasMakeSum(CasMakePower(u, CasNewTwo()), CasMakePower(v, CasNewTwo()));
  squares = CasApplyPythagoreanIdentity(CasFactorRationalSquareFree(squares));
  return CasExpand(CasMakePower(squares, CasNewHalf()));
}

// The modulus of two decimal parts of which the larger lies past 1E150 or
// below 1E-150: squared as they stand they overflowed, or vanished, although
// the modulus lies in the range. Both are brought near 1 by the larger one's
// power of ten (every digit kept; a part that falls below the range beside
// it counts 0), the modulus is taken there in double precision and rounded
// once to 13 digits, and the power is put back. False for parts nearer 1,
// which keep the usual 13-digit steps, and where the modulus itself leaves
// the range.
bool ScaledModulus(const BcdReal& a, const BcdReal& b, BcdReal* modulus) {
  if (BcdKindOf(a) != BcdKind::Finite || BcdKindOf(b) != BcdKind::Finite) return false;
  if (BcdExponentWord(a) == 0 || BcdExponentWord(b) == 0) return false;
  BcdReal x = a;
  BcdReal y = b;
  BcdAbs(x);
  BcdAbs(y);
  if (CasRealGreater(y, x) != 0) std::swap(x, y);
  // For 3E200 and 4E200, x is 4E200 and e is 200; the scaled parts 4 and 3 have the modulus 5,
  // which is shifted back to 5E200.
  const int e = BcdExponent(x);
  if (e > -150 && e < 150) return false;
  if (BcdShiftPow10(x, -e) != 0) return false;
  if (BcdShiftPow10(y, -e) != 0) y = CasRealZero();
  BcdReal root{};
  BcdFromDouble(std::hypot(BcdToDouble(x), BcdToDouble(y)), root);
  if (BcdShiftPow10(root, e) != 0) return false;
  *modulus = root;
  return true;
}

}  // namespace

CasNode* CasNumberAbs(CasNode* z) {
  if (z == nullptr || !CasIsNumber(z)) CasRaiseError(kCasErrInternal);
  int sign = 0;
  if (z->opcode != kOpComplex) return CasNumberAbsSign(z, &sign);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(z, &a, &b);
  // Only an exact integer zero allows this shortcut, which keeps the other part's value free of
  // squaring and rooting; a decimal zero goes on to the steps below.
  if (a->opcode == kOpInteger && CasIsZero(a)) {
    CasFreeTree(a);
    return CasNumberAbsSign(b, &sign);
  }
  if (b->opcode == kOpInteger && CasIsZero(b)) {
    CasFreeTree(b);
    return CasNumberAbsSign(a, &sign);
  }
  if (a->opcode == kOpReal && b->opcode == kOpReal) {
    BcdReal modulus{};
    if (ScaledModulus(a->u.real, b->u.real, &modulus)) {
      CasFreeTree(a);
      CasFreeTree(b);
      return CasNewRealLeaf(modulus);
    }
  }
  // Each copy is complete before CasNumberMul takes over the original. For 3 + 4i this gives 9 +
  // 16 = 25, then 25^(1/2).
  CasNode* squares = CasNumberAdd(CasNumberMul(CasCopyTree(a), a), CasNumberMul(CasCopyTree(b), b));
  return CasNumberPower(squares, CasNewHalf());
}

CasNode* CasSignumOfNumber(CasNode* z) {
  if (z == nullptr || !CasIsNumber(z)) CasRaiseError(kCasErrInternal);
  if (z->opcode != kOpComplex) {
    const int sign = CasNumberSign(z);
    // Zero has no sign, so the result is an undefined error node and not 0.
    if (sign == 0) return CasReplaceByError(z, kCasErrUndefined);
    CasFreeTree(z);
    return sign < 0 ? CasNewMinusOne() : CasNewOne();
  }
  // The modulus consumes a copy because z is still needed as the numerator: 3 + 4i becomes (3 +
  // 4i) * 5^-1.
  CasNode* modulus = CasNumberAbs(CasCopyTree(z));
  CasNode* product = CasMakeProduct(z, CasMakePower(modulus, CasNewMinusOne()));
  if (CasIsAssistMode() || !IsComplexValue(product)) return product;
  // Tidy: a part that shows as 1 (or -1) stands for the whole unit value.
  CasNode* re = product->u.links.first;
  CasNode* im = product->u.links.cells->operand;
  if (re->opcode == kOpReal) {
    // The display test looks for 1 only, so the part is also tried with its sign changed to catch
    // -1.
    CasNode* negated = CasNumberNegate(CasCopyTree(re));
    const bool one = CasRealShowsAsOne(re) || CasRealShowsAsOne(negated);
    CasFreeTree(negated);
    if (one) {
      CasNode* r = nullptr;
      CasNode* i = nullptr;
      CasSplitBinary(product, &r, &i);
      CasFreeTree(i);
      return r;
    }
  }
  if (im->opcode == kOpReal) {
    CasNode* negated = CasNumberNegate(CasCopyTree(im));
    const bool one = CasRealShowsAsOne(im) || CasRealShowsAsOne(negated);
    CasFreeTree(negated);
    if (one) {
      CasNode* r = nullptr;
      CasNode* i = nullptr;
      CasSplitBinary(product, &r, &i);
      CasFreeTree(r);
      // The imaginary part is the one that stands for the whole value here, so it must get its
      // factor i back once the real part is dropped.
      return CasMakeProduct(CasNewImagUnit(), i);
    }
  }
  return product;
}

// Returns 1 or -1 for a proven sign and 0 for undecided, which does not mean that the value is
// zero. The output nonreal is filled before any early return, so CasEvalAbs can choose its next
// rule by it even when the sign stays open. The approximate comparison is used only after both
// exact-looking predicates have failed.
int CasConstantSign(const CasNode* x, int* nonreal) {
  const int realness = CasMayBeNonReal(x);
  if (nonreal != nullptr) *nonreal = realness;
  if (realness != kCasRealYes || (x->flags & kCasFlagConstant) == 0) return 0;
  if (CasIsPositiveConstant(x)) return 1;
  if (CasIsNegativeConstant(x)) return -1;
  const int c = CasCompareApprox(CasCopyTree(x), CasNewZero(), 0);
  if (c == kCasSignPositive) return 1;
  if (c == kCasSignNegative) return -1;
  return 0;
}

// An undecided sign hands the signum node back untouched, so callers can return this result
// directly.
CasNode* CasSignumOfConstant(CasNode* node) {
  const int sign = CasConstantSign(cas::complexutil::FirstOf(node), nullptr);
  if (sign == 0) return node;
  CasFreeTree(node);
  return sign > 0 ? CasNewOne() : CasNewMinusOne();
}

int CasIsConstantComplexTree(const CasNode* t) {
  if (t == nullptr || HoldsName(t)) return 0;
  return CasTreeAnyNode(t, [](const CasNode* n) { return n->opcode == kOpComplex ? 1 : 0; });
}

CasNode* CasEvalAbs(CasNode* node) {
  if (node == nullptr || node->opcode != kOpAbs || node->count != 1) CasRaiseError(kCasErrInternal);
  if (CasCheckUnaryArgEq(&node)) return node;
  node->u.links.first = ReleaseHeld(node->u.links.first);
  // x is only a view of the operand, read after ReleaseHeld because that may return a different
  // tree. Freeing node frees x too, while CasUnwrap removes the outer node and leaves x as the
  // result.
  CasNode* x = node->u.links.first;
  if (IsOpOf(x, kOpAbs)) return CasUnwrap(node);
  if (IsOpOf(x, kOpSignum)) {
    CasFreeTree(node);
    return CasNewOne();
  }
  if (x->opcode == kOpInfinity) {
    CasFreeTree(node);
    return CasNewPlusInfinity();
  }
  if (x->opcode == kOpPower && x->count == 2) {
    CasNode* e = x->u.links.cells->operand;
    if (IsNumberExponent(e) && !CasIsMinusOne(e)) {
      // With real values only, an even integer power cannot be negative, so abs falls away. The
      // low bit of the first magnitude unit decides the parity: for x^4 it is 4 & 1 = 0.
      if (!CasComplexAllowed() && e->opcode == kOpInteger && (BigMagnitude(e->u.integer)[0] & 1) == 0)
        return CasUnwrap(node);
      CasNode* absBase = CasMakeUnary(kOpAbs, CasCopyTree(x->u.links.first));
      // Moving abs to the base pays only if it disappears there; otherwise abs(x^3) stays as it is
      // instead of becoming abs(x)^3.
      if (IsOpOf(absBase, kOpAbs)) {
        CasFreeTree(absBase);
        return node;
      }
      CasNode* power = CasUnwrap(node);
      // The power node is reused: its old base is freed because absBase was made from a copy, and
      // the changed power is then simplified again.
      CasFreeTree(power->u.links.first);
      power->u.links.first = absBase;
      return CasDispatch(power);
    }
  }
  if (x->opcode == kOpProduct) return ThreadOverFactors(kOpAbs, CasUnwrap(node));
  if (!CasIsNumber(x)) {
    // A decimal command would show the approximation of x, which near 0
    // can have the wrong sign or size; the rules below take the sign off
    // and keep x, so the value is settled here.
    CasNode* value = nullptr;
    if (CasDecimalAbsFromBounds(x, &value)) {
      // Success without a value means that the abs node itself is the answer.
      if (value == nullptr) {
        node->flags |= kCasFlagFinal;
        return node;
      }
      CasFreeTree(node);
      return value;
    }
  }
  if (SumIsItsOwnAbs(x)) return CasUnwrap(node);
  if (IsOpOf(x, kOpConjg)) {
    // A number and its conjugate have the same modulus, so both outer nodes are removed and abs is
    // put around y alone.
    CasNode* y = CasUnwrap(CasUnwrap(node));
    return CasNewUnary(kOpAbs, y);
  }
  if (CasIsNumber(x)) return CasNumberAbs(CasUnwrap(node));
  // Number exponents other than -1 have already returned above, so this serves -1 and symbolic
  // exponents. |b^e| = |b|^e needs a real e, hence the test that its imaginary part is zero.
  if (x->opcode == kOpPower && x->count == 2 && (x->u.links.first->flags & kCasFlagConstant) != 0) {
    CasNode* im = CasImagPartTree(CasCopyTree(x->u.links.cells->operand));
    const bool real = CasIsZero(im);
    CasFreeTree(im);
    if (real) {
      CasNode* b = nullptr;
      CasNode* e = nullptr;
      CasSplitBinary(CasUnwrap(node), &b, &e);
      return CasMakePower(CasMakeUnary(kOpAbs, b), e);
    }
  }
  // Changing the sign lets abs(-x) and abs(x) end in the same form; the rules then start again on
  // the negated operand.
  if (CasLooksNegative(x)) {
    node->u.links.first = CasMultiplyExpand(CasNewMinusOne(), x);
    return CasDispatch(node);
  }
  int nonreal = 0;
  const int sign = CasConstantSign(x, &nonreal);
  if (sign == 1) return CasEvaluate(CasUnwrap(node));
  if (sign == -1) return CasEvaluate(CasMultiplyExpand(CasNewMinusOne(), CasUnwrap(node)));
  // Expansion can make a tree much larger, so it is tried only below 100 nodes.
  if (nonreal == kCasRealNo && CasCountNodes(x) < 100 && CasIsAbsSplittable(x)) {
    CasNode* expanded = CasComplexExpandTree(CasUnwrap(node));
    // The expansion may turn out to have no imaginary part, and then the ordinary abs rules take
    // over.
    if (!IsComplexValue(expanded)) return CasMakeUnary(kOpAbs, expanded);
    CasNode* u = nullptr;
    CasNode* v = nullptr;
    CasSplitBinary(expanded, &u, &v);
    return SqrtOfSquares(u, v);
  }
  if (HoldsPlainName(x) || CasCountNodes(x) >= 100 || (x->flags & kCasFlagConstant) == 0) return node;
  // A constant of undecided sign: its complex expansion, simplified.
  node->flags |= kCasFlagFinal;
  if (nonreal != kCasRealYes) {
    CasNode* expanded = CasMakeUnary(kOpCExpand, node);
    return ReleaseHeld(CasMakeUnary(kOpSimplify, expanded));
  }
  // A real one is undecided only when it lies too close to 0 for its sign
  // to be certain; the simplification may still show it 0 or settle it,
  // and where it fails (a large denominator can exhaust the pool) abs
  // stands, as an undecided sign leaves it.
  CasNode* settled = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    // Unlike the branch above, this one works on a copy, because node has to survive as the answer
    // if the simplification fails.
    CasNode* expanded = CasMakeUnary(kOpCExpand, CasCopyTree(node));
    settled = ReleaseHeld(CasMakeUnary(kOpSimplify, expanded));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || settled == nullptr || settled->opcode == kOpError) {
    // The variable is set by the last guarded step, so only a normal end can leave a tree here to
    // free, namely an error node.
    if (code == kCasOk) CasFreeTree(settled);
    return node;
  }
  CasFreeTree(node);
  return settled;
}

CasNode* CasEvalSignum(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSignum || node->count != 1) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckUnaryArgEq(&node)) return node;
  node->u.links.first = ReleaseHeld(node->u.links.first);
  CasNode* x = node->u.links.first;
  if (CasIsNumber(x)) return CasSignumOfNumber(CasUnwrap(node));
  // Pi and e carry their decimal value as operand, and an infinity carries its direction, so the
  // signum of that operand is the answer. It is copied before x is freed.
  if (x->opcode == kOpPi || x->opcode == kOpE || x->opcode == kOpInfinity) {
    CasNode* value = CasCopyTree(x->u.links.first);
    CasFreeTree(x);
    node->u.links.first = value;
    return CasDispatch(node);
  }
  if (x->opcode == kOpProduct) return ThreadOverFactors(kOpSignum, CasUnwrap(node));
  if (x->opcode == kOpSum) {
    if (HoldsName(x)) return CasSignumOfConstant(node);
    if (CasIsConstantComplexTree(x)) {
      // For a complex constant, signum(x) = x / |x| helps only if the modulus can be worked out;
      // an abs that stays leaves the signum as it was.
      CasNode* modulus = CasMakeUnary(kOpAbs, CasCopyTree(x));
      if (IsOpOf(modulus, kOpAbs)) {
        CasFreeTree(modulus);
        return node;
      }
      return CasExpand(CasMakeQuotient(CasUnwrap(node), modulus));
    }
    const int sign = CasCompareWithZero(x);
    if (sign == kCasSignPositive || sign == kCasSignNegative) {
      CasFreeTree(node);
      return sign == kCasSignPositive ? CasNewOne() : CasNewMinusOne();
    }
    if (sign == kCasSignZero) {
      // Shown exactly 0: the sign of the number 0.
      CasFreeTree(x);
      // Dispatching again takes the zero to CasSignumOfNumber, which answers with the undefined
      // error node.
      node->u.links.first = CasNewZero();
      return CasDispatch(node);
    }
    return CasSignumOfConstant(node);
  }
  if (x->opcode == kOpPower && x->count == 2) {
    CasNode* b = x->u.links.first;
    CasNode* e = x->u.links.cells->operand;
    if (HoldsName(x)) {
      // With names present, signum moves to the base only for a number exponent, as in signum(x^3)
      // = signum(x)^3.
      if (!IsNumberExponent(e)) return node;
      CasNode* power = CasUnwrap(node);
      power->u.links.first = CasMakeUnary(kOpSignum, power->u.links.first);
      return CasDispatch(power);
    }
    if (CasIsConstantComplexTree(e) && CasIsConstantComplexTree(b)) {
      // With complex base and exponent, the power is split into u + iv and divided by its modulus.
      // Both parts zero make the signum of 0, and 100 or more nodes together leave the node
      // unchanged.
      CasNode* u = CasRealPart(CasCopyTree(x));
      CasNode* v = CasImaginaryPart(CasCopyTree(x));
      if (CasIsZero(u) && CasIsZero(v)) {
        CasFreeTree(u);
        CasFreeTree(v);
        CasFreeTree(node);
        return CasMakeUnary(kOpSignum, CasNewZero());
      }
      if (CasCountNodes(u) + CasCountNodes(v) >= 100) {
        CasFreeTree(u);
        CasFreeTree(v);
        return node;
      }
      CasFreeTree(node);
      // The squares use copies because u and v are needed again for the numerator.
      CasNode* squares = CasMakeSum(CasMakePower(CasCopyTree(u), CasNewTwo()), CasMakePower(CasCopyTree(v), CasNewTwo()));
      CasNode* m = CasMakePower(CasMakeUnary(kOpFactor, CasApplyPythagoreanIdentity(squares)), CasNewHalf());
      return CasExpand(CasMakeQuotient(CasMakeSum(u, CasMakeProduct(CasNewImagUnit(), v)), m));
    }
    if (CasIsConstantComplexTree(e)) {
      CasNode* modulus = CasMakeUnary(kOpAbs, CasCopyTree(b));
      if (IsOpOf(modulus, kOpAbs)) {
        CasFreeTree(modulus);
        return node;
      }
      // t = (1 - signum(b)) c pi/2 + ln|b| d, signum(b^e) = cos t + i sin t
      CasNode* c = CasRealPart(CasCopyTree(e));
      CasNode* d = CasImaginaryPart(CasCopyTree(e));
      CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(b));
      CasNode* t = CasMakeSum(
          CasMakeProduct(CasMakeProduct(CasMakeDifference(CasNewOne(), sign), c), CasMakeProduct(CasNewHalf(), CasNewPi())),
          CasMakeProduct(CasMakeUnary(kOpLn, modulus), d));
      CasFreeTree(node);
      // The copy is taken before sin consumes t: argument order is unspecified.
      CasNode* cosine = CasMakeUnary(kOpCos, CasCopyTree(t));
      return CasMakeSum(cosine, CasMakeProduct(CasNewImagUnit(), CasMakeUnary(kOpSin, t)));
    }
    // The remaining powers have a constant exponent without complex parts, so signum moves to the
    // base and the exponent is kept.
    CasNode* power = CasUnwrap(node);
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(power, &base, &exponent);
    return CasMakePower(CasMakeUnary(kOpSignum, base), exponent);
  }
  if (IsOpOf(x, kOpSignum)) return CasUnwrap(node);
  if (IsOpOf(x, kOpAbs)) {
    const CasNode* y = x->u.links.first;
    // signum(abs(y)) is 1 except where y is 0. A constant y is therefore approximated first, and a
    // value too close to 0 or not a real number keeps the node; above 50 nodes this is not tried.
    // A y without the constant flag goes straight to 1.
    if ((y->flags & kCasFlagConstant) != 0) {
      if (CasCountNodes(y) > 50) return node;
      CasNode* value = CasApproximate(CasCopyTree(y));
      const bool keep = (value->opcode != kOpReal && value->opcode != kOpError) ||
                        (value->opcode == kOpReal && CasRealIsTiny6(value->u.real));
      CasFreeTree(value);
      if (keep) return node;
    }
    CasFreeTree(node);
    return CasNewOne();
  }
  return CasSignumOfConstant(node);
}
