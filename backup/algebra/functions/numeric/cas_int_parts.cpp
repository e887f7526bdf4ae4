/*
 * Computes int, intg and frac, and rewrites fractions as mixed numbers for propFrac. The first
 * three share one driver that screens the argument, splits it into real and imaginary parts, runs
 * a part function on each and joins the results. The part functions get a remainder from
 * CasModValue with modulus 1 or -1; int and intg subtract it from the value, frac returns it. They
 * take over their argument, so the driver gives them copies and can still return the node when a
 * part fails. propFrac holds its pieces in raw nodes, so they are not added up again.
 */
#include "backup/algebra/functions/numeric/cas_int_parts.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/numeric/cas_mod.h"
#include "backup/algebra/functions/numeric/cas_mod_bounds.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using PartFunction = CasNode* (*)(CasNode*);

// Zero and an unknown sign also get 1; CasModValue then returns the zero itself, or an error for
// the unknown sign.
CasNode* UnitWithSignOf(const CasNode* x) {
  return CasCompareWithZero(x) == kCasSignNegative ? CasNewMinusOne() : CasNewOne();
}

bool IsError(const CasNode* t) { return t != nullptr && t->opcode == kOpError; }

bool HoldsInfinityOrError(const CasNode* t) { return CasTreeHasOpcodePair(t, kOpInfinity, kOpError) != 0; }

// int, intg and frac of a nested number part, or null when the argument is
// none: the inner part already decides the outer one.
CasNode* NestedPart(std::uint8_t outer, const CasNode* x) {
  const std::uint8_t inner = x->opcode;
  if (inner != kOpInt && inner != kOpIntg && inner != kOpFrac) return nullptr;
  switch (outer) {
    case kOpInt:
      return inner == kOpFrac ? CasNewZero() : CasCopyTree(x);
    case kOpIntg:
      // The floor of a fractional part depends on its sign (0 for 1/2, -1 for -1/2), so
      // intg(frac(x)) is not decided here.
      return inner == kOpFrac ? nullptr : CasCopyTree(x);
    case kOpFrac:
      return inner == kOpFrac ? CasCopyTree(x) : CasNewZero();
    default:
      return nullptr;
  }
}

// The guard may replace node, so x is read only after it and stays borrowed from the node. Nested
// parts are settled before the test for names, which lets frac(int(x)) become 0 with x unknown.
// Names are tested before infinities, so an argument holding both stays unevaluated.
CasNode* NumberPart(CasNode* node, std::uint8_t opcode, PartFunction part) {
  if (node == nullptr || node->opcode != opcode || node->count != 1) CasRaiseError(kCasErrInternal);
  if (CasCheckUnaryArgEq(&node)) return node;
  const CasNode* x = node->u.links.first;
  if (CasNode* nested = NestedPart(opcode, x)) {
    CasFreeTree(node);
    return nested;
  }
  if (CasTreeHasOpcodeTriple(x, kOpName, kOpString, kOpConst)) return node;
  if (CasTreeHasOpcode(x, kOpInfinity)) return CasReplaceByError(node, kCasErrUndefined);
  if (CasHasNonAlgebraicForm(x)) return node;
  // The sign and the floor of a pi-free radian angle of the degree pass are
  // taken in radian mode, as the modulus takes them.
  cas::ModeScope unit;
  if (CasGetAngleMode() == 0 && CasHoldsPiFreeRadianAngle(x) != 0) unit.AngleMode(1);

  CasNode* re = CasRealPartTree(CasCopyTree(x));
  CasNode* im = CasImagPartTree(CasCopyTree(x));
  if (HoldsInfinityOrError(re) || HoldsInfinityOrError(im)) {
    CasFreeTree(re);
    CasFreeTree(im);
    return node;
  }
  // Both parts are computed before either is checked, so from here re and im are owned results,
  // errors included. For int, 5/2 - 7/2 i gives 2 and -3, joined as 2 - 3i.
  re = part(re);
  im = part(im);
  if (!IsError(re) && !IsError(im)) {
    CasFreeTree(node);
    return CasMakeSum(re, CasMakeProduct(im, CasNewImagUnit()));
  }
  // Only an overflow replaces the command, the real part's first. Its pointer is cleared so that
  // the frees below spare the node being returned; with other errors the command stays as it was.
  CasNode* overflow = nullptr;
  if (CasErrorNodeHasCode(re, kCasErrOverflow)) {
    overflow = re;
    re = nullptr;
  } else if (CasErrorNodeHasCode(im, kCasErrOverflow)) {
    overflow = im;
    im = nullptr;
  }
  CasFreeTree(re);
  CasFreeTree(im);
  if (overflow == nullptr) return node;
  CasFreeTree(node);
  return overflow;
}

// Judges by structure alone: false means not shown to be an integer. A fraction anywhere fails the
// test, and so does a zero or negative exponent.
bool IntegerValued(const CasNode* t) {
  switch (t->opcode) {
    case kOpInteger:
    case kOpConstn:
      return true;
    case kOpSum:
    case kOpProduct:
      for (const CasNode* op : cas::OperandsOf(t))
        if (!IntegerValued(op)) return false;
      return true;
    case kOpPower: {
      if (t->count != 2) return false;
      const CasNode* exponent = CasSecondOperand(t);
      return exponent->opcode == kOpInteger && CasCompareWithZero(exponent) == kCasSignPositive &&
             IntegerValued(t->u.links.first);
    }
    default:
      return false;
  }
}

bool HasConstn(const CasNode* t) { return CasTreeHasOpcode(t, kOpConstn) != 0; }

// Flagged so that the display keeps the arrangement as built.
CasNode* KeepShape(CasNode* t) {
  t->flags |= kCasFlagKeepShape;
  return t;
}

bool IsIntegerOrReal(const CasNode* t) { return t->opcode == kOpInteger || t->opcode == kOpReal; }

// A real's integer part is taken from its digits, which are exact, and
// given back as a real: as x less a remainder rounded to 13 digits,
// int(0.0166666666666667) was -3.3E-15.
// Null for a real whose digits have no exact form (x is then kept).
CasNode* RealPart(CasNode** x, PartFunction part) {
  CasNode* exact = CasRealLeafToRational(*x);
  if (exact->opcode == kOpReal) {
    *x = exact;
    return nullptr;
  }
  // The argument is now rational, so part does not come back through this branch: 2.75 becomes
  // 11/4, then 2, then the decimal 2. An error from part is passed on unconverted.
  CasNode* whole = part(exact);
  return CasIsRationalNumber(whole) ? CasNumberToReal(whole) : whole;
}

// x (taken over) whose remainder came out the error r: past the floor's
// reach in a decimal command, the whole part is still known to the digits
// that bounds on x fix.
CasNode* WholePartOrError(CasNode* x, CasNode* r, bool towardZero) {
  // The digits are read from x, so x can be freed only afterwards.
  CasNode* whole = CasErrorNodeHasCode(r, kCasErrOverflow) ? CasWholePartDigits(x, towardZero) : nullptr;
  CasFreeTree(x);
  if (whole == nullptr) return r;
  CasFreeTree(r);
  return whole;
}

}  // namespace

CasNode* CasCheckIntegerValued(CasNode* tree) {
  if (IntegerValued(tree)) return tree;
  return CasReplaceByError(tree, kCasErrNoSolution);
}

// The modulus has the sign of x, which makes the result truncate toward zero: -7/2 mod -1 is -1/2,
// and -7/2 + 1/2 is -3.
CasNode* CasIntPart(CasNode* x) {
  if (x->opcode == kOpReal)
    if (CasNode* whole = RealPart(&x, CasIntPart)) return whole;
  if (HasConstn(x)) return CasCheckIntegerValued(x);
  CasNode* r = CasModValue(CasCopyTree(x), UnitWithSignOf(x));
  if (IsError(r)) return WholePartOrError(x, r, true);
  return CasMakeDifference(x, r);
}

// The modulus is 1 whatever the sign, which gives the floor: -7/2 mod 1 is 1/2, and -7/2 - 1/2 is
// -4.
CasNode* CasIntgPart(CasNode* x) {
  if (x->opcode == kOpReal)
    if (CasNode* whole = RealPart(&x, CasIntgPart)) return whole;
  if (HasConstn(x)) return CasCheckIntegerValued(x);
  CasNode* r = CasModValue(CasCopyTree(x), CasNewOne());
  if (IsError(r)) return WholePartOrError(x, r, false);
  return CasMakeDifference(x, r);
}

// Decimals need no detour through RealPart, since the remainder is itself the answer and nothing
// is subtracted from x. The sign follows x: -7/2 gives -1/2.
CasNode* CasFracPart(CasNode* x) {
  if (HasConstn(x)) {
    CasNode* checked = CasCheckIntegerValued(x);
    if (IsError(checked)) return checked;
    CasFreeTree(checked);
    return CasNewZero();
  }
  CasNode* unit = UnitWithSignOf(x);
  return CasModValue(x, unit);
}

CasNode* CasEvalInt(CasNode* node) { return NumberPart(node, kOpInt, CasIntPart); }
CasNode* CasEvalIntg(CasNode* node) { return NumberPart(node, kOpIntg, CasIntgPart); }
CasNode* CasEvalFrac(CasNode* node) { return NumberPart(node, kOpFrac, CasFracPart); }

CasNode* CasProperFractionSymbolic(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  if (t->opcode == kOpSum) {
    CasNode* sum = CasNewZero();
    for (const CasNode* term : cas::OperandsOf(t)) sum = CasMakeSum(sum, CasProperFractionSymbolic(CasCopyTree(term)));
    CasFreeTree(t);
    return sum;
  }
  if (t->opcode != kOpProduct) return t;
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasCopyTree(t), &numerator, &denominator);
  CasFreeTree(numerator);
  // A denominator that is a number leaves nothing to collect by; a single name such as x goes on.
  if (CasIsLeaf(denominator) && denominator->opcode != kOpName) {
    CasFreeTree(denominator);
    return t;
  }
  CasNode* collected = CasDispatch(CasNewBinary(kOpCollectDisplay, t, denominator));
  collected->flags &= static_cast<std::uint8_t>(~kCasFlagKeepShape);
  return CasEvaluate(collected);
}

CasNode* CasProperFractionPart(CasNode* x) {
  if (x->opcode == kOpFraction) {
    const bool negative = CasNumberIsNegative(x) != 0;
    // The magnitude is split and both pieces negated: -7/2 gives 3 and 1/2, then -3 and -1/2. For
    // -2/3 the whole is 0 and the fraction is returned alone.
    if (negative) x = CasNumberNegate(x);
    CasNode* whole = CasMakeUnary(kOpInt, CasCopyTree(x));
    CasNode* fraction = CasMakeUnary(kOpFrac, x);
    if (negative) {
      whole = CasMultiplyExpand(CasNewMinusOne(), whole);
      fraction = CasMultiplyExpand(CasNewMinusOne(), fraction);
    }
    if (CasIsZero(whole)) {
      CasFreeTree(whole);
      return fraction;
    }
    // Adding the pieces would only give the fraction back (3 + 1/2 is 7/2), so the sum is built
    // raw and held.
    return KeepShape(CasNewUnary(kOpInert, KeepShape(CasNewBinaryRaw(kOpSum, whole, fraction))));
  }
  if (CasTreeHasOpcodePair(x, kOpName, kOpString)) return CasProperFractionSymbolic(x);
  return x;
}

CasNode* CasEvalPropFrac(CasNode* node) {
  if (node == nullptr || node->opcode != kOpPropFrac || node->count != 1) CasRaiseError(kCasErrInternal);
  if (CasCheckUnaryArgRel(&node)) return node;
  CasNode* x = CasUnwrap(node);
  // An infinity comes back as the bare argument, whereas int, intg and frac turn it into an error.
  if (CasTreeHasOpcode(x, kOpInfinity)) return x;
  // A complex literal is in normal form already; its common-denominator
  // form would hide the parts' fractions from the part walkers.
  if (!CasIsNumber(x)) x = CasNormalForm(x);
  // The real part works on a copy because the next line uses up x.
  CasNode* re = CasProperFractionPart(CasRealPartTree(CasCopyTree(x)));
  CasNode* im = CasProperFractionPart(CasImagPartTree(x));
  CasNode* imaginary = nullptr;
  if (IsIntegerOrReal(im)) {
    if (CasIsZero(im)) {
      CasFreeTree(im);
    } else {
      imaginary = CasMakeProduct(im, CasNewImagUnit());
    }
  } else {
    // A fraction or symbolic part is multiplied by i in a raw node, so a held sum stays whole: 7/2
    // i becomes (3 + 1/2) i.
    imaginary = KeepShape(CasNewBinaryRaw(kOpProduct, im, CasNewImagUnit()));
  }
  if (imaginary == nullptr) return re;
  // Only an exact integer zero is dropped; a decimal zero stays as the real part.
  if (re->opcode == kOpInteger && CasIsZero(re)) {
    CasFreeTree(re);
    return imaginary;
  }
  return KeepShape(CasNewBinaryRaw(kOpSum, re, imaginary));
}
