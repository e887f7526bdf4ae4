// Definite values from an antiderivative through one-sided limits at the
// ordered bounds and at the interior singular points.

#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/shared/cas_within_pool.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

// lim(F, x, point, direction) as asked: the value, or null when the limit
// engine cannot take it.
CasNode* OneSidedAt(const CasNode* F, const CasNode* x, const CasNode* point, int direction) {
  const auto limit = [&] {
    CasNode* const operands[] = {CasCopyTree(F), CasCopyTree(x), CasCopyTree(point), CasNewIntegerFromInt(direction)};
    CasNode* lim = CasNewNodeOver(kOpLim, operands);
    lim->flags = 0;
    return CasLimit(lim);
  };
  // A limit whose series runs out of room or overflows (sec of a degree
  // angle beyond a turn) is one the engine cannot take: the integral then
  // goes on to the pole checks and the numeric back end, not to that error.
  CasNode* value = nullptr;
  if (!CasRunWithinPool([&] { value = limit(); }, true)) return nullptr;
  if (value->opcode == kOpLim || value->opcode == kOpFailed || CasTreeHasOpcode(value, kOpLim) != 0) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}

// The arguments of the trigonometric functions in t multiplied out.
CasNode* ExpandTrigArguments(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  CasMapOperands(&t, ExpandTrigArguments);
  if ((t->opcode == kOpSin || t->opcode == kOpCos || t->opcode == kOpTan) && t->count == 1) {
    CasNode* u = CasExpand(CasCopyTree(t->u.links.first));
    const std::uint8_t opcode = t->opcode;
    CasFreeTree(t);
    return CasNewUnary(opcode, u);
  }
  return t;
}

// F at point + h as a function of h, its trigonometric arguments multiplied
// out. A point held exactly with a constant (-1/2 + pi/4) put in whole left
// 2x + 1 as 1 + 2(-1/2 + pi/4): cos of it was not seen to vanish, the limit
// came out as ln(abs(0)) and cancelled across the pole.
CasNode* AroundPoint(const CasNode* F, const CasNode* x, const CasNode* point, const CasNode* h) {
  CasNode* shifted = CasNewBinary(kOpSum, CasCopyTree(point), CasCopyTree(h));
  CasNode* G = CasSubstituteFreeAndEval(CasCopyTree(F), x, shifted);
  CasFreeTree(shifted);
  return CasEvaluate(ExpandTrigArguments(G));
}

bool HasTrig(const CasNode* t) {
  return CasTreeHasOpcodePair(t, kOpSin, kOpCos) != 0 || CasTreeHasOpcode(t, kOpTan) != 0;
}

CasNode* OneSidedAround(const CasNode* F, const CasNode* x, const CasNode* point, int direction) {
  CasNode* h = CasNewOffsetName();
  CasNode* G = AroundPoint(F, x, point, h);
  CasNode* zero = CasNewZero();
  CasNode* value = OneSidedAt(G, h, zero, direction);
  CasFreeTree(zero);
  CasFreeTree(G);
  CasFreeTree(h);
  return value;
}

bool Failed(const CasNode* value) { return value == nullptr || value->opcode == kOpError; }

// A value that is no infinity as it stands but approximates to one
// (ln(abs(cos(90))) in degrees): the limit is that infinity, and two of
// them must not cancel across a pole. Null for any other value.
CasNode* HiddenInfinity(const CasNode* value) {
  if (Failed(value) || CasIsSignedInfinity(value) != 0 || CasIsUnsignedInfinity(value) != 0 ||
      value->opcode == kOpUndefined)
    return nullptr;
  CasNode* a = CasApproximate(CasCopyTree(value));
  if (CasIsSignedInfinity(a) != 0) return a;
  CasFreeTree(a);
  return nullptr;
}

// lim(F, x, point, direction): the value, or null when the limit engine
// cannot take it. At a number the limit is taken as asked first, at a point
// held with a constant around it; where that fails, or leaves an infinity
// unsettled, the other way: ln(abs(cos(t - 30))) at 120 degrees from below
// was a non-real result or ln(abs(cos(90))), and two such values cancelled
// across the pole.
CasNode* OneSided(const CasNode* F, const CasNode* x, const CasNode* point, int direction) {
  if (CasIsSignedInfinity(point) != 0 || !HasTrig(F)) return OneSidedAt(F, x, point, direction);
  const bool number = CasIsRealNumber(point) != 0;
  CasNode* first = number ? OneSidedAt(F, x, point, direction) : OneSidedAround(F, x, point, direction);
  CasNode* hidden = HiddenInfinity(first);
  if (!Failed(first) && hidden == nullptr) return first;
  CasNode* second = number ? OneSidedAround(F, x, point, direction) : OneSidedAt(F, x, point, direction);
  CasNode* hiddenSecond = HiddenInfinity(second);
  if (!Failed(second) && hiddenSecond == nullptr) {
    CasFreeTree(first);
    CasFreeTree(hidden);
    return second;
  }
  CasFreeTree(second);
  if (hidden == nullptr) hidden = hiddenSecond;
  else CasFreeTree(hiddenSecond);
  if (hidden != nullptr) {
    CasFreeTree(first);
    return hidden;
  }
  return first;
}

// A sum's limit term by term, when each term has one and they do not meet
// as infinity less infinity; else null. Taken whole, t - 180 ln|cos t|/pi
// at 90 degrees went through a series of the held angle and overflowed.
CasNode* TermByTerm(const CasNode* F, const CasNode* x, const CasNode* point, int direction) {
  if (F->opcode != kOpSum) return nullptr;
  CasNode* total = CasNewZero();
  for (const CasNode* term : cas::OperandsOf(F)) {
    CasNode* value = OneSided(term, x, point, direction);
    if (value == nullptr || value->opcode == kOpUndefined || CasIsUnsignedInfinity(value) != 0) {
      CasFreeTree(value);
      CasFreeTree(total);
      return nullptr;
    }
    total = CasNewBinary(kOpSum, total, value);
  }
  total = CasEvaluate(total);
  if (total->opcode == kOpUndefined || total->opcode == kOpError || CasIsUnsignedInfinity(total) != 0) {
    CasFreeTree(total);
    return nullptr;
  }
  return total;
}

// The complex-expanded form when it is smaller.
CasNode* TidyComplex(CasNode* v) {
  if (CasTreeHasOpcode(v, kOpComplex) == 0 || CasHasNonAlgebraicForm(v) != 0) return v;
  CasNode* expanded = CasExpand(CasComplexFormToSum(CasComplexExpandTree(CasCopyTree(v))));
  if (CasCountNodes(expanded) < CasCountNodes(v)) {
    CasFreeTree(v);
    return expanded;
  }
  CasFreeTree(expanded);
  return v;
}

bool BoundHoldsVariable(const CasNode* node) {
  const CasNode* x = CasSecondOperand(node);
  return CasTreeContains(x, CasThirdOperand(node)) != 0 || CasTreeContains(x, CasFourthOperand(node)) != 0;
}

bool Exchanged(const CasNode* node) {
  return CasCompareValues(CasThirdOperand(node), CasFourthOperand(node)) == kCasSignPositive;
}

// A value free of names that is not real in Real mode: the limits of a
// real antiderivative gave ln of a negative number (sec(30 - 2t) from -3
// to 50.25 degrees), so they are not to be trusted.
bool NonRealConstant(const CasNode* value) {
  return CasComplexAllowed() == 0 && CasTreeHasOpcode(value, kOpName) == 0 && CasContainsNonReal(value) != 0;
}

// lim(F, x, point, direction) term by term, else whole; null when it
// cannot be taken. An Undefined limit where f (the integrand) has no pole
// is the limit engine's failure, not the value: F is continuous there
// ((sqrt(t) - 2)/(t - 4) at 4, its F's logarithms infinity less infinity).
CasNode* PieceEnd(const CasNode* f, const CasNode* F, const CasNode* x, const CasNode* point, int direction) {
  CasNode* value = TermByTerm(F, x, point, direction);
  if (value == nullptr) value = OneSided(F, x, point, direction);
  const bool undefined =
      value != nullptr && (value->opcode == kOpUndefined || CasErrorNodeHasCode(value, kCasErrUndefined) != 0);
  if (undefined && CasIsRegularAt(f, x, point) != 0) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}

// Σ over the pieces [c_i, c_i+1] of F(c_i+1 from below) - F(c_i from
// above); null when a limit cannot be taken. Each side is taken on its
// own, so a pole inside the range diverges instead of cancelling against
// its mirror (the principal value is no value of the integral).
CasNode* SumOverPieces(const CasNode* f, const CasNode* F, const CasNode* x, const std::vector<const CasNode*>& ends) {
  CasNode* total = CasNewZero();
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    CasNode* left = PieceEnd(f, F, x, ends[i], 1);
    CasNode* right = left == nullptr ? nullptr : PieceEnd(f, F, x, ends[i + 1], -1);
    if (right == nullptr) {
      CasFreeTree(left);
      CasFreeTree(total);
      return nullptr;
    }
    total = CasNewBinary(kOpSum, total, CasNewBinary(kOpSum, right, CasNewBinary(kOpProduct, CasNewMinusOne(), left)));
  }
  total = CasEvaluate(total);
  if (NonRealConstant(total)) {
    CasFreeTree(total);
    return nullptr;
  }
  return total;
}

CasNode* Finish(CasNode* value, CasNode* accumulated, bool exchanged) {
  value = CasEvaluate(CasNewBinary(kOpSum, value, accumulated));
  value = TidyComplex(value);
  return exchanged ? CasMultiplyExpand(CasNewMinusOne(), value) : value;
}

}  // namespace

CasNode* CasNewOffsetName() { return CasNewNameLeaf("0"); }

CasNode* CasDefiniteByLimits(CasNode* node, CasNode* F, CasNode* accumulated) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) CasRaiseError(kCasErrInternal);
  if (BoundHoldsVariable(node)) {
    CasFreeTree(F);
    CasFreeTree(accumulated);
    return CasReplaceByError(node, kCasErrDependentValue);
  }
  const bool exchanged = Exchanged(node);
  const CasNode* lo = exchanged ? CasFourthOperand(node) : CasThirdOperand(node);
  const CasNode* hi = exchanged ? CasThirdOperand(node) : CasFourthOperand(node);
  CasNode* value = SumOverPieces(node->u.links.first, F, CasSecondOperand(node), {lo, hi});
  CasFreeTree(F);
  if (value == nullptr) {
    CasFreeTree(accumulated);
    return node;
  }
  CasFreeTree(node);
  return Finish(value, accumulated, exchanged);
}

namespace {

// The value of an integral that diverges by sign: +infinity for 1,
// -infinity for -1, the error both for 2 (the sides differ); null for any
// other sign.
CasNode* DivergedValue(int sign, CasErrorCode both) {
  switch (sign) {
    case 1: return CasNewPlusInfinity();
    case -1: return CasNewMinusInfinity();
    case 2: return CasNewErrorNode(both);
    // Poles too close to a bound or to each other for the digits to tell.
    case 3: return CasNewErrorNode(kCasErrTimedOut);
    default: return nullptr;
  }
}

// The same, with F and accumulated given back first where it diverges;
// null, keeping them, where it does not.
CasNode* DivergedGivingBack(int sign, CasErrorCode both, CasNode* F, CasNode* accumulated) {
  if (sign != 1 && sign != -1 && sign != 2 && sign != 3) return nullptr;
  CasFreeTree(F);
  CasFreeTree(accumulated);
  return DivergedValue(sign, both);
}

// One bound placed and the other a name: the range is read as running from
// the placed bound toward the name, and a singular point on that side (or
// at the placed bound) may lie inside it for some values of the name, where
// F(b) - F(a) is no value of the integral. Both bounds names: the range
// may lie anywhere, so any singular point on the line may fall inside it
// (x..2x holds 90 degrees for x = 60, -x..x holds 0).
bool MayCrossSingularPoint(const CasNode* node, const CasNode* F) {
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  const bool lowerPlaced = CasIsPlacedBound(lower) != 0;
  const bool upperPlaced = CasIsPlacedBound(upper) != 0;
  if (lowerPlaced && upperPlaced) return false;
  if (lowerPlaced != upperPlaced && CasIsSignedInfinity(lowerPlaced ? lower : upper) != 0) return false;
  CasNode* const operands[] = {CasCopyTree(node->u.links.first), CasCopyTree(CasSecondOperand(node)),
                               lowerPlaced ? CasCopyTree(lower) : CasNewMinusInfinity(),
                               upperPlaced ? CasCopyTree(upper) : CasNewPlusInfinity()};
  CasNode* probe = CasNewNodeOver(kOpIntegral, operands);
  probe->flags = 0;
  CasNode* points = CasSingularPoints(probe, F);
  CasFreeTree(probe);
  const bool found = points != nullptr;
  CasFreeTree(points);
  return found;
}

}  // namespace

namespace {

CasNode* Diverged(CasNode* node, CasNode* F, CasNode* points, CasNode* accumulated, CasNode* value) {
  CasFreeTree(node);
  CasFreeTree(F);
  CasFreeTree(points);
  CasFreeTree(accumulated);
  return value;
}

}  // namespace

CasNode* CasDefiniteBySplitting(CasNode* node, CasNode* F, CasNode* points, CasNode* accumulated) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) CasRaiseError(kCasErrInternal);
  const bool exchanged = Exchanged(node);
  const CasNode* lo = exchanged ? CasFourthOperand(node) : CasThirdOperand(node);
  const CasNode* hi = exchanged ? CasThirdOperand(node) : CasFourthOperand(node);
  // A pole inside the range is settled from the integrand beside it: the
  // limits of F there were finite-looking values that cancelled
  // (tan(t - 18) from -7 to 166 degrees was a number).
  if (CasNode* value = DivergedValue(CasInteriorPoleDivergence(node, points), kCasErrUndefined))
    return Diverged(node, F, points, accumulated, value);
  std::vector<const CasNode*> ends{lo};
  for (const CasNode* c : cas::OperandsOf(points))
    if (CasTreesEqual(c, lo) == 0 && CasTreesEqual(c, hi) == 0) ends.push_back(c);
  ends.push_back(hi);
  CasNode* value = SumOverPieces(node->u.links.first, F, CasSecondOperand(node), ends);
  CasFreeTree(F);
  CasFreeTree(points);
  if (value == nullptr) {
    CasFreeTree(accumulated);
    return node;
  }
  CasFreeTree(node);
  value = CasUnwrapInertForms(CasReleaseHolds(CasSimplify(value)));
  return Finish(CasEvaluate(value), accumulated, exchanged);
}

CasNode* CasDefiniteValue(const CasNode* node, CasNode* F, CasNode* accumulated) {
  if (MayCrossSingularPoint(node, F)) {
    CasFreeTree(F);
    CasFreeTree(accumulated);
    return CasCopyTree(node);
  }
  bool noPole = false;
  if (CasNode* value = CasRationalPoleValue(node, &noPole)) {
    CasFreeTree(F);
    CasFreeTree(accumulated);
    return value;
  }
  if (!noPole) {
    const int solved = CasPoleDivergenceSign(node);
    if (CasNode* value = DivergedGivingBack(solved, kCasErrBreak, F, accumulated)) return value;
    // A pole of odd order inside, by its series: f takes both signs beside
    // it. Read from f's values instead, a pole 1E-13 from a numerator zero
    // or from another pole looked like one of even order
    // ((t - 1.4142135623731)/(t - sqrt(2))^3 from 0 to 2 showed infinity).
    if (solved == 0 && CasHasOddInteriorPole(node) != 0) {
      CasFreeTree(F);
      CasFreeTree(accumulated);
      return CasNewNode(kOpUndefined, 0);
    }
    // A pole of f in the range, at a bound too, leaves no value however F
    // behaves there.
    if (CasNode* value = DivergedGivingBack(CasPoleDivergenceInRange(node), kCasErrUndefined, F, accumulated))
      return value;
    // Poles the solver gives no exact value for: ln|t^5 - t - 1| from 0 to 2
    // was ln(29) across the root near 1.167.
    if (CasNode* value = DivergedGivingBack(CasScannedPoleDivergence(node), kCasErrUndefined, F, accumulated))
      return value;
  }
  if (CasComplexAllowed() == 0 && CasContainsNonReal(F) != 0) {
    CasFreeTree(F);
    CasFreeTree(accumulated);
    return CasNewErrorNode(kCasErrNonReal);
  }
  CasNode* points = CasSingularPoints(node, F);
  if (points == nullptr) return CasDefiniteByLimits(CasCopyTree(node), F, accumulated);
  if (points->opcode == kOpList) return CasDefiniteBySplitting(CasCopyTree(node), F, points, accumulated);
  CasFreeTree(F);
  CasFreeTree(accumulated);
  // A break passes; the poles could not be listed otherwise, so no value
  // is taken across them: the integral stays for the numeric back end.
  if (CasErrorNodeHasCode(points, kCasErrBreak) != 0) return points;
  CasFreeTree(points);
  return CasCopyTree(node);
}
