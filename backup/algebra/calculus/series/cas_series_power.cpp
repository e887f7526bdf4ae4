// The power rules: constant bases through the exponential recurrence,
// bases that depend on the variable through normalisation to a lowest
// exponent of 0 and the recurrence for powers of a series.

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

using namespace cas::series;

namespace {

bool PowerIsIntegerZero(const CasNode* node) { return node->opcode == kOpInteger && CasIsZero(node) != 0; }

// A list of one term (exponent, coefficient), both taken over.
CasNode* PowerSingleTerm(CasNode* exponent, CasNode* coefficient) {
  CasNode* list = NewEmptyList();
  CasSeriesSetTerm(list, exponent, coefficient);
  return list;
}

// B = A^alpha for a list A whose lowest exponent is 0, up to exponent n.
CasNode* PowerRecurrence(const CasNode* a, const CasNode* alpha, int n) {
  CasNode* a0 = CasSeriesCoefficientAt(a, 0);
  const bool unitA0 = cas::canon::IsIntegerOne(a0);
  CasNode* b = NewEmptyList();
  CasSeriesSetTerm(b, CasNewZero(), CasMakePower(CasCopyTree(a0), CasCopyTree(alpha)));
  CasSeriesWeights weightsOfA;
  CasSeriesWeights weightsOfB;
  for (int i = 1; i <= n; ++i) {
    CasNode* c = CasTidyCoefficient(CasSeriesConvolve(b, a, i, &weightsOfA));
    CasNode* d = CasTidyCoefficient(CasSeriesConvolveInner(a, b, i, &weightsOfB));
    CasNode* g = CasTidyCoefficient(CasMakeDifference(CasMakeProduct(CasCopyTree(alpha), c), d));
    if (PowerIsIntegerZero(g)) {
      CasFreeTree(g);
      continue;
    }
    CasNode* exponent = Int(i);
    CasNode* quotient = nullptr;
    if (i == 1) {
      quotient = CasMakeQuotient(g, CasCopyTree(a0));
    } else if (unitA0) {
      // i·a0 is the integer i itself, which the exponent already holds.
      quotient = CasMakeQuotientByCopyOf(g, exponent);
    } else {
      quotient = CasMakeQuotient(g, CasMakeProduct(Int(i), CasCopyTree(a0)));
    }
    CasSeriesSetTerm(b, exponent, quotient);
  }
  weightsOfA.Free();
  weightsOfB.Free();
  CasFreeTree(a0);
  return b;
}

// Every exponent raised by s, every coefficient multiplied by sigma.
void RaiseAndScale(CasNode* list, const CasNode* s, const CasNode* sigma) {
  for (CasNode* term : Operands(list)) {
    term->u.links.first = CasMakeSum(term->u.links.first, CasCopyTree(s));
    if (CasIsOne(sigma) == 0) {
      CasNode** coefficient = &term->u.links.cells->operand;
      *coefficient = CasMakeProduct(CasCopyTree(sigma), *coefficient);
    }
  }
}

// The factor that corrects principal powers from below:
// (c x^e0)^alpha = sigma c^alpha x^(e0 alpha) for x < 0, with
// sigma = ((-1)^e0)^alpha / (-1)^(e0 alpha).
CasNode* SignFactor(const CasNode* node, const CasNode* e0, const CasNode* alpha, const CasNode* s) {
  const CasNode* side = SideOf(node);
  if (side == nullptr || CasIsMinusOne(side) == 0 || side->opcode != kOpInteger || alpha->opcode != kOpFraction)
    return CasNewOne();
  CasNode* first = CasMakePower(CasMakePower(CasNewMinusOne(), CasCopyTree(e0)), CasCopyTree(alpha));
  return CasMakeQuotient(first, CasMakePower(CasNewMinusOne(), CasCopyTree(s)));
}

// Restores the power as the node's expression.
CasNode* PowerFinish(CasNode* node, CasNode* power) {
  if (!IsFailed(node)) SetExpression(node, power);
  else CasFreeTree(power);
  return node;
}

CasNode* Normalise(CasNode* node, int order, const CasNode* e0, const CasNode* alpha, const CasNode* s,
                   std::uint8_t* flag) {
  CasNode* sigma = SignFactor(node, e0, alpha, s);
  const int floorS = FloorOf(s);
  CasNode* orderMinusS = CasMakeDifference(Int(order), CasCopyTree(s));
  const int reduced = FloorOf(orderMinusS);
  CasFreeTree(orderMinusS);
  const bool integerShift = e0->opcode == kOpInteger;
  if (integerShift) {
    // The series of base / (x - a)^e0 is the base's own series with every
    // exponent lowered by e0: expanding the base further is enough, and
    // much cheaper than expanding the quotient.
    ResetSeries(node);
    node = ExpandNonEmpty(node, reduced + SmallIntOf(e0), flag);
    if (!IsFailed(node)) {
      CasShiftExponents(TermsOf(node), e0);
      const CasNode* bound = BoundOf(node);
      if (CasIsRealNumber(bound) != 0) SetBound(node, CasMakeDifference(CasCopyTree(bound), CasCopyTree(e0)));
    }
  } else {
    CasNode* shift = CasMakeDifference(CasCopyTree(VariableOf(node)), CasCopyTree(PointOf(node)));
    CasNode* factor = CasMakePower(shift, CasMakeProduct(CasNewMinusOne(), CasCopyTree(e0)));
    SetExpression(node, CasExpand(CasMakeProduct(TakeOperandAt(node, kExpression), factor)));
    ResetSeries(node);
    node = ExpandNonEmpty(node, reduced, flag);
  }
  if (IsFailed(node) || TermsOf(node)->count == 0) {
    CasFreeTree(sigma);
    return IsFailed(node) ? node : FailSeries(node);
  }
  CasNode* list = TermsOf(node);
  if (list->count == 1) {
    CasNode* exponent = nullptr;
    CasNode* coefficient = nullptr;
    CasSeriesFirstTerm(list, &exponent, &coefficient);
    CasNode* power = CasMakePower(CasCopyTree(coefficient), CasCopyTree(alpha));
    CasNode* raised = CasMakeSum(CasCopyTree(exponent), CasCopyTree(s));
    SetTerms(node, PowerSingleTerm(raised, CasMakeProduct(sigma, power)));
    const CasNode* bound = BoundOf(node);
    if (CasIsRealNumber(bound) != 0) SetBound(node, CasMakeSum(CasCopyTree(bound), Int(floorS)));
    return node;
  }
  if (CasSeriesHasFractionalExponent(list) != 0 || LowestExponent(list)->opcode != kOpInteger ||
      CasIsZero(LowestExponent(list)) == 0) {
    // The recurrence runs over integer exponents from 0 only.
    CasFreeTree(sigma);
    return FailSeries(node);
  }
  CasNode* result = PowerRecurrence(list, alpha, order - floorS);
  RaiseAndScale(result, s, sigma);
  CasFreeTree(sigma);
  SetTerms(node, result);
  SetBoundInt(node, order + 1);
  return node;
}

}  // namespace

CasNode* CasSeriesPower(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  const CasNode* power = ExpressionOf(node);
  Need(power->opcode == kOpPower && power->count == 2);
  const CasNode* variable = VariableOf(node);
  const CasNode* base = power->u.links.first;
  const CasNode* alpha = CasSecondOperand(power);
  if (CasTreeContains(variable, base) == 0) return CasSeriesConstPower(node, order, flag);
  if (CasTreeContains(variable, alpha) != 0) {
    // b^a as e^(a ln b), built raw so that the simplifier does not fold it
    // back into the power it came from.
    CasNode* logarithm = CasMakeProduct(CasCopyTree(alpha), CasMakeUnary(kOpLn, CasCopyTree(base)));
    SetExpression(node, CasNewBinaryRaw(kOpPower, CasNewE(), logarithm));
    return CasSeriesConstPower(node, order, flag);
  }
  return CasSeriesVarPower(node, order, flag);
}

CasNode* CasSeriesVarPower(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  CasNode* power = TakeOperandAt(node, kExpression);
  Need(power->opcode == kOpPower && power->count == 2);
  const CasNode* alpha = CasSecondOperand(power);
  ReplaceOperandAt(node, kExpression, CasCopyTree(power->u.links.first));
  node = ExpandAt(node, order, flag);
  if (IsFailed(node)) return PowerFinish(node, power);
  if (TermsOf(node)->count == 0 && alpha->opcode == kOpInteger && CasNumberIsNegative(alpha) == 0)
    return PowerFinish(node, power);
  if (CasSeriesHasFractionalExponent(TermsOf(node)) == 0 && CasIsRealNumber(alpha) != 0) {
    for (int raise = 1; raise <= 8 && !IsFailed(node) && TermsOf(node)->count == 0; ++raise) {
      ResetSeries(node);
      node = ExpandAt(node, order + raise, flag);
    }
  }
  if (IsFailed(node)) return PowerFinish(node, power);
  CasNode* list = TermsOf(node);
  if (list->count == 0) return PowerFinish(FailSeries(node), power);
  CasNode* e0 = CasCopyTree(LowestExponent(list));
  const bool single = list->count == 1;
  if (CasIsZero(e0) != 0) {
    if (single) {
      CasNode* c0 = CasSeriesLeadingCoefficient(list);
      SetTerms(node, PowerSingleTerm(CasNewZero(), CasMakePower(c0, CasCopyTree(alpha))));
      SetBoundInt(node, order + 1);
    } else if (CasSeriesHasFractionalExponent(list) != 0) {
      // The recurrence runs over integer exponents only.
      node = FailSeries(node);
    } else {
      CasNode* result = PowerRecurrence(list, alpha, order);
      SetTerms(node, result);
      SetBoundInt(node, order + 1);
    }
    CasFreeTree(e0);
    return PowerFinish(node, power);
  }
  CasNode* s = CasMakeProduct(CasCopyTree(e0), CasCopyTree(alpha));
  if (IsRational(s)) {
    node = Normalise(node, order, e0, alpha, s, flag);
  } else {
    // No rational exponent to normalise to: neither a single term nor a
    // recurrence from a non-zero lowest exponent gives a true series.
    node = FailSeries(node);
  }
  CasFreeTree(s);
  CasFreeTree(e0);
  return PowerFinish(node, power);
}

CasNode* CasSeriesConstPower(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  CasNode* power = TakeOperandAt(node, kExpression);
  Need(power->opcode == kOpPower && power->count == 2);
  const CasNode* a = power->u.links.first;
  CasNode* lnA = CasMakeUnary(kOpLn, CasCopyTree(a));
  ReplaceOperandAt(node, kExpression, CasCopyTree(CasSecondOperand(power)));
  node = ExpandAt(node, order, flag);
  if (IsFailed(node)) {
    CasFreeTree(lnA);
    return PowerFinish(node, power);
  }
  CasNode* g = TermsOf(node);
  if (g->count == 0) {
    SetTerms(node, PowerSingleTerm(CasNewZero(), CasNewOne()));
    SetBoundExact(node);
    CasFreeTree(lnA);
    return PowerFinish(node, power);
  }
  const CasNode* e0 = LowestExponent(g);
  if (CasNumberIsNegative(e0) != 0 || CasSeriesHasFractionalExponent(g) != 0 || e0->opcode != kOpInteger) {
    // An essential singularity, or fractional powers that the integer
    // recurrence below would silently drop.
    CasFreeTree(lnA);
    return PowerFinish(FailSeries(node), power);
  }
  const bool atZero = CasIsZero(e0) != 0;
  CasNode* g0 = atZero ? CasSeriesCoefficientAt(g, 0) : nullptr;
  if (g->count == 1 && atZero) {
    SetTerms(node, PowerSingleTerm(CasNewZero(), CasMakePower(CasCopyTree(a), g0)));
    SetBoundExact(node);
    CasFreeTree(lnA);
    return PowerFinish(node, power);
  }
  CasNode* b = PowerSingleTerm(CasNewZero(), atZero ? CasMakePower(CasCopyTree(a), g0) : CasNewOne());
  CasSeriesWeights weights;
  for (int f = 1; f <= order; ++f) {
    CasNode* h = CasSeriesConvolve(b, g, f, &weights);
    if (PowerIsIntegerZero(h)) {
      CasFreeTree(h);
      continue;
    }
    if (CasIsOne(lnA) == 0) h = CasMakeProduct(h, CasCopyTree(lnA));
    // The exponent f is also the divisor: one integer serves both.
    CasNode* exponent = Int(f);
    if (f > 1) h = CasMakeQuotientByCopyOf(h, exponent);
    CasSeriesSetTerm(b, exponent, h);
  }
  weights.Free();
  CasFreeTree(lnA);
  SetTerms(node, b);
  SetBoundInt(node, order + 1);
  return PowerFinish(node, power);
}
