/*
 * Works out the angle of an expression and splits expressions into real and imaginary parts.
 * CasEvalArg first settles operands whose form alone gives the answer, then runs the rule chain of
 * ArgInRadians in radian mode and converts the result when the angle mode is degrees. The rules
 * read the operand and build a fresh tree; null from the chain means undecided, and the arg node
 * is then handed back as it was. A constant without a certain sign is split by CasRealPart and
 * CasImaginaryPart, which go through cExpand. Sums and multiples of angles are folded back into
 * range by CasReduceAngle.
 */
#include "backup/algebra/simplify/elementary/cas_arg.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

using cas::complexutil::IsComplexValue;
using cas::complexutil::TakeComplexOperands;

namespace {

// Returns int because it is passed as the node test to CasTreeAnyNode.
int ArgIsNameLike(const CasNode* t) {
  return t->opcode == kOpName || t->opcode == kOpString || t->opcode == kOpConst || t->opcode == kOpConstn ||
         t->opcode == kOpQualifiedName;
}

bool ArgHoldsName(const CasNode* t) { return CasTreeAnyNode(t, ArgIsNameLike) != 0; }

// Goes through the handler, so the result may have another opcode: a number, a sum or an error
// node. Callers that need to know whether the angle was decided look for kOpArg in what comes
// back.
CasNode* Arg(CasNode* t) { return CasMakeUnary(kOpArg, t); }
// Builds a new tree at each call, owned by the caller.
CasNode* HalfPi() { return CasMakeProduct(CasNewHalf(), CasNewPi()); }
CasNode* MinusHalfPi() { return CasMakeProduct(CasNewMinusHalf(), CasNewPi()); }

bool ArgIsOpOf(const CasNode* t, std::uint8_t op) { return t != nullptr && t->opcode == op && t->count == 1; }

// -1 * f(y): a two-factor product whose first factor is -1.
bool IsMinusOneTimes(const CasNode* t, std::uint8_t op) {
  return t != nullptr && t->opcode == kOpProduct && t->count == 2 && CasIsMinusOne(t->u.links.first) &&
         ArgIsOpOf(t->u.links.cells->operand, op);
}

// These four forms have real values even when y is unknown, so a positive base raised to one of
// them stays positive.
bool IsAbsOrArgLike(const CasNode* t) {
  return ArgIsOpOf(t, kOpAbs) || ArgIsOpOf(t, kOpArg) || IsMinusOneTimes(t, kOpAbs) || IsMinusOneTimes(t, kOpArg);
}

// Zero as the sign test decides it.
bool IsZeroValue(const CasNode* t) { return CasIsZero(t) || CasCompareWithZero(t) == kCasSignZero; }

// The sign of an evaluated signum: 1, -1, 0 for a zero operand, or 2 when
// undecided.
int DecidedSign(const CasNode* part) {
  // Zero has to be tested first: signum(0) is Undefined, which matches neither 1 nor -1 and would
  // be reported as undecided.
  if (IsZeroValue(part)) return 0;
  CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(part));
  int result = 2;
  if (CasIsOne(sign)) result = 1;
  if (CasIsMinusOne(sign)) result = -1;
  CasFreeTree(sign);
  return result;
}

// arg(conjg(y)) is -arg(y) but on the negative reals, where both are the
// half turn: so it is worked out only where arg(y) comes out a constant,
// and otherwise kept whole (-arg(x) would be -π at x = -3).
CasNode* ArgOfConjugate(CasNode* node) {
  // y is copied out of arg(conjg(y)), so that node can still be returned whole if the angle stays
  // undecided.
  CasNode* a = Arg(CasCopyTree(node->u.links.first->u.links.first));
  if (a->opcode == kOpError) {
    CasFreeTree(node);
    return a;
  }
  // A leftover name or arg means y could still lie on the negative reals, where the sign must not
  // be flipped.
  if (ArgHoldsName(a) || CasTreeHasOpcode(a, kOpArg) != 0) {
    CasFreeTree(a);
    return node;
  }
  // This runs before CasEvalArg switches to radians, so arg(y) is in the current mode and the half
  // turn must be in the same unit.
  CasNode* halfTurn = CasGetAngleMode() == 0 ? CasNewIntegerFromShort(180) : CasNewPi();
  const int order = CasCompareValues(a, halfTurn);
  CasFreeTree(halfTurn);
  if (order != kCasSignZero && order != kCasSignPositive && order != kCasSignNegative) {
    CasFreeTree(a);
    return node;
  }
  CasFreeTree(node);
  // For y = -3 the angle equals the half turn and is kept as π; for y = i it is π/2 and becomes
  // -π/2.
  return order == kCasSignZero ? a : CasMultiplyExpand(CasNewMinusOne(), a);
}

// The quadrant-corrected angle of u + iv, both real constants.
CasNode* AngleOfParts(CasNode* u, CasNode* v) {
  // The origin has no angle, and it is caught here before the parts reach CasComplexArgOfParts.
  // Both parts are used up on either path.
  if (IsZeroValue(u) && IsZeroValue(v)) {
    CasFreeTree(v);
    return CasReplaceByError(u, kCasErrUndefined);
  }
  return CasComplexArgOfParts(u, v);
}

// arg(b^e) for a real b and a complex e: Im(e·ln b) = Re(e)·arg(b) + Im(e)·ln|b|.
// A negative b has the complex logarithm ln|b| + iπ; taking ln b as real
// there turns the angle complex. A base of undecided sign is left alone.
CasNode* ArgOfRealToComplex(const CasNode* b, const CasNode* e) {
  // For a positive b the term Re(e)·arg(b) is zero, leaving ln(b)·Im(e): 2^i has the angle ln 2.
  // For b = -1 and e = 1 + i the sum is π + ln(1)·1 = π. A zero base falls to the null branch with
  // the undecided ones.
  const int sign = CasCompareWithZero(b);
  CasNode* angle = nullptr;
  if (sign == kCasSignPositive) {
    angle = CasMakeProduct(CasMakeUnary(kOpLn, CasCopyTree(b)), CasImaginaryPart(CasCopyTree(e)));
  } else if (sign == kCasSignNegative) {
    CasNode* lnAbs = CasMakeUnary(kOpLn, CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(b)));
    angle = CasMakeSum(CasMakeProduct(CasRealPart(CasCopyTree(e)), CasNewPi()),
                       CasMakeProduct(lnAbs, CasImaginaryPart(CasCopyTree(e))));
  } else {
    return nullptr;
  }
  // CasReduceAngle raises an error on a constant complex tree, so such an angle is dropped here
  // and the arg node stays.
  if (CasIsConstantComplexTree(angle)) {
    CasFreeTree(angle);
    return nullptr;
  }
  return CasReduceAngle(angle);
}

// Expects a power that is a numeric constant. With a real exponent the angle is e·arg(b) folded
// into range: (-1)^(5/2) gives 5π/2, reduced to π/2. With base and exponent both complex the whole
// power is split into parts instead.
CasNode* ArgOfPowerBase(const CasNode* x) {
  const CasNode* b = x->u.links.first;
  const CasNode* e = x->u.links.cells->operand;
  const bool eComplex = CasIsConstantComplexTree(e) != 0;
  if (eComplex && CasIsConstantComplexTree(b)) {
    CasNode* u = CasRealPart(CasCopyTree(x));
    CasNode* v = CasImaginaryPart(CasCopyTree(x));
    return AngleOfParts(u, v);
  }
  if (eComplex) return ArgOfRealToComplex(b, e);
  return CasReduceAngle(CasMakeProduct(CasCopyTree(e), Arg(CasCopyTree(b))));
}

// Rule of a power that is not a numeric constant; null when it does not
// decide.
CasNode* ArgOfSymbolicPower(const CasNode* x) {
  const CasNode* b = x->u.links.first;
  const CasNode* e = x->u.links.cells->operand;
  const bool bNumeric = CasIsNumericConstant(b) != 0;
  const bool eNumeric = CasIsNumericConstant(e) != 0;
  if (bNumeric) {
    // The exponent is not a numeric constant here, so a numeric base decides the angle in just two
    // cases: zero, which has none, and a positive real base under an exponent known to be real, as
    // in 2^abs(x).
    if (IsZeroValue(b)) return CasNewErrorNode(kCasErrUndefined);
    if (!CasIsConstantComplexTree(b) && CasCompareWithZero(b) == kCasSignPositive && IsAbsOrArgLike(e))
      return CasNewZero();
    return nullptr;
  }
  if (eNumeric) {
    const bool eComplex = CasIsConstantComplexTree(e) != 0;
    if (ArgIsOpOf(b, kOpAbs)) return eComplex ? nullptr : CasNewZero();
    // The base is real but may be negative, so an integer exponent decides by parity: an even one
    // makes the power positive, an odd one keeps the sign of the base. The parity is read from the
    // lowest word of the magnitude, so the sign of the exponent does not matter.
    if ((ArgIsOpOf(b, kOpArg) || IsMinusOneTimes(b, kOpAbs) || IsMinusOneTimes(b, kOpArg)) && e->opcode == kOpInteger) {
      const bool odd = (BigMagnitude(e->u.integer)[0] & 1) != 0;
      return odd ? Arg(CasCopyTree(b)) : CasNewZero();
    }
    // -|y| has the angle π, so a real exponent turns it to e·π: (-|y|)^(1/2) gives π/2.
    if (IsMinusOneTimes(b, kOpAbs) && !eComplex)
      return CasReduceAngle(CasMakeProduct(CasCopyTree(e), CasNewPi()));
    return nullptr;
  }
  if (ArgIsOpOf(b, kOpAbs) && IsAbsOrArgLike(e)) return CasNewZero();
  return nullptr;
}

// Rule of a product: arguments add; a real factor of undecided sign adds
// or subtracts pi so that the result stays in range. Null gives up.
CasNode* ArgOfProduct(const CasNode* x) {
  // sum collects the angles of factors without names; undecided collects the factors that hold a
  // name, whose sign enters at the end through signum. Both are owned here and must be freed when
  // the rule gives up.
  CasNode* sum = nullptr;
  CasNode* undecided = nullptr;
  bool first = true;
  for (const CasNode* f : cas::OperandsOf(x)) {
    if (ArgHoldsName(f)) {
      // The angle is computed just to see whether arg stays in it; the value is thrown away, since
      // the factor itself goes into the signum product. A factor whose arg stays is accepted in
      // first place and ends the rule in a later one.
      CasNode* a = Arg(CasCopyTree(f));
      const bool stays = a->opcode == kOpArg;
      CasFreeTree(a);
      if (stays && !first) {
        CasFreeTree(sum);
        CasFreeTree(undecided);
        return nullptr;
      }
      undecided = undecided == nullptr ? CasCopyTree(f) : CasMakeProduct(undecided, CasCopyTree(f));
    } else {
      CasNode* a = Arg(CasCopyTree(f));
      sum = sum == nullptr ? a : CasMakeSum(sum, a);
    }
    first = false;
  }
  // Happens when all factors hold names.
  if (sum == nullptr) sum = CasNewZero();
  CasNode* d = nullptr;
  if (undecided == nullptr) {
    // With no undecided factor, d = π/2 cancels the shift below and the result is sum itself.
    d = HalfPi();
  } else {
    d = CasMakeProduct(HalfPi(), CasMakeUnary(kOpSignum, undecided));
  }
  sum = CasReduceAngle(sum);
  // Take s = signum(undecided) = -1, so d = -π/2. A positive sum of π/2 gives π/2 - π/2 - π/2 =
  // -π/2; a sum of 0 gives 0 + π/2 + π/2 = π. A positive sum loses a half turn and another one
  // gains it, which keeps the result in (-π, π]. With s = 1 both forms return sum.
  if (CasIsPositiveConstant(sum))
    return CasMakeSum(CasMakeDifference(sum, HalfPi()), d);
  return CasMakeDifference(CasMakeSum(sum, HalfPi()), d);
}

// Rule 10 on an expanded form u + iv with both signs decided; null when
// undecided.
CasNode* ArgFromSigns(CasNode* u, CasNode* v) {
  // The signs are taken from copies, so u and v live until the frees at the end, which run for the
  // undecided case too.
  const int su = DecidedSign(u);
  const int sv = DecidedSign(v);
  CasNode* result = nullptr;
  // In each quadrant the minus signs are placed so that atan gets a positive quotient. For u = -1,
  // v = 1 the result is π - atan(1) = 3π/4; for u = -1, v = -1 it is atan(1) - π = -3π/4; for u =
  // 1, v = -1 it is -atan(1) = -π/4.
  if (su != 2 && sv != 2) {
    if (su == 0) {
      if (sv == 0) result = CasNewErrorNode(kCasErrUndefined);
      else result = sv > 0 ? HalfPi() : MinusHalfPi();
    } else if (su > 0) {
      if (sv == 0) result = CasNewZero();
      else if (sv > 0) result = CasMakeUnary(kOpAtan, CasMakeQuotient(CasCopyTree(v), CasCopyTree(u)));
      else result = CasMultiplyExpand(CasNewMinusOne(),
                                      CasMakeUnary(kOpAtan, CasMakeQuotient(CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(v)), CasCopyTree(u))));
    } else {
      if (sv == 0) result = CasNewPi();
      else if (sv > 0)
        result = CasMakeDifference(CasNewPi(), CasMakeUnary(kOpAtan, CasMakeQuotient(CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(v)), CasCopyTree(u))));
      else result = CasMakeDifference(CasMakeUnary(kOpAtan, CasMakeQuotient(CasCopyTree(v), CasCopyTree(u))), CasNewPi());
    }
  }
  CasFreeTree(u);
  CasFreeTree(v);
  return result;
}

// Rules 5 to 11 in radians; null leaves the node.
CasNode* ArgInRadians(const CasNode* x) {
  if (x->opcode == kOpPower && x->count == 2) {
    // For a numeric power this answer is final, null included; a symbolic power that stays
    // undecided goes on to the rules below.
    if (CasIsNumericConstant(x)) return ArgOfPowerBase(x);
    if (CasNode* r = ArgOfSymbolicPower(x)) return r;
  }
  if (x->opcode == kOpPi || x->opcode == kOpE) return CasNewZero();
  if (x->opcode == kOpProduct) {
    // ArgOfProduct adds factor angles to multiples of π/2, so the factors must be evaluated in
    // radians.
    cas::ModeScope radians;
    radians.AngleMode(1);
    return ArgOfProduct(x);
  }
  if (CasIsRealNumber(x)) return CasArgOfReal(CasCopyTree(x));
  // The arg node is built without evaluation, because the handler would come straight back to this
  // line with the same operand.
  if (IsComplexValue(x)) return CasComplexArg(CasNewUnary(kOpArg, CasCopyTree(x)));
  if (!CasIsConstantComplexTree(x)) {
    if (CasIsNumericConstant(x)) {
      const int sign = CasCompareWithZero(x);
      if (sign == kCasSignPositive) return CasNewZero();
      if (sign == kCasSignNegative) return CasNewPi();
      if (sign == kCasSignZero) return CasNewErrorNode(kCasErrUndefined);
      // A real constant too close to 0 for a certain sign: its real part is
      // itself, and taking it apart again only repeats this step.
      if (CasMayBeNonReal(x) == kCasRealYes) return nullptr;
      // The sign is unknown and the value may be non-real, so the constant is split. If one part
      // vanishes, the simpler real or purely imaginary value goes through the handler again;
      // otherwise the angle comes from both parts.
      CasNode* u = CasRealPart(CasCopyTree(x));
      CasNode* v = CasImaginaryPart(CasCopyTree(x));
      if (IsZeroValue(u) && IsZeroValue(v)) {
        CasFreeTree(v);
        return CasReplaceByError(u, kCasErrUndefined);
      }
      if (IsZeroValue(v)) {
        CasFreeTree(v);
        return Arg(u);
      }
      if (IsZeroValue(u)) {
        CasFreeTree(u);
        return Arg(CasMakeProduct(CasNewImagUnit(), v));
      }
      // Keeps the answer to a bounded size: when the parts together reach 100 nodes, arg stays
      // unevaluated.
      if (CasCountNodes(u) + CasCountNodes(v) < 100) return CasComplexArgOfParts(u, v);
      CasFreeTree(u);
      CasFreeTree(v);
      return nullptr;
    }
    if (ArgHoldsName(x)) return nullptr;
    // Expansion may bring out an imaginary part that the operand did not show. If it does not, the
    // expanded value is taken as real and its sign alone decides between 0, π and Undefined.
    CasNode* expanded = CasComplexExpandTree(CasCopyTree(x));
    if (IsComplexValue(expanded)) {
      CasNode* u = nullptr;
      CasNode* v = nullptr;
      CasSplitBinary(expanded, &u, &v);
      return ArgFromSigns(u, v);
    }
    const int sign = DecidedSign(expanded);
    CasFreeTree(expanded);
    if (sign == 1) return CasNewZero();
    if (sign == -1) return CasNewPi();
    if (sign == 0) return CasNewErrorNode(kCasErrUndefined);
    return nullptr;
  }
  if (ArgHoldsName(x)) return nullptr;
  return CasFormToSum(CasComplexExpandTree(CasNewUnary(kOpArg, CasCopyTree(x))));
}

// Expanding spreads the factor 180/π over a sum, so π stands against π term by term: π/2 becomes
// 90.
CasNode* ToDegrees(CasNode* r) { return CasExpand(CasMakeProduct(r, CasMakeQuotient(CasNewOneEighty(), CasNewPi()))); }

}  // namespace

// The result is in radians whatever the angle mode, and an undecided sign leaves signum(x) in it.
// The caller must rule out zero, since signum(0) is Undefined.
CasNode* CasArgOfReal(CasNode* x) {
  CasNode* sign = CasMakeUnary(kOpSignum, x);
  return CasMakeProduct(HalfPi(), CasMakeDifference(CasNewOne(), sign));
}

CasNode* CasArgOfNumber(CasNode* number) {
  if (number == nullptr || !CasIsNumber(number) || CasIsZero(number)) CasRaiseError(kCasErrInternal);
  if (number->opcode == kOpComplex && number->count == 2) {
    // A complex number with a zero imaginary part is really on the real axis: -3 + 0i takes the
    // real rule and gives π.
    if (CasIsZero(number->u.links.cells->operand)) {
      CasNode* re = nullptr;
      CasNode* im = nullptr;
      CasSplitBinary(number, &re, &im);
      CasFreeTree(im);
      return CasArgOfReal(re);
    }
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(number, &re, &im);
    return CasComplexArgOfParts(re, im);
  }
  return CasArgOfReal(number);
}

// Takes off whole turns, counted on the decimal value but subtracted as an exact multiple of 2π.
// When the sign or the decimal value cannot be found, the angle is returned unreduced.
CasNode* CasReduceAngle(CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsConstantComplexTree(x)) CasRaiseError(kCasErrInternal);
  if (CasIsZero(x)) return x;
  CasNode* pi = CasNewPi();
  const int againstPi = CasCompareValues(x, pi);
  CasFreeTree(pi);
  if (againstPi == kCasSignZero) return x;
  // An integer multiple of π is settled by parity without decimals: 3π and -π give π, 4π gives 0.
  if (x->opcode == kOpProduct && x->count == 2 && x->u.links.first->opcode == kOpInteger &&
      x->u.links.cells->operand->opcode == kOpPi) {
    const bool odd = (BigMagnitude(x->u.links.first->u.integer)[0] & 1) != 0;
    CasFreeTree(x);
    return odd ? CasNewPi() : CasNewZero();
  }
  const int sign = CasCompareWithZero(x);
  if (sign != kCasSignPositive && sign != kCasSignNegative) return x;
  // The number of turns is |x|/2π, so that the floor below rounds toward zero turns for a negative
  // angle as well.
  CasNode* turns = CasApproximate(CasMakeQuotient(CasMakeProduct(CasNewIntegerFromShort(sign == kCasSignNegative ? -1 : 1), CasCopyTree(x)), CasNewTwoPi()));
  if (turns->opcode != kOpReal) {
    CasFreeTree(turns);
    return x;
  }
  CasNode* k = CasNumberFloor(turns);
  if (k->opcode == kOpReal) {
    // An integer leaf keeps k·2π exact; a real leaf would turn an exact
    // angle into a decimal.
    CasNode* whole = CasNewIntegerFromReal(k->u.real);
    CasFreeTree(k);
    k = whole;
  }
  if (sign == kCasSignPositive) {
    // For 5π/2 the turns are 1.25, k is 1 and π/2 is left. For 7π/2 they are 1.75, k is 1, and the
    // 3π/2 left over is above π, so one more turn comes off and gives -π/2.
    CasNode* reduced = CasMakeDifference(x, CasMakeProduct(k, CasNewTwoPi()));
    CasNode* piNode = CasNewPi();
    const int c = CasCompareValues(reduced, piNode);
    CasFreeTree(piNode);
    if (c != kCasSignPositive) return reduced;
    return CasMakeDifference(reduced, CasNewTwoPi());
  }
  // One turn more than k lifts a negative angle above zero: -5π/2 has k = 1, and -5π/2 + 4π =
  // 3π/2, which lies past π and goes back to -π/2.
  CasNode* reduced = CasMakeSum(x, CasMakeProduct(CasMakeSum(k, CasNewOne()), CasNewTwoPi()));
  CasNode* piNode = CasNewPi();
  const int c = CasCompareValues(reduced, piNode);
  CasFreeTree(piNode);
  if (c == kCasSignNegative) return reduced;
  return CasMakeDifference(reduced, CasNewTwoPi());
}

CasNode* CasEvalArg(CasNode* node) {
  if (node == nullptr || node->opcode != kOpArg || node->count != 1) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  // The guard may replace the node, so x is read after it.
  if (CasCheckUnaryArgEq(&node)) return node;
  CasNode* x = node->u.links.first;
  if (CasIsZero(x)) return CasReplaceByError(node, kCasErrUndefined);
  // The operand of the infinity takes its place under arg, and the new node is dispatched from the
  // start.
  if (x->opcode == kOpInfinity && x->count == 1) {
    node->u.links.first = CasUnwrap(x);
    return CasDispatch(node);
  }
  // Read before the scope below changes the mode.
  const bool degrees = CasGetAngleMode() == 0;
  if (ArgIsOpOf(x, kOpAbs)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  // arg(y) is real, so its own angle is 0 or a half turn by its sign. The sign is the same in
  // either unit, so just the factor 90 or π/2 depends on the mode.
  if (ArgIsOpOf(x, kOpArg)) {
    CasNode* sign = CasMakeUnary(kOpSignum, CasUnwrap(node));
    CasNode* oneMinus = CasMakeDifference(CasNewOne(), sign);
    if (degrees) return CasExpand(CasMakeProduct(CasNewIntegerFromShort(90), oneMinus));
    return CasMakeProduct(HalfPi(), oneMinus);
  }
  // signum(y) is y divided by its positive modulus, which leaves the angle alone; the two unwraps
  // strip arg and signum.
  if (ArgIsOpOf(x, kOpSignum)) return Arg(CasUnwrap(CasUnwrap(node)));
  if (ArgIsOpOf(x, kOpConjg)) return ArgOfConjugate(node);
  if (CasHasNonAlgebraicForm(x)) return node;
  CasNode* result = nullptr;
  {
    // Every rule works in radians; the result is converted once.
    cas::ModeScope radians;
    radians.AngleMode(1);
    result = ArgInRadians(x);
  }
  // The rules did not touch the operand, so the node can go back unchanged.
  if (result == nullptr) return node;
  CasFreeTree(node);
  if (degrees && result->opcode != kOpError) result = ToDegrees(result);
  return result;
}

namespace {

bool HasComplexNumber(const CasNode* t) {
  return CasTreeAnyNode(t, [](const CasNode* n) { return n->opcode == kOpComplex ? 1 : 0; }) != 0;
}

CasNode* DivideByI(CasNode* t) { return CasMakeQuotient(t, CasNewImagUnit()); }

// Returns one part of t and frees the other. The split depends on the shape that cExpand leaves: a
// complex form, a product, a sum, or something else, which is taken as real.
CasNode* PartOf(CasNode* t, bool imaginary) {
  if (t == nullptr) CasRaiseError(kCasErrInternal);
  // These kinds count as real and skip the expansion.
  if (t->opcode <= 4 || t->opcode == kOpQualifiedName) {
    if (!imaginary) return t;
    CasFreeTree(t);
    return CasNewZero();
  }
  t = CasReevaluateMarked(CasReleaseHolds(t));
  CasNode* y = CasMakeUnary(kOpCExpand, t);
  if (IsComplexValue(y)) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(y, &re, &im);
    CasFreeTree(imaginary ? re : im);
    return imaginary ? im : re;
  }
  if (y->opcode == kOpProduct) {
    // After expansion, a product with a complex number inside is taken as purely imaginary: its
    // real part is 0 and its imaginary part is the product over i.
    if (HasComplexNumber(y)) {
      if (!imaginary) {
        CasFreeTree(y);
        return CasNewZero();
      }
      return DivideByI(y);
    }
    if (!imaginary) return y;
    CasFreeTree(y);
    return CasNewZero();
  }
  if (y->opcode == kOpSum) {
    // Starting from zero gives the right answer when no term adds to the requested part.
    CasNode* result = CasNewZero();
    // The terms now belong to this loop, so each one is either added to the result or freed. A
    // complex form gives one of its parts, a term with a complex number inside counts as
    // imaginary, and the others count as real.
    for (CasNode* term : TakeComplexOperands(y)) {
      if (IsComplexValue(term)) {
        CasNode* re = nullptr;
        CasNode* im = nullptr;
        CasSplitBinary(term, &re, &im);
        CasFreeTree(imaginary ? re : im);
        result = CasMakeSum(result, imaginary ? im : re);
      } else if (HasComplexNumber(term)) {
        if (imaginary) result = CasMakeSum(result, DivideByI(term));
        else CasFreeTree(term);
      } else {
        if (!imaginary) result = CasMakeSum(result, term);
        else CasFreeTree(term);
      }
    }
    return result;
  }
  if (!imaginary) return y;
  CasFreeTree(y);
  return CasNewZero();
}

}  // namespace

CasNode* CasRealPart(CasNode* t) { return PartOf(t, false); }
CasNode* CasImaginaryPart(CasNode* t) { return PartOf(t, true); }
