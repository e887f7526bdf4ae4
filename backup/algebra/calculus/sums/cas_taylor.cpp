// The taylor command: the series method (the series engine on a prepared
// expression), the derivative method (f(a) + f'(a)(x - a) + ...), and the
// checks in front of both.

#include "backup/algebra/calculus/sums/cas_taylor.h"
#include "backup/algebra/calculus/sums/cas_taylor_parts.h"

#include <cstdlib>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"

using cas::sums::DifferentiatedPart;
using cas::sums::DifferentiatedParts;
using cas::sums::FreeParts;

namespace {

constexpr int kMaxOrder = 256;

// The order as a non-negative int (kMaxOrder for every order from there
// on), -1 when it is no such integer.
int OrderOf(const CasNode* order) {
  if (order->opcode != kOpInteger) return -1;
  if (CasCompareWithZero(order) == kCasSignNegative) return -1;
  CasNode* limit = CasNewIntegerFromShort(kMaxOrder);
  const int against = CasCompareValues(order, limit);
  CasFreeTree(limit);
  if (against != kCasSignNegative) return kMaxOrder;
  return CasIntegerToShort(order);
}

// Products of series leave coefficients in sin(a), cos(a), sqrt(5), ...
// (at a point other than 0, or of a shifted argument at 0) that a
// simplification shortens a lot: the order-6 series of tan(x/4) at 2 would
// not fit a result otherwise. Each keeps the shorter of its two forms.
void ShortenCoefficients(CasNode* terms) {
  if (terms == nullptr || terms->opcode != kOpList) return;
  auto shorten = [](CasNode* term) {
    if (term == nullptr || term->opcode != kOpList || term->count != 2 || term->u.links.cells == nullptr) return;
    CasNode** slot = &term->u.links.cells->operand;
    *slot = CasShortenCoefficient(*slot, 0);
  };
  if (terms->count == 0) return;
  shorten(terms->u.links.first);
  for (CasOperandCell* cell = terms->u.links.cells; cell != nullptr; cell = cell->next) shorten(cell->operand);
}

// The sum of the terms in powers of the variable (of 1/variable at an
// infinite point), with (variable - point) put in at a finite point other
// than 0.
CasNode* PolynomialOfTerms(CasNode* terms, const CasNode* variable, const CasNode* point) {
  const bool infinite = point->opcode == kOpInfinity;
  if (!infinite) ShortenCoefficients(terms);
  CasNode* base = infinite ? CasMakePower(CasCopyTree(variable), CasNewMinusOne()) : CasCopyTree(variable);
  CasNode* result = CasFromCoefficientList(terms, base);
  if (!infinite && CasIsZero(point) == 0) {
    CasNode* shifted = CasMakeDifference(CasCopyTree(variable), CasCopyTree(point));
    CasReplaceSubtree(&result, variable, shifted);
    CasFreeTree(shifted);
  }
  return result;
}

// A value at the point that is or holds an infinity, or is undefined.
bool IsInfiniteValue(const CasNode* tree) {
  return tree->opcode == kOpUndefined || CasTreeHasOpcode(tree, kOpInfinity) != 0;
}

bool HoldsDiff(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpDiff) != 0; }

// A derivative result the method cannot go on with.
bool IsUnusableLeaf(const CasNode* tree) {
  return tree->opcode == kOpName || tree->opcode == kOpReal || tree->opcode == kOpString;
}

// A power of a sum in the variable with an exponent past the order: the
// series engine builds such a factor's terms only up to the order, while
// expanding the expression first would multiply it out whole.
bool HoldsPowerPastOrder(const CasNode* tree, const CasNode* variable, int order) {
  if (tree == nullptr || CasIsLeaf(tree) || CasTreeContains(variable, tree) == 0) return false;
  if (tree->opcode == kOpPower && tree->count == 2 && tree->u.links.first->opcode == kOpSum) {
    const CasNode* exponent = tree->u.links.cells->operand;
    if (exponent->opcode == kOpInteger && CasNumberIsNegative(exponent) == 0) {
      CasNode* bound = CasNewIntegerFromShort(static_cast<std::int16_t>(order + 1));
      const int against = CasCompareValues(exponent, bound);
      CasFreeTree(bound);
      if (against == kCasSignPositive) return true;
    }
  }
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsPowerPastOrder(operand, variable, order)) return true;
  return false;
}

}  // namespace

int CasHasZeroBasePower(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return 0;
  if (tree->opcode == kOpPower && tree->count == 2 && CasIsZero(tree->u.links.first) != 0) return 1;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (CasHasZeroBasePower(operand) != 0) return 1;
  return 0;
}

namespace {

bool IsExactRationalNumber(const CasNode* node) {
  return node->opcode == kOpInteger || node->opcode == kOpFraction;
}

bool IsSinCosAtom(const CasNode* tree, const CasNode* variable) {
  if ((tree->opcode != kOpSin && tree->opcode != kOpCos) || tree->count != 1) return false;
  const CasNode* u = tree->u.links.first;
  if (CasTreesEqual(u, variable) != 0) return true;
  return u->opcode == kOpProduct && u->count == 2 && IsExactRationalNumber(u->u.links.first) &&
         CasTreesEqual(u->u.links.cells->operand, variable) != 0;
}

bool IsSinCosPower(const CasNode* tree, const CasNode* variable) {
  if (tree->opcode != kOpPower) return IsSinCosAtom(tree, variable);
  if (tree->count != 2) return false;
  const CasNode* exponent = tree->u.links.cells->operand;
  return exponent->opcode == kOpInteger && CasIsZero(exponent) == 0 && IsSinCosAtom(tree->u.links.first, variable);
}

}  // namespace

int CasIsSinCosMonomial(const CasNode* tree, const CasNode* variable) {
  if (variable->opcode != kOpName || CasIsApproxArith() != 0 || CasDecimalCommand() != 0) return 0;
  if (tree->opcode != kOpProduct) return IsSinCosPower(tree, variable) ? 1 : 0;
  return tree->count == 2 && IsSinCosPower(tree->u.links.first, variable) &&
                 IsSinCosPower(tree->u.links.cells->operand, variable)
             ? 1
             : 0;
}

namespace {

// The series method's polynomial, or null when the method declines; the
// node stays the caller's either way.
CasNode* TaylorPolynomialBySeries(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpTaylor || node->count < 4) CasRaiseError(kCasErrInternal);
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* expression = operands[0];
  const CasNode* variable = operands[1];
  const CasNode* orderLeaf = operands[2];
  const CasNode* point = operands[3];
  const int order = OrderOf(orderLeaf);
  if (order < 0 || variable->opcode != kOpName || CasTreeContains(variable, point) != 0) return nullptr;

  const bool polynomial = CasIsLaurentPolynomialAt(expression, variable, point) != 0;
  CasNode* prepared = CasTanToSinCos(CasCopyTree(expression));
  // A polynomial's terms are built only up to the order: expanding it whole
  // first would multiply out every power of a sum (and stop at 255).
  if (CasIsSinCosMonomial(prepared, variable) == 0 && !polynomial && !HoldsPowerPastOrder(prepared, variable, order))
    prepared =
        CasTreeHasOpcode(prepared, kOpSin) != 0 ? CasFactorRationalSquareFree(prepared) : CasExpand(prepared);
  CasNode* series = nullptr;
  if (polynomial) {
    CasNode* shell = CasNewSeriesNode(variable, point, prepared, nullptr);
    shell = CasDropFirstOperand(shell);
    series = CasSeriesOfPolynomial(shell, orderLeaf);
  } else {
    if (order >= kMaxOrder) {
      CasFreeTree(prepared);
      return nullptr;
    }
    std::uint8_t sumMet = 0;
    series = CasSeriesExpand(CasNewSeriesNode(variable, point, prepared, nullptr), orderLeaf, &sumMet);
  }
  if (series->opcode == kOpFailed || CasSeriesHasPole(series) != 0 || CasSeriesHasFractionExponent(series) != 0) {
    CasFreeTree(series);
    return nullptr;
  }
  series = CasSeriesTruncate(series, orderLeaf);
  // The terms are handed over rather than copied: the series goes now.
  CasNode* terms = cas::series::TakeOperandAt(series, cas::series::kTerms);
  CasFreeTree(series);
  CasNode* result = PolynomialOfTerms(terms, variable, point);
  // In Real mode a non-real coefficient (a complex number, or the error
  // node a non-real value leaves) means no real polynomial: the method
  // declines.
  if (CasGetComplexMode() == 1 &&
      (CasTreeHasOpcode(result, kOpComplex) != 0 || CasTreeHasOpcode(result, kOpError) != 0)) {
    CasFreeTree(result);
    return nullptr;
  }
  return result;
}

}  // namespace

CasNode* CasTaylorBySeries(CasNode* node) {
  CasNode* result = TaylorPolynomialBySeries(node);
  if (result == nullptr) return node;
  CasFreeTree(node);
  return result;
}

namespace {

// The value at the point of a derivative, evaluated; null when it is an
// error or infinite there.
CasNode* DerivativeValueAt(const CasNode* derivative, const CasNode* variable, const CasNode* point) {
  CasNode* value = CasCopyTree(derivative);
  CasReplaceAndEval(&value, variable, point);
  value = CasEvaluate(value);
  if (value->opcode == kOpError || IsInfiniteValue(value)) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}

// The next derivative of an expression, as the diff command takes the
// first (normal form) or as it comes; null when it cannot be taken. The
// expression is taken over.
CasNode* NextDerivative(CasNode* expression, const CasNode* variable, bool normalForm) {
  CasNode* derivative = nullptr;
  if (normalForm) {
    CasNode* const diffOperands[] = {expression, CasCopyTree(variable), CasNewOne()};
    CasNode* diffNode = CasNewNodeOver(kOpDiff, diffOperands);
    diffNode->flags = 0;
    derivative = CasDiffCore(diffNode);
  } else {
    derivative = CasDerivative(expression, variable);
  }
  if (derivative->opcode == kOpFailed || IsUnusableLeaf(derivative) || HoldsDiff(derivative)) {
    CasFreeTree(derivative);
    return nullptr;
  }
  return derivative;
}

// The sum of the parts' values at the point, each times its slope to the
// power k (the order of the derivatives taken); null when one has none.
CasNode* PartsValueAt(const std::vector<DifferentiatedPart>& parts, int k) {
  CasNode* sum = nullptr;
  for (const DifferentiatedPart& part : parts) {
    CasNode* value = DerivativeValueAt(part.expression, part.variable, part.point);
    if (value == nullptr) {
      CasFreeTree(sum);
      return nullptr;
    }
    if (part.slope != nullptr && k > 0)
      value = CasMakeProduct(value, CasMakePower(CasCopyTree(part.slope), CasNewIntegerFromInt(k)));
    sum = sum == nullptr ? value : CasMakeSum(sum, value);
  }
  return parts.size() > 1 ? CasEvaluate(sum) : sum;
}

// The sum over j from shift to order + shift of f^(j)(a)/j! (x - a)^(j -
// shift): the Taylor polynomial of f at a of the given order, or with a
// shift k that of f / (x - a)^k, when the values below j = k are proved 0.
// Null when a derivative or a value cannot be had, or a value that must be
// 0 is not proved so. Each derivative is put in normal form before the
// next is taken, or (asTaken) the next is taken of it as it came, as the
// diff command takes an n-th derivative: the normal form keeps tan(x/4)^4
// small, while that of a power of a sum (1 - x^2)^(-1/2) grows past the
// pool within a few orders.
CasNode* DerivativePolynomial(const CasNode* expression, const CasNode* variable, const CasNode* point, int order,
                              int shift, bool asTaken) {
  std::vector<DifferentiatedPart> parts = DifferentiatedParts(expression, variable, point, shift);
  CasNode* sum = PartsValueAt(parts, 0);
  // A pole at the point: the derivatives (large for high powers) are not
  // taken.
  if (sum == nullptr || (shift > 0 && !cas::series::IsExactlyZero(sum))) {
    CasFreeTree(sum);
    FreeParts(parts);
    return nullptr;
  }
  if (shift > 0) {
    CasFreeTree(sum);
    sum = CasNewZero();
  }
  CasNode* factorial = CasNewOne();
  bool failed = false;
  for (int k = 1; k <= order + shift && !failed; ++k) {
    for (DifferentiatedPart& part : parts) {
      part.expression = NextDerivative(part.expression, part.variable, k == 1 || !asTaken);
      if (part.expression == nullptr) {
        failed = true;
        break;
      }
    }
    if (failed) break;
    CasNode* value = PartsValueAt(parts, k);
    if (value == nullptr) {
      failed = true;
      break;
    }
    factorial = CasMakeProduct(factorial, CasNewIntegerFromInt(k));
    if (k < shift) {
      failed = !cas::series::IsExactlyZero(value);
      CasFreeTree(value);
      continue;
    }
    const int exponent = k - shift;
    CasNode* coefficient = CasMakeQuotient(value, CasCopyTree(factorial));
    if (exponent == 0) {
      sum = CasMakeSum(sum, coefficient);
      continue;
    }
    CasNode* difference = CasIsZero(point) != 0 ? CasCopyTree(variable)
                                                : CasMakeDifference(CasCopyTree(variable), CasCopyTree(point));
    CasNode* power = exponent == 1 ? difference : CasNewPowerNode(difference, CasNewIntegerFromInt(exponent));
    sum = CasMakeSum(sum, CasMakeProduct(coefficient, power));
  }
  FreeParts(parts);
  CasFreeTree(factorial);
  if (failed || CasErrorNodeHasCode(sum, kCasErrUndefined) != 0 || CasTreeHasOpcode(sum, kOpInfinity) != 0 ||
      CasHasZeroBasePower(sum) != 0) {
    CasFreeTree(sum);
    return nullptr;
  }
  return sum;
}

// The k of a factor (x - a)^(-k), k a positive integer; 0 for any other.
int PoleOrderAt(const CasNode* factor, const CasNode* variable, const CasNode* point) {
  if (factor->opcode != kOpPower || factor->count != 2) return 0;
  const CasNode* exponent = CasSecondOperand(factor);
  if (exponent->opcode != kOpInteger || CasNumberIsNegative(exponent) == 0) return 0;
  CasNode* gap = CasExpand(CasMakeDifference(CasCopyTree(factor->u.links.first),
                                             CasMakeDifference(CasCopyTree(variable), CasCopyTree(point))));
  const bool difference = CasIsZero(gap) != 0;
  CasFreeTree(gap);
  if (!difference) return 0;
  CasNode* negated = CasMakeProduct(CasNewMinusOne(), CasCopyTree(exponent));
  const int k = negated->opcode == kOpInteger && CasCompareIntegerWithByte(negated, 16) <= 0
                    ? CasIntegerToShort(negated)
                    : 0;
  CasFreeTree(negated);
  return k;
}

}  // namespace

CasNode* CasTaylorByDerivatives(CasNode* node) {
  if (node == nullptr || node->opcode != kOpTaylor || node->count < 4) CasRaiseError(kCasErrInternal);
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* variable = operands[1];
  const CasNode* point = operands[3];
  const int order = OrderOf(operands[2]);
  if (variable->opcode != kOpName || order < 0 || order >= kMaxOrder) return node;
  CasNode* sum = DerivativePolynomial(operands[0], variable, point, order, 0, false);
  if (sum == nullptr) return node;
  CasFreeTree(node);
  return sum;
}

namespace {

// The derivative method for f / (x - a)^k where f and its first k - 1
// derivatives are 0 at a (a difference quotient): the derivatives of f are
// taken, k orders further, and the polynomial moved down by k. Null when
// the expression is no such quotient or the method declines.
CasNode* QuotientByDerivatives(const CasNode* node, bool asTaken) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* expression = operands[0];
  const CasNode* variable = operands[1];
  const CasNode* point = operands[3];
  const int order = OrderOf(operands[2]);
  if (variable->opcode != kOpName || order < 0 || order >= kMaxOrder || point->opcode == kOpInfinity ||
      expression->opcode != kOpProduct)
    return nullptr;
  int shift = 0;
  CasNode* rest = CasNewOne();
  for (const CasNode* factor : cas::OperandsOf(expression)) {
    const int k = shift == 0 ? PoleOrderAt(factor, variable, point) : 0;
    if (k > 0)
      shift = k;
    else
      rest = CasMakeProduct(rest, CasCopyTree(factor));
  }
  CasNode* result = shift > 0 ? DerivativePolynomial(rest, variable, point, order, shift, asTaken) : nullptr;
  CasFreeTree(rest);
  return result;
}

}  // namespace

namespace {

// Sets whether the series recurrences shorten their coefficients for one
// attempt; the default comes back however the attempt ends.
class RecurrenceCoefficientsShortened {
 public:
  explicit RecurrenceCoefficientsShortened(bool on) { CasSetRecurrenceCoefficientsShortened(on); }
  ~RecurrenceCoefficientsShortened() { CasSetRecurrenceCoefficientsShortened(false); }
  RecurrenceCoefficientsShortened(const RecurrenceCoefficientsShortened&) = delete;
  RecurrenceCoefficientsShortened& operator=(const RecurrenceCoefficientsShortened&) = delete;
};

// The value at the point of the product of factors, their powers negated
// when invert is set; null when it cannot be had.
CasNode* ValueOfFactors(const std::vector<const CasNode*>& factors, bool invert, const CasNode* variable,
                        const CasNode* point) {
  CasNode* product = CasNewOne();
  for (const CasNode* factor : factors) {
    CasNode* copy = CasCopyTree(factor);
    if (invert) copy = CasMakePower(copy, CasNewMinusOne());
    product = CasMakeProduct(product, copy);
  }
  CasReplaceAndEval(&product, variable, point);
  return CasEvaluate(product);
}

bool IsExactZeroValue(const CasNode* value) {
  if (value == nullptr) return false;
  if (value->opcode == kOpInteger) return CasIsZero(value) != 0;
  CasNode* zero = CasNewZero();
  const bool zeroValue = !CasIsLeaf(value) && CasDifferenceIsExactlyZero(value, zero);
  CasFreeTree(zero);
  return zeroValue;
}

// Whether the expression is a quotient whose numerator and denominator are
// both exactly 0 at the point: the derivative method declines there, but a
// Taylor polynomial may well exist (a difference quotient), so a series
// that ran out of room has not shown that there is none.
bool IsZeroOverZeroAtPoint(const CasNode* node) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* expression = operands[0];
  const CasNode* variable = operands[1];
  const CasNode* point = operands[3];
  if (expression->opcode != kOpProduct && expression->opcode != kOpPower) return false;
  std::vector<const CasNode*> numerator;
  std::vector<const CasNode*> denominator;
  const std::vector<const CasNode*> factors =
      expression->opcode == kOpProduct ? cas::OperandsOf(expression) : std::vector<const CasNode*>{expression};
  for (const CasNode* factor : factors) {
    const bool inverse = factor->opcode == kOpPower && factor->count == 2 &&
                         CasIsRealNumber(factor->u.links.cells->operand) != 0 &&
                         CasNumberIsNegative(factor->u.links.cells->operand) != 0;
    (inverse ? denominator : numerator).push_back(factor);
  }
  if (numerator.empty() || denominator.empty()) return false;
  bool both = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* top = ValueOfFactors(numerator, false, variable, point);
    CasNode* bottom = ValueOfFactors(denominator, true, variable, point);
    both = IsExactZeroValue(top) && IsExactZeroValue(bottom);
    CasFreeTree(top);
    CasFreeTree(bottom);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk && both;
}

// A polynomial of more nodes than this may not fit the room that its
// evaluation and display take, so the other attempt is made as well.
constexpr int kRoomyResultNodes = 400;

// The share of the free pool that a first attempt of the series method may
// take: one that needs more tends to give a polynomial too large to show,
// where the derivative method's is smaller.
std::uint32_t SeriesShareBytes() {
  const std::uint32_t freeBytes = kCasPoolBytes - cas::PoolBytesInUse();
  return freeBytes / 5 * 3;
}

// Runs work (which sets *result, null when it declines) guarded. Running
// out of room (or of the share given), or a non-real value in Real mode,
// declines as a complex coefficient does; what the work took is then given
// back, so that the next attempt has the pool the command started with:
// the taylor work changes nothing that existed before it.
// outOfRoom (when given) tells whether it ran out.
template <typename Work>
CasNode* Attempt(Work&& work, bool* outOfRoom = nullptr) {
  cas::PoolMark mark;
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { result = work(); });
  if (outOfRoom != nullptr) *outOfRoom = code == kCasErrMemory;
  if (code == kCasErrMemory || code == kCasErrNonReal) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  if (code != kCasOk) CasRaiseError(code);
  return result;
}

// One attempt of the series method, with the recurrences' coefficients
// shortened or not, within a share of the pool or not: the polynomial, or
// null. At a point other than 0 each coefficient is built from copies of
// the earlier ones (sin, cos, roots and logarithms of the point), so the
// work can grow geometrically with the order.
CasNode* SeriesAttempt(const CasNode* node, bool shortened, bool withinShare, bool* outOfRoom) {
  const std::uint32_t shareBytes = withinShare ? SeriesShareBytes() : kCasPoolBytes;
  bool ranOut = false;
  CasNode* result = Attempt([&] {
    const RecurrenceCoefficientsShortened setting(shortened);
    cas::PoolBudget budget(shareBytes);
    return TaylorPolynomialBySeries(node);
  }, &ranOut);
  *outOfRoom = *outOfRoom || ranOut;
  return result;
}

// The derivative method as an attempt: the polynomial or null. At a
// quotient that is 0/0 at the point the derivatives of its numerator are
// taken instead. One that runs out of room with each derivative in normal
// form is tried again with the derivatives as taken.
CasNode* DerivativeAttempt(CasNode* node, bool* outOfRoom) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const int order = OrderOf(operands[2]);
  const bool usable = operands[1]->opcode == kOpName && order >= 0 && order < kMaxOrder;
  CasNode* result = nullptr;
  for (const bool asTaken : {false, true}) {
    result = Attempt([&]() -> CasNode* {
      if (!usable) return nullptr;
      CasNode* polynomial = DerivativePolynomial(operands[0], operands[1], operands[3], order, 0, asTaken);
      if (polynomial == nullptr && IsZeroOverZeroAtPoint(node)) polynomial = QuotientByDerivatives(node, asTaken);
      return polynomial;
    }, outOfRoom);
    if (result != nullptr || !*outOfRoom) break;
  }
  return result;
}

// Whether a polynomial is so large that it may not fit the room that its
// evaluation, display and storing as the answer take.
bool IsRoomy(const CasNode* polynomial) { return CasCountNodes(polynomial) > kRoomyResultNodes; }

// Keeps in *best the smaller of it and other (either may be null) and frees
// the other.
void KeepSmaller(CasNode** best, CasNode* other) {
  if (*best == nullptr || (other != nullptr && CasCountNodes(other) < CasCountNodes(*best))) std::swap(*best, other);
  CasFreeTree(other);
}

// Both methods, each attempt declining when it runs out of room: the
// series method within three fifths of the pool with raw coefficients
// (the smaller polynomial of that and the shortened ones when it is large),
// then with shortened ones, then the derivative method. When a method ran
// out of room, or the polynomial found is large, the series method with
// the whole pool, shortened, and then raw: within its share the series
// method may have had no room left to shorten its coefficients, and the
// derivative method's polynomial is often larger than the series method's,
// too large for the room an answer has. The smallest polynomial is kept.
// A large polynomial of the derivative method is given back meanwhile (the
// series method may need the whole pool) and made again when no series is
// smaller: the pool is then as it was, so it comes out the same. The node
// is given back when no method applies or none found room.
CasNode* TaylorByAttempts(CasNode* node) {
  bool seriesRanOut = false;
  CasNode* best = SeriesAttempt(node, false, true, &seriesRanOut);
  if (best == nullptr || IsRoomy(best)) KeepSmaller(&best, SeriesAttempt(node, true, true, &seriesRanOut));
  bool derivativeRanOut = false;
  // The series' coefficients write each constant of the point anew (e as
  // cosh(1) + sinh(1) beside e^1), where the derivatives' values keep
  // tan(e/4) whole: a large series answer is weighed against them.
  if (best != nullptr && IsRoomy(best)) KeepSmaller(&best, DerivativeAttempt(node, &derivativeRanOut));
  int setAsideNodes = 0;  // of the derivative method's large polynomial
  std::optional<cas::PoolMark> beforeDerivative;
  if (best == nullptr) {
    beforeDerivative.emplace();
    best = DerivativeAttempt(node, &derivativeRanOut);
    if (best != nullptr && IsRoomy(best)) {
      setAsideNodes = CasCountNodes(best);
      beforeDerivative->ReleaseNewBlocks();
      best = nullptr;
    }
  }
  // A series that only ran out of its share still gets the whole pool.
  if (best == nullptr && setAsideNodes == 0 && !derivativeRanOut && !seriesRanOut) return node;
  bool wholePoolRanOut = false;
  if (best == nullptr || IsRoomy(best)) {
    KeepSmaller(&best, SeriesAttempt(node, true, false, &wholePoolRanOut));
    if (best == nullptr || IsRoomy(best))
      KeepSmaller(&best, SeriesAttempt(node, false, false, &wholePoolRanOut));
  }
  if (setAsideNodes > 0 && (best == nullptr || CasCountNodes(best) >= setAsideNodes)) {
    beforeDerivative->ReleaseNewBlocks();
    best = DerivativeAttempt(node, &derivativeRanOut);
  }
  // Where every attempt ran out of room nothing was shown (a pole needs
  // room to be seen as well): the command stays as typed rather than ending.
  if (best == nullptr) return node;
  CasFreeTree(node);
  return best;
}

}  // namespace

CasNode* CasEvalTaylor(CasNode* node) {
  if (node == nullptr || node->opcode != kOpTaylor || node->count < 3) CasRaiseError(kCasErrInternal);
  if (CasCheckOperandsStrict(&node) != 0) return node;
  if (CasTreeAnyNode(node, CasIsRelation) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (node->count == 3) CasAppendOperand(node, CasNewZero());
  if (CasHasOperandOpcode(node, kOpList) != 0) return CasThreadOverLists(node, kOpList);
  if (CasIsMatrix(node->u.links.first) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasFreezeIfOperandInert(&node) != 0) return node;
  // Without a free frame no attempt could be abandoned: the methods then
  // run once each, with the whole pool, as any other work.
  CasNode* result = nullptr;
  if (CasErrorDepth() >= kCasErrorFrameSlots) {
    result = CasTaylorBySeries(node);
    if (result == node) result = CasTaylorByDerivatives(node);
  } else {
    result = TaylorByAttempts(node);
  }
  if (result == node) node->flags |= kCasFlagFinal;
  return result;
}
