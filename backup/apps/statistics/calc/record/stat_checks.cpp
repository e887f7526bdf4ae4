/*
 * Sorts decimal values into usable ones and error codes, for the arguments and results of the
 * statistics formulas. The argument checks look at the value and leave it as it is, while the
 * result checks may rewrite it in place. The composite checks chain the simple ones and stop at
 * the first non-zero code, so their order decides which code a caller sees.
 */
#include "backup/apps/statistics/calc/record/stat_checks.h"

namespace statcalc {

uint16_t StatCheckResult(Real& value) {
  switch (value.Kind()) {
    case BcdKind::Error: return value.ErrorCode();
    case BcdKind::PlusInfinity:
    case BcdKind::MinusInfinity: value = Real::Error(15); return 15;
    case BcdKind::Finite: return 0;
    default: value = Real::Error(53); return 53;
  }
}

uint16_t CheckValue(Real& value) {
  const uint16_t code = CheckError(value);
  if (code != 0) return code;
  return StatCheckResult(value);
}

uint16_t RequireFinite(const Real& value) {
  if (value.IsError()) return value.ErrorCode();
  return value.IsFinite() ? 0 : 8;
}

uint16_t RequireFiniteAll(std::initializer_list<const Real*> values) {
  for (const Real* v : values) {
    if (const uint16_t e = RequireFinite(*v)) return e;
  }
  return 0;
}

namespace {

const Real& Zero() {
  static const Real zero = Real::Int(0);
  return zero;
}

}  // namespace

// A comparison that cannot be decided counts as not greater, so such a value gives 53 as well.
uint16_t StatCheckPositive(const Real& x) {
  if (x.IsError()) return x.ErrorCode();
  return Greater(x, Zero()) ? 0 : 53;
}

uint16_t StatCheckNonNegative(const Real& x) {
  if (x.IsError()) return x.ErrorCode();
  return GreaterEq(x, Zero()) ? 0 : 53;
}

// The value must equal its own floor: 2.5 has floor 2 and gives 53, 3 passes.
uint16_t StatCheckPositiveInteger(const Real& x) {
  if (x.IsError()) return x.ErrorCode();
  return Greater(x, Zero()) && Equal(x, Floor(x)) ? 0 : 53;
}

uint16_t StatCheckNonNegInteger(const Real& x) {
  if (x.IsError()) return x.ErrorCode();
  return GreaterEq(x, Zero()) && Equal(x, Floor(x)) ? 0 : 16;
}

uint16_t StatCheckProbability(const Real& x) {
  if (x.IsError()) return x.ErrorCode();
  return GreaterEq(x, Zero()) && LessEq(x, Real::Int(1)) ? 0 : 53;
}

uint16_t StatCheckConfidence(const Real& x) {
  if (x.IsError()) return x.ErrorCode();
  return GreaterEq(x, Zero()) && Less(x, Real::Int(1)) ? 0 : 53;
}

// The lower bound keeps negative values out: 1E-120 becomes 0, but -1E-120 stays, and so does
// 1E-99 itself.
uint16_t StatFlushTiny(Real& x) {
  if (x.IsError()) return x.ErrorCode();
  static const Real tiny = Real::Of(1e-99);
  if (GreaterEq(x, Zero()) && Less(x, tiny)) x = Real::Int(0);
  return 0;
}

// The range is tested before the flush, so a result of -1E-120 is refused with 53 and not rounded
// up to 0.
uint16_t CheckProbabilityResult(Real& x) {
  uint16_t code = CheckValue(x);
  if (code == 0) code = StatCheckProbability(x);
  if (code == 0) code = StatFlushTiny(x);
  return code;
}

uint16_t CheckDensityResult(Real& x) {
  uint16_t code = CheckValue(x);
  if (code == 0) code = StatCheckNonNegative(x);
  if (code == 0) code = StatFlushTiny(x);
  return code;
}

Real StatConstHuge() { return Real::Of(9.99e299); }
Real StatConstMinusHuge() { return Real::Of(-9.99e299); }
Real StatConstE299() { return Real::Of(1e299); }
Real StatConstMinusE299() { return Real::Of(-1e299); }
// The decimal real keeps 13 digits of this, 1.414213562373.
Real StatConstSqrt2() { return Real::Of(1.41421356237310); }
Real StatConstSqrt2Pi() { return Real::Of(2.50662827463100); }

}  // namespace statcalc
