// The leading-term method: the limit read off the lowest term of a series
// expansion to order 1, or further while no term is left.

#include <array>
#include <optional>

#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/calculus/shared/cas_within_pool.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::limits;
using cas::series::Operands;

namespace {

// A non-integer power whose base, at the point, is 0, negative, an error or
// an infinity that is unsigned or negative (any infinity at -infinity).
bool HasBranchingPower(const CasNode* tree, const CasNode* variable, const CasNode* point) {
  if (tree == nullptr || CasIsLeaf(tree)) return false;
  for (const CasNode* operand : Operands(tree))
    if (HasBranchingPower(operand, variable, point)) return true;
  if (tree->opcode != kOpPower || tree->count != 2) return false;
  const CasNode* exponent = CasSecondOperand(tree);
  if (exponent->opcode == kOpInteger || CasTreeContains(variable, tree->u.links.first) == 0) return false;
  CasNode* value = AtPoint(CasCopyTree(tree->u.links.first), variable, point);
  const bool branching = CasIsZero(value) != 0 || CasIsNegativeConstant(value) != 0 || value->opcode == kOpError ||
                         CasIsUnsignedInfinity(value) != 0 || CasIsMinusInfinity(value) != 0 ||
                         (value->opcode == kOpInfinity && CasIsMinusInfinity(point) != 0);
  CasFreeTree(value);
  return branching;
}

// The parts are factored as evaluated: the log pass before leaves a sum
// out of its order (ln(1/2) + x), which factor misread as x (1 + ln(1/2)).
// The prime powers factor holds fixed are released for the series.
CasNode* FactorNumDen(CasNode* tree) {
  if (!cas::HandlerRegistered(kOpFactor)) return tree;
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(tree, &numerator, &denominator);
  numerator = CasMakeUnary(kOpFactor, CasEvaluate(numerator));
  denominator = CasMakeUnary(kOpFactor, CasEvaluate(denominator));
  return CasUnwrapInertFormsAndEval(CasReleaseHolds(CasMakeQuotient(numerator, denominator)));
}

CasNode* Prepare(CasNode* e, const CasNode* point) {
  if (CasTreeHasOpcode(e, kOpSin) != 0 && CasCountNodes(e) < 100) e = FactorNumDen(e);
  if (CasTreeHasOpcode(e, kOpLog) != 0 && CasTreeHasOpcode(e, kOpTan) != 0 && CasCountNodes(e) < 100)
    e = CasLogPass(e);
  if (point->opcode == kOpInfinity) e = CasTrigToExp(e);
  return e;
}

// +infinity times c (taken over). A c written through i whose real and
// imaginary parts show it real is given as those parts: once beside the
// infinity, a sum such as (1 + i) (ln 2 + ln 3) / sqrt(2) times (-1)^(-1/4)
// no longer comes apart, and the limit's sign was lost.
CasNode* Infinite(CasNode* c) {
  if (LooksNonReal(c)) {
    CasNode* parts = CasComplexToSum(CasCopyTree(c));
    if (LooksNonReal(parts)) {
      CasFreeTree(parts);
    } else {
      CasFreeTree(c);
      c = parts;
    }
  }
  return CasMakeProduct(CasNewPlusInfinity(), c);
}

// The expression, its variable and point, read only when the pole
// coefficient is a decimal.
struct SeriesSource {
  const CasNode* expression;
  const CasNode* variable;
  const CasNode* point;
};

CasNode* FromLowestTerm(CasNode* list, int directionSign, const SeriesSource& source) {
  CasNode* e0 = nullptr;
  CasNode* c0 = nullptr;
  CasOperandCell* cell = CasSeriesFirstTerm(list, &e0, &c0);
  while (cell != nullptr) cell = CasSeriesNextTerm(cell, &e0, &c0);
  if (CasIsZero(e0) != 0) return CasCopyTree(c0);
  if (CasIsRealNumber(e0) == 0) return Failed();
  if (CasNumberIsNegative(e0) == 0) return CasNewZero();
  // A pole coefficient whose terms cancel is a zero the series did not see
  // (tan(1) beside sin(1)/cos(1)): the true leading term lies further on,
  // so this method decides nothing. So is a decimal coefficient left by
  // rounding where the numerator is 0 in value (Decimal mode).
  if (ValueCancels(c0) ||
      (IsDecimalValue(c0) && NumeratorCancelsAt(source.expression, source.variable, source.point)))
    return Failed();
  if (e0->opcode == kOpInteger && BigTestBit(e0->u.integer, 0) == 0) return Infinite(CasCopyTree(c0));
  if (directionSign < 0) {
    // From below x^e0 is (-1)^e0 |x|^e0 for the principal power, so the
    // sign factor multiplies (for an odd integer e0 dividing is the same).
    return Infinite(CasMakeProduct(CasCopyTree(c0), cas::series::PrincipalPowerOfMinusOne(e0)));
  }
  if (directionSign > 0) return Infinite(CasMakeUnary(kOpSignum, CasCopyTree(c0)));
  return CasNewUnsignedInfinity();
}

// The limit read off the lowest term with non-real steps allowed, as the
// series was made: from below, the pole's coefficient and (-1)^e0 may each
// be non-real where their product is real (i and -i for 1/sqrt(1 - x) at
// 1), and in Real mode the power alone was refused as Non-Real Result.
CasNode* LowestTermWithComplexSteps(CasNode* list, int directionSign, const SeriesSource& source) {
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  return FromLowestTerm(list, directionSign, source);
}

// The series of e at a to order 1, taken from the side sign (0: none);
// x and a taken over.
CasNode* LowestTermSeries(CasNode* e, CasNode* x, CasNode* a, int sign) {
  CasNode* side = sign == 0 ? nullptr : cas::series::Int(sign);
  CasNode* node = CasNewSeriesNode(x, a, e, side);
  CasFreeTree(side);
  FreeInputs(nullptr, x, a, nullptr);
  std::uint8_t flag = 0;
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  // Complex mode reads every power of -1 as the principal one already.
  std::optional<cas::series::PrincipalPowersFromBelow> principal;
  if (CasGetComplexMode() == 1) principal.emplace();
  // Terms that all cancel to order 1 say nothing of the limit: the
  // expansion goes further until a term is left.
  return cas::series::ExpandNonEmpty(node, 1, &flag);
}

// The series runs with non-real steps allowed, so a real coefficient may
// still be written through i: powers of e^(i/3), or the powers of 1 + i a
// that the inverse trig rules leave. Written with cos and sin, or split
// into its real and imaginary parts, it is real. In Real mode one that
// stays non-real decides nothing here; in Complex mode it is kept as it is.
CasNode* RealForm(CasNode* result) {
  if (!LooksNonReal(result)) return result;
  const bool realMode = CasGetComplexMode() == 1;
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  if (realMode) {
    result = CasEvaluate(CasExpToTrig(result));
    if (!LooksNonReal(result)) return result;
  }
  // An infinity along a non-real direction has no parts: split, it comes
  // out Undefined.
  CasNode* parts = CasComplexToSum(CasCopyTree(result));
  const bool undefined = CasTreeHasOpcode(parts, kOpError) != 0 || CasTreeHasOpcode(parts, kOpUndefined) != 0;
  if (!LooksNonReal(parts) && (!undefined || NonRealSidesIgnored::depth_ != 0)) {
    CasFreeTree(result);
    return parts;
  }
  if (!LooksNonReal(parts)) ++NonRealSidesIgnored::seen_;
  CasFreeTree(parts);
  if (!realMode) return result;
  CasFreeTree(result);
  return Failed();
}

// Near the point the expression is c0 (x - a)^e0 (1 + ...), its lowest
// term, with principal powers of x - a: from above that is real only
// where c0 is, from below only where c0 (-1)^e0 is. One that approximates
// to a number with a real share of its size off the real axis shows that
// the expression is not real on that side (1/(x^3)^(1/4) at 0 from
// below); a coefficient written through i whose value is real passes, and
// so does a decimal left by rounding where the numerator is 0 in value.
bool LowestTermIsNonReal(const CasNode* list, int sign, const SeriesSource& source) {
  CasNode* e0 = nullptr;
  CasNode* c0 = nullptr;
  CasOperandCell* cell = CasSeriesFirstTerm(list, &e0, &c0);
  while (cell != nullptr) cell = CasSeriesNextTerm(cell, &e0, &c0);
  // Where the expression tends to 0 the side gives 0 as it did: the
  // two-sided limit of sqrt(x) at 0 is 0, and the real-domain test
  // answers for sqrt(x) from below alone.
  if (CasIsRealNumber(e0) == 0 || (CasNumberIsNegative(e0) == 0 && CasIsZero(e0) == 0)) return false;
  const bool integerExponent = e0->opcode == kOpInteger;
  if ((integerExponent && !LooksNonReal(c0)) || (sign == 0 && !integerExponent) || ValueCancels(c0) ||
      (IsDecimalValue(c0) && NumeratorCancelsAt(source.expression, source.variable, source.point)))
    return false;
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  CasNode* factor = CasCopyTree(c0);
  if (sign < 0 && !integerExponent) factor = CasMakeProduct(factor, cas::series::PrincipalPowerOfMinusOne(e0));
  CasNode* value = CasApproximate(factor);
  bool nonReal = false;
  if (value->opcode == kOpComplex && value->count == 2) {
    CasNode* share = CasApproximate(
        CasMakeQuotient(CasCopyTree(CasSecondOperand(value)), CasMakeUnary(kOpAbs, CasCopyTree(value))));
    nonReal = share->opcode == kOpReal && solve::ApproxIsZero(share) == 0;
    CasFreeTree(share);
  }
  CasFreeTree(value);
  return nonReal;
}

// The limit read off the series (taken over) from the side sign. In Real
// mode, where non-real values are refused, an expression that is not real
// on the side is Non-Real Result, as evaluating it there would be.
CasNode* FromSeries(CasNode* node, int sign, const SeriesSource& source) {
  if (cas::series::IsFailed(node)) return node;
  CasNode* list = cas::series::TermsOf(node);
  // An expression written through i (integration's e^(i t) forms) is no
  // real function whose side could be told.
  const bool realOnly = CasGetComplexMode() == 1 && CasComplexAllowed() == 0 && !LooksNonReal(source.expression);
  if (list->count != 0 && realOnly && NonRealSidesIgnored::depth_ == 0 && LowestTermIsNonReal(list, sign, source)) {
    ++NonRealSidesIgnored::seen_;
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrNonReal);
  }
  // No term left is the limit 0 only for an exact series (a polynomial that
  // is 0); otherwise the zero is not proved and another method decides.
  CasNode* result = list->count != 0 ? RealForm(LowestTermWithComplexSteps(list, sign, source))
                    : CasIsPlusInfinity(cas::series::BoundOf(node)) != 0 ? CasNewZero()
                                                                          : Failed();
  CasFreeTree(node);
  return result;
}

int SeriesSign(const CasNode* a, const CasNode* d) {
  const int sign = DirectionSign(d);
  return a->opcode == kOpInfinity ? -sign : sign;
}

CasNode* KeptOrLowestTermSeries(CasNode* e, CasNode* x, CasNode* a, int sign);

CasNode* OneSided(CasNode* e, CasNode* x, CasNode* a, CasNode* d) {
  CasNode* original[3] = {CasCopyTree(e), CasCopyTree(x), CasCopyTree(a)};
  e = Prepare(e, a);
  const int sign = SeriesSign(a, d);
  CasFreeTree(d);
  CasNode* result = FromSeries(KeptOrLowestTermSeries(e, x, a, sign), sign, {original[0], original[1], original[2]});
  for (CasNode* kept : original) CasFreeTree(kept);
  return result;
}

// Numbers, names, sums, products and integer powers.
bool IsSeriesRationalExpression(const CasNode* tree) {
  switch (tree->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpName:
      return true;
    case kOpSum:
    case kOpProduct:
      break;
    case kOpPower:
      if (tree->count != 2 || CasSecondOperand(tree)->opcode != kOpInteger) return false;
      break;
    default:
      return false;
  }
  cas::RecursionGuard guard;
  for (const CasNode* operand : Operands(tree))
    if (!IsSeriesRationalExpression(operand)) return false;
  return true;
}

std::array<int, 9> SeriesSettings() {
  return {CasGetAngleMode(),   CasGetComplexMode(),  CasGetDecimalMode(),
          CasIsAssistMode(),   CasIsApproxArith(),   CasDecimalCommand(),
          CasComplexAllowed(), CasGetProductSortMode(), CasGetIndeterminateOneFlag()};
}

// Inside a SeriesSidesScope the series of a rational expression at a finite
// point from one side is kept, and serves the other side.
CasNode* KeptOrLowestTermSeries(CasNode* e, CasNode* x, CasNode* a, int sign) {
  SeriesSidesScope* scope = SeriesSidesScope::current_;
  if (scope == nullptr || sign == 0 || a->opcode == kOpInfinity || !IsSeriesRationalExpression(e))
    return LowestTermSeries(e, x, a, sign);
  const std::array<int, 9> settings = SeriesSettings();
  if (scope->series_ != nullptr && scope->settings_ == settings && CasTreesIdentical(scope->expression_, e) != 0 &&
      CasTreesIdentical(scope->variable_, x) != 0 && CasTreesIdentical(scope->point_, a) != 0) {
    FreeInputs(e, x, a, nullptr);
    return CasCopyTree(scope->series_);
  }
  scope->Forget();
  // A run that starts with the 1^inf flag set cannot show whether it sets
  // it, and one that sets it would not set it again when reused.
  if (CasGetIndeterminateOneFlag() != 0) return LowestTermSeries(e, x, a, sign);
  scope->expression_ = CasCopyTree(e);
  scope->variable_ = CasCopyTree(x);
  scope->point_ = CasCopyTree(a);
  CasNode* series = LowestTermSeries(e, x, a, sign);
  if (CasGetIndeterminateOneFlag() != 0) {
    scope->Forget();
    return series;
  }
  scope->series_ = CasCopyTree(series);
  scope->settings_ = settings;
  return series;
}

}  // namespace

namespace cas::limits {

SeriesSidesScope::SeriesSidesScope() : outer_(current_) { current_ = this; }

SeriesSidesScope::~SeriesSidesScope() {
  current_ = outer_;
  Forget();
}

void SeriesSidesScope::Forget() {
  ++generation_;
  for (CasNode** kept : {&expression_, &variable_, &point_, &series_}) {
    CasFreeTree(*kept);
    *kept = nullptr;
  }
}

}  // namespace cas::limits

namespace {

CasNode* BySeries(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction) {
  if (DirectionSign(direction) != 0) return OneSided(expression, variable, point, direction);
  if (HasBranchingPower(expression, variable, point)) {
    FreeInputs(expression, variable, point, direction);
    return Failed();
  }
  CasFreeTree(direction);
  SeriesSidesScope sides;
  CasNode* above = OneSided(CasCopyTree(expression), CasCopyTree(variable), CasCopyTree(point), CasNewOne());
  CasNode* below = OneSided(expression, variable, point, CasNewMinusOne());
  if (IsUndecided(above) || IsUndecided(below)) {
    CasFreeTree(above);
    CasFreeTree(below);
    return Failed();
  }
  CasNode* gap = CasExpand(CasMakeDifference(CasCopyTree(below), above));
  const bool equal = CasIsZero(gap) != 0;
  CasFreeTree(gap);
  if (!equal) {
    CasFreeTree(below);
    return Failed();
  }
  return below;
}

// The kept series of the enclosing two-sided scope, as one snapshot.
struct KeptSeries {
  const CasNode* expression;
  const CasNode* series;
  unsigned long generation;
  bool operator==(const KeptSeries&) const = default;
};

KeptSeries KeptOf(const SeriesSidesScope* scope) {
  return scope == nullptr ? KeptSeries{nullptr, nullptr, 0}
                          : KeptSeries{scope->expression_, scope->series_, scope->generation_};
}

}  // namespace

CasNode* cas::limits::WithinPool(const std::function<CasNode*()>& attempt, bool overflowOk) {
  // Nested attempts run unguarded, leaving half the frames to the proofs
  // inside them, which decide less without one.
  SeriesSidesScope* scope = SeriesSidesScope::current_;
  const KeptSeries before = KeptOf(scope);
  CasNode* result = nullptr;
  if (CasRunWithinPool([&] { result = attempt(); }, overflowOk)) return result;
  // What the scope keeps now was made by the attempt (given back with the
  // rest of its room) or was freed when the attempt replaced it: either
  // way it is gone. Only the pointers are compared, never read through.
  if (scope != nullptr && !(KeptOf(scope) == before))
    scope->expression_ = scope->variable_ = scope->point_ = scope->series_ = nullptr;
  return nullptr;
}

// A series whose coefficients outgrow the pool (exact constants such as
// tan(ln 10) copied into every term) has shown nothing about the limit:
// the attempt declines, what it took is given back, and the other methods
// (the quotient's derivatives) still get the pool. So has one whose exact
// coefficient leaves the number range (2^2160 from ln((2x + 4)^(-2160)),
// which the logarithms of a sum merged into).
CasNode* CasLimitBySeries(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction) {
  CasNode* result = WithinPool([&] { return BySeries(expression, variable, point, direction); }, true);
  return result != nullptr ? result : Failed();
}

bool cas::limits::LooksNonReal(const CasNode* tree) {
  return CasTreeHasOpcode(tree, kOpImagUnit) != 0 || CasTreeHasOpcode(tree, kOpComplex) != 0;
}
