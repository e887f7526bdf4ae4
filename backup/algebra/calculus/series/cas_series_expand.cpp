// The expansion driver: bound check, infinite points, the polynomial case
// and the rule of the expression's kind; and the sum and product rules.

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_kept.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::series;

namespace {

bool IsFiniteNumber(const CasNode* node) { return CasIsRealNumber(node) != 0; }

// The bound serves the order: +infinity, or a number above it.
bool BoundServes(const CasNode* bound, const CasNode* order) {
  if (CasIsPlusInfinity(bound) != 0) return true;
  return IsFiniteNumber(bound) && CompareExponents(bound, order) > 0;
}

CasNode* ExpandAtInfinity(CasNode* node, const CasNode* order, std::uint8_t* flag) {
  const bool fromBelow = CasIsMinusInfinity(PointOf(node)) != 0;
  const CasNode* variable = VariableOf(node);
  CasNode* reciprocal = CasMakePower(CasCopyTree(variable), CasNewMinusOne());
  CasNode* expression = CasSubstituteFreeAndEval(TakeOperandAt(node, kExpression), variable, reciprocal);
  CasFreeTree(reciprocal);
  if (CasCountNodes(expression) < 50) expression = CasToCommonDenominator(expression);
  CasNode* zero = CasNewZero();
  CasNode* side = fromBelow ? CasNewMinusOne() : nullptr;
  CasNode* fresh = CasNewSeriesNode(variable, zero, expression, side);
  CasFreeTree(zero);
  CasFreeTree(side);
  CasFreeTree(node);
  return CasSeriesExpand(fresh, order, flag);
}

CasNode* ExpandPolynomial(CasNode* node, const CasNode* order) {
  const CasNode* variable = VariableOf(node);
  const CasNode* point = PointOf(node);
  if (CasNode* truncated = CasTruncatedPolynomialTerms(ExpressionOf(node), variable, point, order)) {
    SetTerms(node, truncated);
    SetBound(node, CasCopyTree(order));
    return node;
  }
  CasNode* expression = CasCopyTree(ExpressionOf(node));
  if (CasIsZero(point) == 0) {
    CasNode* moved = CasMakeSum(CasCopyTree(variable), CasCopyTree(point));
    const int before = CasCountNodes(expression);
    CasNode* shifted = CasSubstituteFreeAndEval(expression, variable, moved);
    CasFreeTree(moved);
    expression = before > 0 ? CasExpand(shifted) : shifted;
  }
  CasNode* list = CasSeriesTermsOfPolynomial(expression, variable);
  DropAbove(list, order);
  SetTerms(node, list);
  SetBound(node, CasCopyTree(order));
  return node;
}

CasNode* ApplyRule(CasNode* node, int order, std::uint8_t* flag) {
  switch (ExpressionOf(node)->opcode) {
    case kOpProduct:
      return CasSeriesProduct(node, order, flag);
    case kOpSum:
      return CasSeriesSum(node, order, flag);
    case kOpPower:
      return CasSeriesPower(node, order, flag);
    case kOpAbs:
    case kOpFactorial:
      return FailSeries(node);
    case kOpLn:
      return CasSeriesLn(node, order, flag);
    case kOpLog:
      return CasSeriesLog(node, order, flag);
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpAsin:
    case kOpAcos:
    case kOpAtan:
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
    case kOpAsinh:
    case kOpAcosh:
    case kOpAtanh:
      return CasSeriesTrig(node, order, flag);
    default:
      return CasSeriesByDerivatives(node, order);
  }
}

// The lowest exponent's floor when it is negative, else 0.
int NegativeFloorOfLowest(const CasNode* list) {
  const CasNode* lowest = LowestExponent(list);
  if (lowest == nullptr || !IsFiniteNumber(lowest) || CasNumberIsNegative(lowest) == 0) return 0;
  return FloorOf(lowest);
}

// Multiplies the running node by the factor at order n.
CasNode* MultiplyFactor(CasNode* node, CasNode* factor, int n, std::uint8_t* flag) {
  const int q = NegativeFloorOfLowest(TermsOf(node));
  // A constant power's series may be kept from an earlier product (or kept
  // now): it is then only read, never taken apart.
  const bool keepable = ConstPowerMayBeKept(node, factor);
  const CasNode* kept = keepable ? KeptConstPowerSeries(node, factor, n - q) : nullptr;
  CasNode* other = nullptr;
  if (kept == nullptr) {
    other = ExpandAt(NewSubSeries(node, CasCopyTree(factor)), n - q, flag);
    if (IsFailed(other)) {
      CasFreeTree(factor);
      CasFreeTree(node);
      return other;
    }
    if (keepable) kept = KeepConstPowerSeries(other, factor, n - q);
    if (kept != nullptr) other = nullptr;
  }
  const int g = NegativeFloorOfLowest(TermsOf(kept != nullptr ? kept : other));
  if (g < 0) {
    ResetSeries(node);
    node = ExpandAt(node, n - g, flag);
    if (IsFailed(node)) {
      CasFreeTree(factor);
      CasFreeTree(other);
      return node;
    }
  }
  CasNode* running = TakeOperandAt(node, kTerms);
  // Coefficients that are polynomials in values such as sin 1 on both sides
  // (a series at a point other than 0) are multiplied out, or the products
  // of their sums grow with every factor until the pool is full.
  const bool expand =
      HoldsValuePolynomials(running) && HoldsValuePolynomials(TermsOf(kept != nullptr ? kept : other));
  if (kept != nullptr) {
    CasNode* product = CasSeriesMultiplyUpToBorrowing(running, TermsOf(kept), n);
    ReplaceOperandAt(node, kTerms, expand ? ExpandTermCoefficients(product) : product);
  } else {
    CasNode* multiplier = TakeOperandAt(other, kTerms);
    CasNode* product = CasSeriesMultiplyUpTo(running, multiplier, n);
    if (expand) product = ExpandTermCoefficients(product);
    ReplaceOperandAt(node, kTerms, product);
    ReplaceOperandAt(other, kTerms, NewEmptyList());
    CasFreeTree(other);
  }
  SetBoundInt(node, n + 1);
  SetExpression(node, CasMakeProduct(TakeOperandAt(node, kExpression), factor));
  return node;
}

}  // namespace

namespace {

bool IsExactRationalLeaf(const CasNode* node) { return node->opcode == kOpInteger || node->opcode == kOpFraction; }

bool IsExactNumberLeaf(const CasNode* node) {
  if (IsExactRationalLeaf(node)) return true;
  return node->opcode == kOpComplex && node->count == 2 && IsExactRationalLeaf(node->u.links.first) &&
         IsExactRationalLeaf(node->u.links.cells->operand);
}

// An exact number, the variable, or an exact number times the variable, in
// exact arithmetic: expanding gives such a tree back as it is.
bool IsPlainMonomial(const CasNode* tree, const CasNode* variable) {
  if (CasIsApproxArith() != 0 || CasDecimalCommand() != 0) return false;
  if (IsExactNumberLeaf(tree) || CasTreesEqual(tree, variable) != 0) return true;
  return tree->opcode == kOpProduct && tree->count == 2 && IsExactNumberLeaf(tree->u.links.first) &&
         CasTreesEqual(tree->u.links.cells->operand, variable) != 0;
}

}  // namespace

CasNode* CasSeriesTermsOfPolynomial(CasNode* tree, const CasNode* variable) {
  if (IsPlainMonomial(tree, variable)) return CasBuildCoefficientList(tree, variable);
  return CasToCoefficientList(tree, variable);
}

CasNode* CasSeriesExpand(CasNode* node, const CasNode* order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  const KeptConstPowerScope keptConstPowers;
  const int n = SmallIntOf(order);
  const CasNode* bound = BoundOf(node);
  if (CasIsMinusInfinity(bound) == 0 && BoundServes(bound, order)) return node;
  if (PointOf(node)->opcode == kOpInfinity) return ExpandAtInfinity(node, order, flag);
  ResetSeries(node);
  if (CasIsLaurentPolynomialAt(ExpressionOf(node), VariableOf(node), PointOf(node)) != 0)
    return ExpandPolynomial(node, order);
  node = ApplyRule(node, n, flag);
  if (!IsFailed(node)) DropLeadingZeros(TermsOf(node));
  return node;
}

namespace {

// Where every term up to the order cancelled, what is left above it is not
// complete: a later term's bound lifts the running order past what that
// term itself holds (in -x - x^2 + tan(x + x^2) at order 1 the running part
// came back as -x - x^2 beside tan's x alone), so a false lowest term -x^2
// stood in for x^3/3. The list is then empty up to the order, and the
// caller expands further.
void DropUnbackedTerms(CasNode* node, int order) {
  CasNode* list = TermsOf(node);
  const CasNode* lowest = LowestExponent(list);
  const CasNode* bound = BoundOf(node);
  if (lowest == nullptr || !IsFiniteNumber(bound)) return;
  CasNode* top = Int(order);
  if (CompareExponents(lowest, top) > 0) {
    CasTruncateTerms(list, top);
    CasNode* next = Int(order + 1);
    if (CompareExponents(bound, next) > 0) SetBoundInt(node, order + 1);
    CasFreeTree(next);
  }
  CasFreeTree(top);
}

}  // namespace

CasNode* CasSeriesSum(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  Need(ExpressionOf(node)->opcode == kOpSum);
  *flag = 1;
  CasNode* sum = TakeOperandAt(node, kExpression);
  std::vector<CasNode*> terms = Operands(sum);
  ReplaceOperandAt(node, kExpression, CasCopyTree(terms[0]));
  node = ExpandAt(node, order, flag);
  int r = order;
  for (std::size_t i = 1; i < terms.size() && !IsFailed(node); ++i) {
    CasNode* term = ExpandAt(NewSubSeries(node, CasCopyTree(terms[i])), r, flag);
    if (IsFailed(term)) {
      CasFreeTree(sum);
      CasFreeTree(node);
      return term;
    }
    const CasNode* runningBound = BoundOf(node);
    const CasNode* termBound = BoundOf(term);
    const bool raise = IsFiniteNumber(termBound) &&
                       (CasIsPlusInfinity(runningBound) != 0 ||
                        (IsFiniteNumber(runningBound) && CompareExponents(termBound, runningBound) > 0));
    if (raise) {
      r = FloorOf(termBound);
      ResetSeries(node);
      node = ExpandAt(node, r, flag);
      if (IsFailed(node)) {
        CasFreeTree(term);
        break;
      }
    }
    CasNode* list = TermsOf(node);
    // The term's series is freed below: its exponents and coefficients are
    // handed over rather than copied.
    for (CasNode* t : Operands(TermsOf(term))) {
      CasNode* exponent = t->u.links.first;
      CasNode* coefficient = t->u.links.cells->operand;
      t->u.links.first = nullptr;
      t->u.links.cells->operand = nullptr;
      CasSeriesAddTerm(list, exponent, coefficient);
    }
    SetExpression(node, CasMakeSum(TakeOperandAt(node, kExpression), TakeOperandAt(term, kExpression)));
    ReplaceOperandAt(term, kExpression, CasNewZero());
    CasFreeTree(term);
  }
  CasFreeTree(sum);
  // Terms that cancel may leave a constant such as sin(a) - sin(a) in
  // another form at the lowest power: kept, it would be a false pole of a
  // quotient by (x - a).
  if (!IsFailed(node)) DropLowestExactZeros(TermsOf(node));
  if (!IsFailed(node)) DropUnbackedTerms(node, order);
  return node;
}

CasNode* CasSeriesProduct(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  Need(ExpressionOf(node)->opcode == kOpProduct);
  CasNode* product = TakeOperandAt(node, kExpression);
  std::vector<CasNode*> factors = Operands(product);
  ReplaceOperandAt(node, kExpression, CasCopyTree(factors[0]));
  node = ExpandNonEmpty(node, order, flag);
  for (std::size_t i = 1; i < factors.size() && !IsFailed(node); ++i)
    node = MultiplyFactor(node, CasCopyTree(factors[i]), order, flag);
  CasFreeTree(product);
  return node;
}
