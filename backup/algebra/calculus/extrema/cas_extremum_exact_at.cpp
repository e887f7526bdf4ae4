// Values of fMin and fMax at decimal points, read exactly, and the spread
// the points' offsets leave them.

#include "backup/algebra/calculus/extrema/cas_extremum_exact_at.h"

#include <cmath>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace cas::extrema {
namespace {

// A decimal point lies this far (relative) from the critical point it
// stands for at least: its fifteen digits, and the last bits of the
// halving that placed it.
constexpr double kPointRounding = 1e-14;
// Values closer than this many times their spreads are one value.
constexpr double kSpreadFactor = 4;
// Values this far apart (relative) are never one: a decimal point off its
// critical point by so much would have lost the values' own digits.
constexpr double kClearlyApart = 1e-8;

// The exact rational the work gives, or null; a break or a full pool goes
// on to the caller.
template <typename Work>
CasNode* RationalOrNull(Work&& work) {
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope exact;
    exact.DecimalMode(0).DecimalCommand(0);
    result = work();
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk) return nullptr;
  if (result != nullptr && CasIsRationalNumber(result) == 0) {
    CasFreeTree(result);
    result = nullptr;
  }
  return result;
}

// t (new tree) at the point, its decimals read exactly.
CasNode* AtPoint(CasNode* t, const CasNode* x, const CasNode* point) {
  CasNode* at = CasRealsToRationals(CasCopyTree(point));
  CasReplaceAndEval(&t, x, at);
  CasFreeTree(at);
  return CasEvaluate(t);
}

// The order-th derivative of g at the decimal point, exactly, as a double;
// NaN where it is not rational.
double DerivativeAt(const CasNode* g, const CasNode* x, const CasNode* point, int order) {
  CasNode* value = RationalOrNull([&] {
    CasNode* const operands[] = {CasRealsToRationals(CasCopyTree(g)), CasCopyTree(x),
                                 CasNewIntegerFromShort(static_cast<std::int16_t>(order))};
    CasNode* diff = CasNewNodeOver(kOpDiff, operands);
    diff->flags = 0;
    return AtPoint(CasDiffCore(diff), x, point);
  });
  return value == nullptr ? NAN : ApproxRealValue(value);
}

// How far the value read at a point may lie from the critical value it
// stands for: 0 at an exact point. Off the critical point by d, the value
// moves by at most about |g'| d + |g''| d^2, and d is the point's rounding
// or the Newton step to the slope's zero, whichever is larger.
double Spread(const CasNode* g, const CasNode* x, const CasNode* point) {
  if (point->opcode != kOpReal) return 0;
  const double slope = std::fabs(DerivativeAt(g, x, point, 1));
  const double bend = std::fabs(DerivativeAt(g, x, point, 2));
  if (!std::isfinite(slope) || !std::isfinite(bend)) return HUGE_VAL;
  double offset = kPointRounding * std::fabs(BcdToDouble(point->u.real));
  if (bend > 0) offset = std::fmax(offset, 2 * slope / bend);
  return slope * offset + bend * offset * offset;
}

}  // namespace

CasNode* ExactValueAtDecimal(const CasNode* g, const CasNode* x, const CasNode* point) {
  // Only a rational g: roots of long exact numbers would be factored.
  if (point->opcode != kOpReal || CasIsRationalIn(g, x) == 0) return nullptr;
  return RationalOrNull([&] { return AtPoint(CasRealsToRationals(CasCopyTree(g)), x, point); });
}

bool WithinDecimalSpread(const CasNode* g, const CasNode* x, const CasNode* a, const CasNode* va, const CasNode* b,
                         const CasNode* vb) {
  if (a->opcode != kOpReal && b->opcode != kOpReal) return false;
  if (CasIsRationalNumber(va) == 0 || CasIsRationalNumber(vb) == 0) return false;
  const double gap = std::fabs(ApproxRealValue(CasMakeDifference(CasCopyTree(va), CasCopyTree(vb))));
  if (!std::isfinite(gap)) return false;
  const double size = std::fabs(ApproxRealValue(CasCopyTree(va))) + std::fabs(ApproxRealValue(CasCopyTree(vb)));
  if (gap > kClearlyApart * size) return false;
  return gap <= kSpreadFactor * (Spread(g, x, a) + Spread(g, x, b));
}

}  // namespace cas::extrema
