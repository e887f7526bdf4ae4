// One limit at a point: both sides compared for a two-sided limit, the
// methods tried in order, continuity, the real-domain test, and the values
// that stand for 0 (sums that cancel, Decimal rounding leftovers).

#include <cmath>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_bounds_off_zero.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using cas::series::Operands;

namespace cas::limits {

CasNode* Failed() { return cas::series::NewFailed(); }

bool IsUndecided(const CasNode* result) { return result == nullptr || result->opcode == kOpFailed; }

bool IsErrorCode(const CasNode* node, int code) {
  return node != nullptr && node->opcode == kOpError && CasErrorNodeHasCode(node, static_cast<CasErrorCode>(code));
}

namespace {

bool SumCancels(const CasNode* value) {
  CasNode* size = CasNewZero();
  for (const CasNode* term : cas::OperandsOf(value)) size = CasMakeSum(size, CasMakeUnary(kOpAbs, CasCopyTree(term)));
  size = CasApproximate(size);
  bool cancels = false;
  if (CasIsRealNumber(size) != 0 && CasCompareWithZero(size) == kCasSignPositive) {
    // A sum written through i (the inverse trig rules go through
    // ln(i z + ...)) is real in value but approximates to a complex number
    // whose imaginary part is rounding: both parts count.
    CasNode* ratio = CasApproximate(CasMakeQuotient(CasCopyTree(value), CasCopyTree(size)));
    cancels = solve::ApproxIsZero(ratio) != 0;
    CasFreeTree(ratio);
  }
  CasFreeTree(size);
  return cancels && !CasBoundsKeepOffZero(value);
}

}  // namespace

namespace {

int IsZeroToUnsignedPower(const CasNode* node) {
  if (node->opcode != kOpPower || node->count != 2 || CasIsZero(node->u.links.first) == 0) return 0;
  const int sign = CasCompareWithZero(CasSecondOperand(node));
  return sign == kCasSignPositive || sign == kCasSignNegative ? 0 : 1;
}

}  // namespace

bool HoldsZeroToUnsignedPower(const CasNode* limit) {
  return limit != nullptr && CasTreeAnyNode(limit, IsZeroToUnsignedPower) != 0;
}

bool ValueCancels(const CasNode* value) {
  if (value == nullptr || value->count < 2) return false;
  if (value->opcode != kOpSum && value->opcode != kOpProduct) return false;
  if (CasTreeHasOpcodeTriple(value, kOpName, kOpConst, kOpConstn) != 0 || CasTreeHasOpcode(value, kOpInfinity) != 0)
    return false;
  if (value->opcode == kOpSum) return SumCancels(value);
  // A factor that cancels makes the product 0 (e^a times tan(a) - tan(a)).
  for (const CasNode* factor : cas::OperandsOf(value))
    if (factor->opcode == kOpSum && factor->count >= 2 && SumCancels(factor)) return true;
  return false;
}

bool ValueIsProvedZero(const CasNode* value) {
  if (cas::series::IsExactlyZero(value)) return true;
  if (CasIsLeaf(value) || CasErrorDepth() >= kCasErrorFrameSlots) return false;
  // The simplification brings powers of e over logarithms back to powers
  // (e^(3/2 (ln 3 - ln 2)) is (3/2)^(3/2)), which the proof alone misses.
  bool zero = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* simplified = CasSimplify(CasCopyTree(value));
    zero = cas::series::IsExactlyZero(simplified);
    CasFreeTree(simplified);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && zero;
}

// In Decimal mode f(a) reaches a limit as a 13-digit number, so a
// numerator f(x) - f(a) that is 0 at a in truth leaves a small decimal
// there; its terms, each taken to 13 digits at the point, show that they
// cancel. The bound lies far above the rounding of one decimal
// (5·10^-13), so that the leftover of a few operations still counts, and
// far below any difference a person would mean.
constexpr double kRelativeRounding = 1e-10;

// The value of a term at the point as a double; false when it is not a
// real number there.
static bool RealValueAt(const CasNode* term, const CasNode* variable, const CasNode* point, double* value) {
  CasNode* v = CasApproximate(AtPoint(CasCopyTree(term), variable, point));
  bool real = true;
  if (v->opcode == kOpReal)
    *value = BcdToDouble(v->u.real);
  else if (CasIsZero(v) != 0)
    *value = 0;
  else
    real = false;
  CasFreeTree(v);
  return real && std::isfinite(*value);
}

bool IsDecimalValue(const CasNode* value) {
  if (value == nullptr) return false;
  if (value->opcode == kOpComplex && value->count == 2)
    return value->u.links.first->opcode == kOpReal || CasSecondOperand(value)->opcode == kOpReal;
  return value->opcode == kOpReal;
}

bool NumeratorCancelsAt(const CasNode* tree, const CasNode* variable, const CasNode* point) {
  if (point->opcode == kOpInfinity) return false;
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasCopyTree(tree), &numerator, &denominator);
  CasFreeTree(denominator);
  bool cancels = false;
  if (numerator->opcode == kOpSum && numerator->count >= 2) {
    double total = 0;
    double size = 0;
    bool real = true;
    for (const CasNode* term : cas::OperandsOf(numerator)) {
      double value = 0;
      if (!RealValueAt(term, variable, point, &value)) {
        real = false;
        break;
      }
      total += value;
      size += std::fabs(value);
    }
    cancels = real && size > 0 && std::fabs(total) <= kRelativeRounding * size;
  }
  CasFreeTree(numerator);
  return cancels;
}

void FreeInputs(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction) {
  CasFreeTree(expression);
  CasFreeTree(variable);
  CasFreeTree(point);
  CasFreeTree(direction);
}

int DirectionSign(const CasNode* direction) {
  if (direction == nullptr || CasIsRealNumber(direction) == 0) return 0;
  return CasNumberSign(direction);
}

CasNode* AtPoint(CasNode* tree, const CasNode* variable, const CasNode* point) {
  return CasSubstituteFreeAndEval(tree, variable, point);
}

CasNode* SubLimit(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction,
                  int depth, int mode) {
  return CasLimitCore(CasCopyTree(tree), CasCopyTree(variable), CasCopyTree(point), CasCopyTree(direction), depth,
                      mode);
}

}  // namespace cas::limits

using namespace cas::limits;

namespace {

int IsSinOrCos(const CasNode* node) { return node->opcode == kOpSin || node->opcode == kOpCos ? 1 : 0; }

// One side of a two-sided limit. A part refused on the side (not real
// there in Real mode; an infinity along a non-real direction, which has no
// parts) can leave the rules undecided, or make the side Non-Real Result;
// the side is then read again with the part through non-real steps or
// split, as a side of its own is not, and tan^-1(sqrt(x))/sqrt(x) tends to
// 1 from below as from above. Non-Real Result stays where that reading
// decides nothing.
CasNode* Side(const CasNode* e, const CasNode* x, const CasNode* a, CasNode* direction, int depth) {
  const unsigned long seen = NonRealSidesIgnored::seen_;
  CasNode* side = CasLimitAt(CasCopyTree(e), CasCopyTree(x), CasCopyTree(a), CasCopyTree(direction), depth);
  if ((IsUndecided(side) || IsErrorCode(side, kCasErrNonReal)) && NonRealSidesIgnored::seen_ != seen &&
      NonRealSidesIgnored::depth_ == 0) {
    NonRealSidesIgnored ignored;
    CasNode* again = CasLimitAt(CasCopyTree(e), CasCopyTree(x), CasCopyTree(a), CasCopyTree(direction), depth);
    if (IsUndecided(again) && !IsUndecided(side)) {
      CasFreeTree(again);
    } else {
      CasFreeTree(side);
      side = again;
    }
  }
  CasFreeTree(direction);
  return side;
}

// A real function that grows without bound on one side keeps one sign there
// (it cannot pass 0 while large), so in Real mode the unsigned infinity for
// a side says only that the rules did not find that sign (a quotient's
// derivative whose sign near the point was too deep to read): undecided,
// where the command would have shown it as Undefined.
bool SignNotFound(const CasNode* result, bool realSide) {
  return realSide && result != nullptr && CasIsUnsignedInfinity(result) != 0;
}

CasNode* BothSides(CasNode* e, CasNode* x, CasNode* a, int depth) {
  SeriesSidesScope sides;
  CasNode* above = Side(e, x, a, CasNewOne(), depth);
  if (IsUndecided(above)) {
    CasFreeTree(above);
    FreeInputs(e, x, a, nullptr);
    return Failed();
  }
  CasNode* below = Side(e, x, a, CasNewMinusOne(), depth);
  FreeInputs(e, x, a, nullptr);
  if (IsUndecided(below)) {
    CasFreeTree(above);
    CasFreeTree(below);
    return Failed();
  }
  if (CasTreesEqual(above, below) != 0) {
    CasFreeTree(above);
    return below;
  }
  // Real on one side only (1/sqrt(x) at 0 in Real mode): no limit.
  if (IsErrorCode(above, kCasErrNonReal) || IsErrorCode(below, kCasErrNonReal)) {
    CasFreeTree(above);
    CasFreeTree(below);
    return CasNewErrorNode(kCasErrUndefined);
  }
  CasNode* gap = CasFlushRealZeros(CasApproximate(CasMakeDifference(CasCopyTree(below), CasCopyTree(above))));
  CasFreeTree(above);
  if (CasIsZero(gap) != 0) {
    CasFreeTree(gap);
    return below;
  }
  CasFreeTree(below);
  if (CasIsNumber(gap) != 0 || gap->opcode == kOpInfinity) {
    CasFreeTree(gap);
    return CasNewErrorNode(kCasErrUndefined);
  }
  if (IsErrorCode(gap, kCasErrUndefined)) return gap;
  CasFreeTree(gap);
  return Failed();
}

}  // namespace

CasNode* CasLimitAtChecked(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth) {
  if (CasGetComplexMode() == 1 && CasLimitLeavesRealDomain(expression, variable, point, direction) != 0) {
    FreeInputs(expression, variable, point, direction);
    return CasNewErrorNode(kCasErrNonReal);
  }
  return CasLimitAt(expression, variable, point, direction, depth);
}

CasNode* CasLimitAt(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth) {
  if (DirectionSign(direction) == 0 && point->opcode != kOpInfinity) {
    CasFreeTree(direction);
    return BothSides(expression, variable, point, depth);
  }
  CasNode* result = CasLimitCore(CasCopyTree(expression), CasCopyTree(variable), CasCopyTree(point),
                                 CasCopyTree(direction), depth, 0);
  if (result != nullptr && CasTreeAnyNode(result, IsSinOrCos) != 0 && CasTreeHasOpcode(result, kOpInfinity) != 0)
    result = CasEvaluate(result);
  const bool realSide = CasGetComplexMode() == 1 && DirectionSign(direction) != 0;
  if (IsErrorCode(result, kCasErrSeriesSignal) || IsErrorCode(result, kCasErrDomain) ||
      SignNotFound(result, realSide)) {
    CasFreeTree(result);
    result = Failed();
  }
  if (!IsUndecided(result)) {
    FreeInputs(expression, variable, point, direction);
    return result;
  }
  CasFreeTree(result);
  result = CasLimitCore(expression, variable, point, direction, depth, 1);
  if (IsErrorCode(result, kCasErrSeriesSignal) || SignNotFound(result, realSide)) {
    CasFreeTree(result);
    return Failed();
  }
  return result;
}

namespace {

CasNode* CoreMethods(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                     int mode);

}  // namespace

// An expression written through i (sin x as (e^(i x) - e^(-i x))/(2 i),
// from the rewriting inside a logarithm) is real where its parts are not:
// their Non-Real Result in Real mode says nothing of it, and
// (x + 5) ln(1 + sin(x)^(-1/4)) sin(x)^(1/4) at 0 from above came out so.
CasNode* CasLimitCore(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                      int mode) {
  const bool throughI = CasGetComplexMode() == 1 && LooksNonReal(expression);
  CasNode* result = CoreMethods(expression, variable, point, direction, depth, mode);
  if (throughI && IsErrorCode(result, kCasErrNonReal)) {
    CasFreeTree(result);
    return Failed();
  }
  return result;
}

namespace {

CasNode* CoreMethods(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                     int mode) {
  if (CasTreeContains(variable, expression) == 0) {
    FreeInputs(nullptr, variable, point, direction);
    return expression;
  }
  if (CasTreeHasOpcodePair(expression, kOpAbs, kOpSignum) != 0) {
    expression = CasResolveAbsSignum(expression, variable, point, direction);
    if (DirectionSign(direction) == 0 && point->opcode != kOpInfinity && CasTreeHasOpcode(expression, kOpAbs) != 0) {
      CasNode* above = SubLimit(expression, variable, point, CasNewOne(), depth + 1, mode);
      CasNode* below = SubLimit(expression, variable, point, CasNewMinusOne(), depth + 2, mode);
      const bool same = !IsUndecided(above) && !IsUndecided(below) && CasTreesEqual(above, below) != 0;
      CasFreeTree(below);
      if (same) {
        FreeInputs(expression, variable, point, direction);
        return above;
      }
      CasFreeTree(above);
    }
  }
  if (CasTreeHasOpcodeTriple(expression, kOpInt, kOpIntg, kOpFrac) != 0)
    expression = CasResolveIntFrac(expression, variable, point, direction);
  if ((CasIsContinuousIn(expression, variable, point) != 0 && point->opcode != kOpInfinity) ||
      CasTreeContains(variable, point) != 0) {
    CasNode* value = AtPoint(expression, variable, point);
    FreeInputs(nullptr, variable, point, direction);
    return value;
  }
  CasNode* series = CasLimitBySeries(CasCopyTree(expression), CasCopyTree(variable), CasCopyTree(point),
                                     CasCopyTree(direction));
  if (!IsUndecided(series)) {
    FreeInputs(expression, variable, point, direction);
    return series;
  }
  CasFreeTree(series);
  if (depth >= 7) {
    FreeInputs(expression, variable, point, direction);
    return Failed();
  }
  const bool atZeroFromAbove = CasIsZero(point) != 0 && CasIsPositiveConstant(direction) != 0;
  if (atZeroFromAbove || CasIsPlusInfinity(point) != 0) {
    CasNode* square = CasMakePower(CasCopyTree(variable), CasNewTwo());
    CasNode* squared = CasSubstituteFreeAndEval(CasCopyTree(expression), variable, square);
    CasFreeTree(square);
    series = CasLimitBySeries(squared, CasCopyTree(variable), CasCopyTree(point), CasCopyTree(direction));
    if (!IsUndecided(series)) {
      FreeInputs(expression, variable, point, direction);
      return series;
    }
    CasFreeTree(series);
  }
  return CasLimitByStructure(expression, variable, point, direction, depth, mode);
}

}  // namespace

int CasIsContinuousIn(const CasNode* tree, const CasNode* variable, const CasNode* point) {
  if (tree == nullptr || CasIsLeaf(tree) || CasTreeContains(variable, tree) == 0) return 1;
  if (CasTreesEqual(tree, variable) != 0) return 1;
  switch (tree->opcode) {
    case kOpSum:
    case kOpProduct:
    case kOpSin:
    case kOpCos:
    case kOpSinh:
    case kOpCosh:
      break;
    case kOpPower: {
      const CasNode* base = tree->u.links.first;
      const CasNode* exponent = CasSecondOperand(tree);
      const bool naturalExponent = exponent->opcode == kOpInteger && CasNumberIsNegative(exponent) == 0;
      if (CasIsPositiveConstant(base) == 0 && !naturalExponent) return 0;
      break;
    }
    default:
      return 0;
  }
  for (const CasNode* operand : Operands(tree))
    if (CasIsContinuousIn(operand, variable, point) == 0) return 0;
  return 1;
}

namespace {

// The admissible range of a function's argument: lower end always finite;
// upper null for +infinity.
bool RangeOf(const CasNode* node, CasNode** lower, CasNode** upper, const CasNode** argument) {
  *upper = nullptr;
  switch (node->opcode) {
    case kOpPower: {
      const CasNode* exponent = CasSecondOperand(node);
      if (exponent->opcode != kOpFraction) return false;
      const CasNode* denominator = CasSecondOperand(exponent);
      if (denominator->opcode != kOpInteger || BigTestBit(denominator->u.integer, 0) != 0) return false;
      *lower = CasNewZero();
      *argument = node->u.links.first;
      return true;
    }
    case kOpLn:
    case kOpLog:
      *lower = CasNewZero();
      break;
    case kOpAsin:
    case kOpAcos:
    case kOpAtanh:
      *lower = CasNewMinusOne();
      *upper = CasNewOne();
      break;
    case kOpAcosh:
      *lower = CasNewOne();
      break;
    default:
      return false;
  }
  if (node->count != 1) {
    CasFreeTree(*lower);
    CasFreeTree(*upper);
    return false;
  }
  *argument = node->u.links.first;
  return true;
}

// Derivatives tried for the side an argument leaves an end of its range
// from, where the lower ones are 0 there (x^3 at 0).
constexpr int kMostOrderAtEnd = 6;

// At an end of the range: does the argument move outward from the point?
// Near it the argument less the end has the sign of its first derivative
// that is not 0 there, of order k, times the side's sign to the k.
bool MovesOutward(const CasNode* argument, const CasNode* variable, const CasNode* point, const CasNode* direction,
                  int s) {
  const int sideSign = DirectionSign(direction);
  if (sideSign == 0) return false;
  CasNode* derivative = CasCopyTree(argument);
  int slopeSign = 0;
  int sideToOrder = 1;
  for (int order = 1; order <= kMostOrderAtEnd && slopeSign == 0; ++order) {
    sideToOrder *= sideSign;
    derivative = CasDerivative(derivative, variable);
    if (CasTreeHasOpcode(derivative, kOpDiff) != 0) break;
    CasNode* slope = AtPoint(CasCopyTree(derivative), variable, point);
    const int sign = CasCompareWithZero(slope);
    const bool zero = sign == kCasSignZero && CasIsZero(slope) != 0;
    CasFreeTree(slope);
    if (sign == kCasSignPositive) slopeSign = sideToOrder;
    else if (sign == kCasSignNegative) slopeSign = -sideToOrder;
    else if (!zero) break;
  }
  CasFreeTree(derivative);
  return slopeSign * s > 0;
}

bool Leaves(const CasNode* node, const CasNode* variable, const CasNode* point, const CasNode* direction) {
  CasNode* lower = nullptr;
  CasNode* upper = nullptr;
  const CasNode* argument = nullptr;
  if (!RangeOf(node, &lower, &upper, &argument)) return false;
  bool outside = false;
  if (CasTreeContains(variable, argument) != 0) {
    CasNode* value = AtPoint(CasCopyTree(argument), variable, point);
    if (CasIsMinusInfinity(value) != 0) {
      outside = true;
    } else if (CasIsPlusInfinity(value) != 0) {
      outside = upper != nullptr;
    } else if (CasIsRealNumber(value) != 0 || CasIsPositiveConstant(value) != 0 || CasIsNegativeConstant(value) != 0) {
      const int belowLower = CasCompareValues(value, lower);
      const int aboveUpper = upper != nullptr ? CasCompareValues(value, upper) : kCasSignNegative;
      if (belowLower == kCasSignNegative || aboveUpper == kCasSignPositive) outside = true;
      else if (belowLower == kCasSignZero) outside = MovesOutward(argument, variable, point, direction, -1);
      else if (aboveUpper == kCasSignZero) outside = MovesOutward(argument, variable, point, direction, 1);
    }
    CasFreeTree(value);
  }
  CasFreeTree(lower);
  CasFreeTree(upper);
  return outside;
}

}  // namespace

int CasLimitLeavesRealDomain(const CasNode* tree, const CasNode* variable, const CasNode* point,
                             const CasNode* direction) {
  if (tree == nullptr || CasIsLeaf(tree)) return 0;
  for (const CasNode* operand : Operands(tree))
    if (CasLimitLeavesRealDomain(operand, variable, point, direction) != 0) return 1;
  return Leaves(tree, variable, point, direction) ? 1 : 0;
}
