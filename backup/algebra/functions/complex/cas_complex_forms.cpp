/*
 * Splits expression trees into a real and an imaginary part, held as a numeric literal or a
 * symbolic form, and joins such forms again as re + i·im. Expansion walks a tree bottom-up and
 * hands each node to the rule for its operator. The logarithm and elementary function rules live
 * in cas_complex_elementary and call back into the sum, product and power rules here. The rules
 * expect operands that are already expanded and take over the node they get, so a subtree needed
 * twice is copied first. Sums, products, moduli and signs without a complex operand go to the
 * ordinary dispatcher.
 */
#include "backup/algebra/functions/complex/cas_complex_forms.h"

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_elementary.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

using cas::complexutil::FirstOf;
using cas::complexutil::IsComplexValue;
using cas::complexutil::NodeOver;
using cas::complexutil::SecondOf;
using cas::complexutil::SplitParts;
using cas::complexutil::TakeComplexOperands;

namespace {

// A part of a literal or form must be real-valued.
CasNode* CheckPart(CasNode* part) {
  if (IsComplexValue(part)) CasRaiseError(kCasErrInternal);
  return part;
}

bool IsNumberLeaf(const CasNode* t) { return CasIsNumber(t) != 0; }

CasNode* Product(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* Sum(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }

// (pi/2) * signum(t), or (pi/2) * (1 - signum(t)) when oneMinus is set.
CasNode* HalfPiTimesSignum(CasNode* t, bool oneMinus) {
  // With oneMinus this is the argument of a real t: t = -3 gives (pi/2)(1 + 1) = pi, t = 3 gives
  // 0. Without it, it is the argument of i·t: pi/2 or -pi/2. A sign that cannot be decided simply
  // stays in the result as signum(t).
  CasNode* sign = CasMakeUnary(kOpSignum, t);
  if (oneMinus) sign = CasMakeDifference(CasNewOne(), sign);
  return CasMakeProduct(CasMakeProduct(CasNewHalf(), CasNewPi()), sign);
}

// An infinity node's direction; the node freed.
CasNode* DirectionOf(CasNode* infinity) { return CasUnwrap(infinity); }

// The count test ensures there is a direction operand for DirectionOf to unwrap.
bool IsInfinity(const CasNode* t) { return t != nullptr && t->opcode == kOpInfinity && t->count == 1; }

// Opcodes whose node, left in place by evaluation, expansion leaves alone.
bool LeftAlone(std::uint8_t opcode) {
  switch (opcode) {
    case kOpExp: case kOpFactorial: case kOpDiff: case kOpIntegral: case kOpLim: case kOpTaylor:
    case kOpArcLen: case kOpProductSign: case kOpSumSign: case kOpSequence: case kOpSumSeq:
    case kOpNumerator: case kOpDenominator: case kOpApprox: case kOpCollect: case kOpGcd:
    case kOpCombine: case kOpExpand: case kOpFactor: case kOpTCollect: case kOpTExpand:
    case kOpSimplify: case kOpSolve: case kOpTanLine: case kOpExpToTrig: case kOpTrigToExp:
    case kOpWith: case kOpCExpand: case kOpInert: case kOpLcm: case kOpNormal: case kOpStore:
    case kOpClear: case kOpPfe: case kOpTest1: case kOpTest2: case kOpTest3:
      return true;
    default:
      return false;
  }
}

bool HasComplexOperand(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (IsComplexValue(operand)) return true;
  return false;
}

// The value of a small integer leaf (|n| < 256).
bool SmallInt(const CasNode* t, int* value) {
  // On false *value is not written, so callers must test the result before using it.
  if (t == nullptr || t->opcode != kOpInteger || BigLength(t->u.integer) != 1) return false;
  const int magnitude = BigMagnitude(t->u.integer)[0];
  *value = BigIsNegative(t->u.integer) ? -magnitude : magnitude;
  return true;
}

}  // namespace

// True when a held form or one of the listed operators occurs at any depth, and also for a null
// tree. CasEvalCExpand uses it to give back its argument unexpanded. The operator is tested before
// the leaf check, so a listed node counts even without operands.
int CasHasNonAlgebraicForm(const CasNode* t) {
  if (t == nullptr || CasIsHeldForm(t)) return 1;
  switch (t->opcode) {
    case kOpFactorial: case kOpInt: case kOpIntg: case kOpFrac: case kOpMax: case kOpMin: case kOpDms:
      return 1;
    default:
      break;
  }
  if (CasIsLeaf(t) || t->u.links.first == nullptr) return 0;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (CasHasNonAlgebraicForm(operand)) return 1;
  return 0;
}

// Joins two real-valued parts, taking over both. An imaginary part of zero is dropped and the real
// part returned alone, so callers cannot count on getting a complex node back. A part that is
// itself complex raises the internal error.
CasNode* CasMakeComplexForm(CasNode* re, CasNode* im) {
  if (re == nullptr || im == nullptr) CasRaiseError(kCasErrInternal);
  CheckPart(re);
  CheckPart(im);
  if (CasIsZero(im)) {
    CasFreeTree(im);
    return re;
  }
  // A decimal part makes an exact constant partner decimal too, so that a value does not come out
  // half exact and half rounded. A partner without the constant flag, such as one holding a
  // variable, stays as it is.
  if (re->opcode == kOpReal && (im->flags & kCasFlagConstant) != 0 && im->opcode != kOpReal)
    im = CasApproximate(im);
  else if (im->opcode == kOpReal && (re->flags & kCasFlagConstant) != 0 && re->opcode != kOpReal)
    re = CasApproximate(re);
  // Two plain numbers become a literal, flagged constant; anything else becomes a symbolic form.
  // Later rules tell the two apart by opcode.
  if (IsNumberLeaf(re) && IsNumberLeaf(im) && re->opcode != kOpComplex && im->opcode != kOpComplex)
    return CasNewBinaryConst(kOpComplex, re, im);
  return CasNewBinary(kOpSymbolicComplex, re, im);
}

// Expands operands before the node itself, since the node rules look for complex literals and
// forms directly among their operands. Held forms and the operators in LeftAlone are returned with
// their insides untouched.
CasNode* CasComplexExpandTree(CasNode* t) {
  if (t == nullptr || t->opcode < 5 || t->opcode == kOpQualifiedName) return t;
  if (LeftAlone(t->opcode) || CasIsHeldForm(t)) return t;
  cas::RecursionGuard guard;
  CasPollBreak();
  if (t->u.links.first != nullptr) {
    t->u.links.first = CasComplexExpandTree(t->u.links.first);
    for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = CasComplexExpandTree(cell->operand);
    // The operands may just have been replaced, so the constant flag is worked out again before
    // the node rule runs; CasMakeComplexForm and CasComplexArg decide by that flag.
    CasUpdateConstFlag(t);
  }
  return CasComplexExpandNode(t);
}

// Handles one level: apart from the elements of matrices, lists and relations, it does not
// descend, so a caller with unexpanded operands needs CasComplexExpandTree instead.
CasNode* CasComplexExpandNode(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  switch (t->opcode) {
    case kOpFraction: case kOpComplex: case kOpPi: case kOpE: case kOpError: case kOpConst:
    case kOpConstn: case kOpSymbolicComplex:
      return t;
    case kOpImagUnit:
      // The operand of the unit node becomes the imaginary part, beside a real part of zero.
      return CasMakeComplexForm(CasNewZero(), CasUnwrap(t));
    case kOpInfinity:
      return CasComplexExpandInfinity(t);
    case kOpProduct:
      return CasComplexProduct(t);
    case kOpSum:
      return CasComplexSum(t);
    case kOpPower:
      return CasComplexPower(t);
    case kOpSignum:
      return CasComplexSignum(t);
    case kOpAbs:
      return CasComplexAbs(t);
    case kOpArg:
      return CasComplexArg(t);
    case kOpLn:
      return CasComplexLn(t);
    case kOpLog:
      return CasComplexLog(t);
    case kOpSin: return CasComplexSin(t);
    case kOpCos: return CasComplexCos(t);
    case kOpTan: return CasComplexTan(t);
    case kOpAsin: return CasComplexArcSin(t);
    case kOpAcos: return CasComplexArcCos(t);
    case kOpAtan: return CasComplexArcTan(t);
    case kOpSinh: return CasComplexSinh(t);
    case kOpCosh: return CasComplexCosh(t);
    case kOpTanh: return CasComplexTanh(t);
    case kOpAsinh: return CasComplexArcSinh(t);
    case kOpAcosh: return CasComplexArcCosh(t);
    case kOpAtanh: return CasComplexArcTanh(t);
    case kOpInertTimes:
      return CasComplexInertTimes(t);
    case kOpConjg:
      return CasComplexConjugate(t);
    case kOpMatrix:
    case kOpList: case kOpEqual: case kOpLess: case kOpGreater: case kOpLessEqual: case kOpGreaterEqual:
      // Element by element; an element that fails keeps its place.
      if (t->u.links.first != nullptr) {
        t->u.links.first = CasComplexExpandNode(t->u.links.first);
        for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
          cell->operand = CasComplexExpandNode(cell->operand);
      }
      return t;
    case kOpRe:
      return CasRealPart(CasUnwrap(t));
    case kOpIm:
      return CasImaginaryPart(CasUnwrap(t));
    default:
      // Nodes that evaluation left in place (calculus forms, commands it
      // could not finish) and every other kind are left as they are.
      return t;
  }
}

CasNode* CasComplexSum(CasNode* sum) {
  if (sum == nullptr || sum->opcode != kOpSum) CasRaiseError(kCasErrInternal);
  if (!HasComplexOperand(sum)) return CasDispatch(sum);
  // Both lists start with a zero, so each sum has an operand even when the terms add nothing to
  // it. For (1 + 2i) + 3 + (x - 2i) the lists are 0, 1, 3, x and 0, 2, -2; the imaginary sum is 0
  // and the result is the real x + 4.
  std::vector<CasNode*> reals{CasNewZero()};
  std::vector<CasNode*> imags{CasNewZero()};
  for (CasNode* operand : TakeComplexOperands(sum)) {
    if (IsComplexValue(operand)) {
      CasNode* re = nullptr;
      CasNode* im = nullptr;
      SplitParts(operand, &re, &im);
      reals.push_back(CheckPart(re));
      imags.push_back(CheckPart(im));
    } else {
      reals.push_back(operand);
    }
  }
  CasNode* re = CasDispatch(NodeOver(kOpSum, reals));
  CasNode* im = CasDispatch(NodeOver(kOpSum, imags));
  if (CasIsZero(im)) {
    CasFreeTree(im);
    return re;
  }
  return CasMakeComplexForm(re, im);
}

CasNode* CasComplexProduct(CasNode* product) {
  if (product == nullptr || (product->opcode != kOpProduct && product->opcode != kOpInertTimes))
    CasRaiseError(kCasErrInternal);
  // The opcode is set before the dispatch below, so an inert product without complex operands is
  // evaluated as an ordinary one as well.
  product->opcode = kOpProduct;
  if (!HasComplexOperand(product)) return CasDispatch(product);
  // a + bi is the running product and starts at 1 + 0i. For (1 + 2i)(3 + 4i) it becomes 1 + 2i,
  // then (3 - 8) + (4 + 6)i = -5 + 10i.
  CasNode* a = CasNewOne();
  CasNode* b = CasNewZero();
  CasNode* infinity = nullptr;
  for (CasNode* operand : TakeComplexOperands(product)) {
    CasNode* c = nullptr;
    CasNode* d = nullptr;
    if (IsComplexValue(operand)) {
      SplitParts(operand, &c, &d);
      CheckPart(c);
      CheckPart(d);
    } else if (operand->opcode == kOpInfinity && infinity == nullptr) {
      // An infinity is set aside and multiplied in at the end. Taken through the formula while the
      // running product is real (b = 0), it would form the term b·c as 0 times infinity.
      infinity = operand;
      continue;
    } else {
      c = operand;
      d = CasNewZero();
    }
    // (a + bi)(c + di) = (ac - bd) + (ad + bc)i
    CasNode* re = CasMakeDifference(Product(CasCopyTree(a), CasCopyTree(c)), Product(CasCopyTree(b), CasCopyTree(d)));
    // This line uses up a, b, c and d, so the real part above has to be built first, and from
    // copies.
    CasNode* im = Sum(Product(a, d), Product(b, c));
    a = re;
    b = im;
  }
  // The finite factors are turned back into a plain sum with i, because here the infinity
  // multiplies the complex value as a whole rather than part by part.
  if (infinity != nullptr) return CasMakeProduct(CasFormToSum(CasMakeComplexForm(a, b)), infinity);
  return CasMakeComplexForm(a, b);
}

// sqrt((a + b)/2) for a non-zero flag, sqrt((a - b)/2) for 0, written as sqrt(2(a ± b))/2 so that
// no fraction stands under the root. With a = 5 and b = 3: sqrt(16)/2 = 2 and sqrt(4)/2 = 1. Takes
// over both operands.
CasNode* CasHalfRootOfTwice(CasNode* a, CasNode* b, int flag) {
  CasNode* inner = flag ? CasMakeSum(a, b) : CasMakeDifference(a, b);
  CasNode* root = CasMakePower(CasMakeProduct(CasNewTwo(), inner), CasNewHalf());
  return CasMakeQuotient(root, CasNewTwo());
}

namespace {

// x^2 + y^2 from copies.
CasNode* SumOfSquares(const CasNode* x, const CasNode* y) {
  return CasMakeSum(CasMakePower(CasCopyTree(x), CasNewTwo()), CasMakePower(CasCopyTree(y), CasNewTwo()));
}

bool IsNegativeFraction(const CasNode* t) { return t->opcode == kOpFraction && CasNumberIsNegative(t); }

}  // namespace

// Tries the cases from the most specific to the most general: decimal e^w, square root, small
// integer exponent, then e^(w ln z). A later case would also accept what an earlier one handles,
// but give it in a longer or more heavily rounded form, so the order matters.
CasNode* CasComplexPower(CasNode* power) {
  if (power == nullptr || power->opcode != kOpPower || power->count != 2) CasRaiseError(kCasErrInternal);
  CasNode* z = FirstOf(power);
  CasNode* w = SecondOf(power);
  const bool complexBase = IsComplexValue(z);
  // Complex operands and negative integer or fraction bases are handled here whatever the
  // exponent. Another base known to be negative, such as a decimal, comes here only when its
  // exponent is not an integer leaf. A real base whose sign is undecided goes to the dispatcher
  // unless the exponent is complex.
  const bool applies = complexBase || IsComplexValue(w) ||
                       (z->opcode == kOpInteger && CasNumberIsNegative(z)) || IsNegativeFraction(z) ||
                       (CasCompareWithZero(z) == kCasSignNegative && w->opcode != kOpInteger);
  if (!applies) return CasDispatch(power);
  // A decimal e^w of a complex w in one step: through e^x (cos y + i sin y)
  // each part came out of three roundings.
  BcdComplex value{};
  // Tested while the power is still whole, so a refusal leaves the node intact for the cases
  // below. Freeing it afterwards also frees w, which is no longer needed once the value is out.
  if (z->opcode == kOpE && CasDecimalComplexFunction(CasComplexFunction::kExp, w, &value)) {
    CasFreeTree(power);
    return CasDecimalComplexForm(value);
  }
  CasSplitBinary(power, &z, &w);
  if (complexBase && CasIsHalf(w)) {
    // sqrt(x + iy) = sqrt((r + x)/2) + i sgn(y) sqrt((r - x)/2), r = |x + iy|
    CasFreeTree(w);
    CasNode* x = nullptr;
    CasNode* y = nullptr;
    SplitParts(z, &x, &y);
    // For 3 + 4i, r is 5, the real part sqrt(16)/2 = 2 and the imaginary part sqrt(4)/2 = 1 with
    // the sign of y. That is the principal root, whose real part is not negative.
    CasNode* r = CasMakePower(SumOfSquares(x, y), CasNewHalf());
    CasNode* re = CasHalfRootOfTwice(CasCopyTree(r), CasCopyTree(x), 1);
    CasNode* im = CasMakeProduct(CasHalfRootOfTwice(r, x, 0), CasMakeUnary(kOpSignum, y));
    // Built directly rather than by CasMakeComplexForm, so numeric parts stay in a symbolic form
    // and are neither folded into a literal nor tested for zero.
    return CasNewBinary(kOpSymbolicComplex, CheckPart(re), CheckPart(im));
  }
  int n = 0;
  // Exponents from -9 to 9 are multiplied out, which keeps exact parts exact; larger ones take the
  // logarithm route at the end.
  if (SmallInt(w, &n) && n > -10 && n < 10) {
    CasFreeTree(w);
    if (n == 0) {
      CasFreeTree(z);
      return CasNewOne();
    }
    const int count = n < 0 ? -n : n;
    CasNode* squares = nullptr;
    // The squares must be copied out of z now, since z itself moves into the list of factors and
    // is used up by the product.
    if (n < 0 && IsComplexValue(z)) squares = SumOfSquares(FirstOf(z), SecondOf(z));
    std::vector<CasNode*> copies;
    for (int k = 0; k + 1 < count; ++k) copies.push_back(CasCopyTree(z));
    copies.push_back(z);
    CasNode* result = copies.size() == 1 ? copies[0] : CasComplexProduct(NodeOver(kOpProduct, copies));
    if (n > 0) return result;
    // A real base has no conjugate to take: (-2)^-3 is the reciprocal of the product -8.
    if (squares == nullptr) return CasMakePower(result, CasNewMinusOne());
    // 1/(x + iy)^k = conj((x + iy)^k) * (x^2 + y^2)^-k
    CasNode* d = CasMakePower(squares, CasNewIntegerFromShort(static_cast<std::int16_t>(n)));
    // The power can turn out real although the base was not: for (1 + i)^-4 the product is -4 and
    // d is 2^-4, giving -4/16 = -1/4.
    if (!IsComplexValue(result)) return CasMakeProduct(result, d);
    CasNode* p = nullptr;
    CasNode* q = nullptr;
    SplitParts(result, &p, &q);
    // For (3 + 4i)^-2 the product is -7 + 24i and d is 25^-2 = 1/625, so the parts are -7/625 and
    // -24/625.
    CasNode* re = CasMakeProduct(p, CasCopyTree(d));
    CasNode* im = CasMultiplyExpand(CasNewMinusOne(), CasMakeProduct(q, d));
    return CasNewBinary(kOpSymbolicComplex, CheckPart(re), CheckPart(im));
  }
  // z^w = e^(w ln z)
  CasNode* logarithm = CasComplexLn(CasNewUnary(kOpLn, z));
  CasNode* exponent = CasComplexProduct(CasNewBinary(kOpProduct, w, logarithm));
  return CasComplexExp(exponent);
}

// Splits an infinity whose direction is a complex literal into one infinity per part: direction 2
// + 3i gives infinities of directions 2 and 3. Other directions are returned unchanged.
// CasFormToSum joins the two again.
CasNode* CasComplexExpandInfinity(CasNode* infinity) {
  if (!IsInfinity(infinity)) CasRaiseError(kCasErrInternal);
  if (infinity->u.links.first->opcode != kOpComplex) return infinity;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  SplitParts(DirectionOf(infinity), &a, &b);
  if (CasIsZero(b)) CasRaiseError(kCasErrInternal);
  CasNode* re = nullptr;
  // A zero direction component means that part is 0, not an infinity; wrapping it would make an
  // infinity without a direction.
  if (CasIsZero(a)) {
    CasFreeTree(a);
    re = CasNewZero();
  } else {
    re = CasNewUnary(kOpInfinity, a);
  }
  return CasMakeComplexForm(re, CasNewUnary(kOpInfinity, b));
}

// The modulus as sqrt(x^2 + y^2), 3 + 4i giving 25^(1/2) = 5. A pure imaginary value gives |y|
// directly, without squaring and taking a root. A complex argument with zero imaginary part breaks
// the rule of CasMakeComplexForm and raises the internal error.
CasNode* CasComplexAbs(CasNode* absNode) {
  if (absNode == nullptr || absNode->opcode != kOpAbs || absNode->count != 1) CasRaiseError(kCasErrInternal);
  if (!IsComplexValue(absNode->u.links.first)) return CasDispatch(absNode);
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  SplitParts(CasUnwrap(absNode), &x, &y);
  if (CasIsZero(y)) CasRaiseError(kCasErrInternal);
  if (CasIsZero(x)) {
    CasFreeTree(x);
    return CasMakeUnary(kOpAbs, y);
  }
  CasNode* squares = SumOfSquares(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  if (CasCompareWithZero(squares) == kCasSignNegative) CasRaiseError(kCasErrInternal);
  CasNode* result = CasMakePower(squares, CasNewHalf());
  if (result->opcode == kOpComplex) CasRaiseError(kCasErrInternal);
  return result;
}

// The argument of x + iy by cases on the signs of the parts, taking over both. The result lies in
// (-pi, pi]; 0 + 0i and a part that is an unsigned infinity give the undefined error.
CasNode* CasComplexArgOfParts(CasNode* x, CasNode* y) {
  if (CasIsUnsignedInfinity(x) || CasIsUnsignedInfinity(y)) {
    CasFreeTree(x);
    return CasReplaceByError(y, kCasErrUndefined);
  }
  // Two infinities are compared by direction alone, so directions 1 and -1 give -pi/4. A single
  // infinity outweighs a finite part, which is replaced by 0: 5 + i·infinity is treated as 0 + i
  // and gives pi/2.
  if (IsInfinity(x) && IsInfinity(y)) {
    x = DirectionOf(x);
    y = DirectionOf(y);
  } else if (IsInfinity(x)) {
    x = DirectionOf(x);
    CasFreeTree(y);
    y = CasNewZero();
  } else if (IsInfinity(y)) {
    y = DirectionOf(y);
    CasFreeTree(x);
    x = CasNewZero();
  }
  const int signY = CasCompareWithZero(y);
  const int signX = CasCompareWithZero(x);
  // This branch also takes a y whose sign is undecided; signum(y) then remains in those results
  // that use it.
  if (signY != kCasSignZero) {
    if (signX == kCasSignZero) {
      CasFreeTree(x);
      return HalfPiTimesSignum(y, false);
    }
    // Decimal parts so far apart that y/x leaves the double range: that
    // quotient was an Overflow for an angle next to +-pi/2.
    if (x->opcode == kOpReal && y->opcode == kOpReal && BcdExponent(y->u.real) - BcdExponent(x->u.real) >= 300) {
      CasNode* angle = CasMakeUnary(kOpAtan, CasMakeQuotient(x, CasCopyTree(y)));
      return CasMakeDifference(HalfPiTimesSignum(y, false), angle);
    }
    if (signX == kCasSignNegative) {
      // pi sgn(y) - arctan(y / -x)
      CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(y));
      CasNode* angle = CasMakeUnary(kOpAtan, CasMakeQuotient(y, CasMultiplyExpand(CasNewMinusOne(), x)));
      return CasMakeDifference(CasMakeProduct(CasNewPi(), sign), angle);
    }
    if (signX == kCasSignPositive) return CasMakeUnary(kOpAtan, CasMakeQuotient(y, x));
    // x of a sign no test decides (a constant within noise of 0): arctan(y/x)
    // holds only for x > 0, and arg((sqrt(10)-31622776601683793321/10^19)-i)
    // came out +pi/2 for -pi/2. (pi/2) sgn(y) - arctan(x/y) holds for any x.
    CasNode* angle = CasMakeUnary(kOpAtan, CasMakeQuotient(x, CasCopyTree(y)));
    return CasMakeDifference(HalfPiTimesSignum(y, false), angle);
  }
  // On the real axis the angle is 0 for a positive x and pi for a negative one; the origin has no
  // argument.
  CasFreeTree(y);
  if (signX == kCasSignZero) return CasReplaceByError(x, kCasErrUndefined);
  return HalfPiTimesSignum(x, true);
}

CasNode* CasComplexArg(CasNode* argNode) {
  if (argNode == nullptr || argNode->opcode != kOpArg || argNode->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* z = argNode->u.links.first;
  if (!IsComplexValue(z)) {
    if (CasCompareWithZero(z) == kCasSignZero) return CasReplaceByError(argNode, kCasErrUndefined);
    return HalfPiTimesSignum(CasUnwrap(argNode), true);
  }
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  SplitParts(CasUnwrap(argNode), &x, &y);
  // Constant parts, or a y known to be zero, go through the sign cases. For other parts the
  // formula below needs no sign of x, so an expression in variables gets one answer without case
  // distinctions.
  if ((x->flags & kCasFlagConstant) != 0 || CasCompareWithZero(y) == kCasSignZero) {
    CasNode* result = CasComplexArgOfParts(x, y);
    if (IsComplexValue(result) || IsInfinity(result)) CasRaiseError(kCasErrInternal);
    return result;
  }
  // (pi/2) sgn(y) - arctan(x / y)
  CasNode* angle = CasMakeUnary(kOpAtan, CasMakeQuotient(x, CasCopyTree(y)));
  return CasMakeDifference(HalfPiTimesSignum(y, false), angle);
}

CasNode* CasComplexSignum(CasNode* signumNode) {
  if (signumNode == nullptr || signumNode->opcode != kOpSignum || signumNode->count != 1)
    CasRaiseError(kCasErrInternal);
  if (!IsComplexValue(signumNode->u.links.first)) return CasDispatch(signumNode);
  CasNode* z = CasUnwrap(signumNode);
  // z/|z|, with the modulus taken from a copy as z is still needed as a factor. For 3 + 4i it is
  // (3 + 4i)·(1/5) = 3/5 + 4/5 i.
  CasNode* modulus = CasComplexAbs(CasNewUnary(kOpAbs, CasCopyTree(z)));
  CasNode* inverse = CasComplexPower(CasNewBinary(kOpPower, modulus, CasNewMinusOne()));
  return CasComplexProduct(CasNewBinary(kOpProduct, z, inverse));
}

CasNode* CasComplexConjugate(CasNode* conjgNode) {
  if (conjgNode == nullptr || conjgNode->opcode != kOpConjg || conjgNode->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* t = CasUnwrap(conjgNode);
  // The real and imaginary part functions each take over their argument, hence the copy.
  CasNode* copy = CasCopyTree(t);
  CasNode* re = CasRealPart(t);
  CasNode* im = CasMultiplyExpand(CasNewMinusOne(), CasImaginaryPart(copy));
  return CasMakeComplexForm(re, im);
}

CasNode* CasComplexInertTimes(CasNode* inertTimes) {
  if (inertTimes == nullptr || inertTimes->opcode != kOpInertTimes) CasRaiseError(kCasErrInternal);
  inertTimes->opcode = kOpProduct;
  return CasComplexProduct(inertTimes);
}

// Turns symbolic forms back into re + i·im, also inside lists, relations and matrices. Other
// nodes, complex literals among them, are returned unchanged, and forms nested deeper in an
// ordinary expression are not searched for.
CasNode* CasFormToSum(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  if (CasIsRelationListOrLogic(t) || t->opcode == kOpMatrix) {
    cas::RecursionGuard guard;
    if (t->u.links.first != nullptr) {
      t->u.links.first = CasFormToSum(t->u.links.first);
      for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
        cell->operand = CasFormToSum(cell->operand);
    }
    return t;
  }
  if (t->opcode != kOpSymbolicComplex || t->count != 2) return t;
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  CasSplitBinary(t, &re, &im);
  // The reverse of CasComplexExpandInfinity: directions 2 and 3 become one infinity of direction 2
  // + 3i. Directions that are not real numbers cannot form such a literal, and the result is an
  // unsigned infinity.
  if (IsInfinity(re) && IsInfinity(im)) {
    re = DirectionOf(re);
    im = DirectionOf(im);
    if (CasIsRealNumber(re) && CasIsRealNumber(im))
      return CasNewUnary(kOpInfinity, CasDispatch(CasNewBinaryConst(kOpComplex, re, im)));
    CasFreeTree(re);
    CasFreeTree(im);
    return CasNewUnsignedInfinity();
  }
  if (CasIsSmallInt(im, 0)) {
    CasFreeTree(im);
    return re;
  }
  im = CasMakeProduct(CasNewImagUnit(), im);
  if (CasIsSmallInt(re, 0)) {
    CasFreeTree(re);
    return im;
  }
  // The sum is put together without the simplifier. Outside a decimal command it is also flagged
  // to keep its shape, so the split into real and imaginary parts stays visible.
  CasNode* sum = CasNewBinary(kOpSum, re, im);
  if (!CasDecimalCommand()) sum->flags |= kCasFlagKeepShape;
  CasCollapseErrors(&sum);
  return sum;
}

// As CasFormToSum, but the result is evaluated again. The elements are converted and evaluated
// first, so the container is dispatched with finished elements.
CasNode* CasComplexFormToSum(CasNode* t) {
  if (t != nullptr && !CasIsLeaf(t) && (CasIsRelationListOrLogic(t) || t->opcode == kOpMatrix)) {
    cas::RecursionGuard guard;
    if (t->u.links.first != nullptr) {
      t->u.links.first = CasComplexFormToSum(t->u.links.first);
      for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
        cell->operand = CasComplexFormToSum(cell->operand);
    }
  }
  // For a container this second conversion meets elements that are already sums.
  return CasDispatch(CasFormToSum(t));
}

// Expands a tree and returns it as an ordinary sum rather than a form. Unlike CasFormToSum, it
// builds the sum through the simplifier.
CasNode* CasComplexToSum(CasNode* t) {
  CasNode* e = CasComplexExpandTree(t);
  if (e == nullptr || e->opcode != kOpSymbolicComplex) return e;
  if (e->count != 2) CasRaiseError(kCasErrInternal);
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  CasSplitBinary(e, &re, &im);
  // Multiplying out can show that the imaginary part is zero where its unexpanded shape hides it,
  // as in (x + 1)^2 - x^2 - 2x - 1; then the real part alone is the answer.
  im = CasExpand(im);
  if (CasIsSmallInt(im, 0)) {
    CasFreeTree(im);
    return re;
  }
  return CasMakeSum(re, CasMakeProduct(CasNewImagUnit(), im));
}

// Evaluates the complex expansion command, taking over its node. An error argument becomes the
// result, and an argument with a held or non-algebraic part is returned without being expanded.
CasNode* CasEvalCExpand(CasNode* node) {
  if (node == nullptr || node->opcode != kOpCExpand || node->count != 1) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpError) return CasUnwrap(node);
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = CasUnwrap(node);
  if (CasHasNonAlgebraicForm(x)) return x;
  // Non-real values are admitted while the expansion runs, whatever the
  // mode; the scope puts the switch back on every exit.
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  // Both steps run before the scope ends, so the conversion back to a sum, which builds products
  // with i, also works with complex values admitted.
  return CasFormToSum(CasComplexExpandTree(x));
}
