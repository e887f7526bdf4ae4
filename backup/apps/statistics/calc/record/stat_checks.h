#pragma once
// The checks every statistics computation applies to its arguments and
// results, and the constants they share. Each check first answers the
// value's own error code when it holds an error value; otherwise the
// number named in its comment. Only StatCheckResult and StatFlushTiny
// change the value.

#include <cstdint>
#include <initializer_list>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// Error value: its code. +-infinity: becomes error 15, 15. TRUE, FALSE,
// undefined: become error 53, 53. Finite: 0.
uint16_t StatCheckResult(Real& value);
// BcdCheckError then StatCheckResult; the first code found.
uint16_t CheckValue(Real& value);

// A finite argument: the value's error code, 8 for any other non-finite
// kind, else 0.
uint16_t RequireFinite(const Real& value);
// RequireFinite over the values in order; the first failure.
uint16_t RequireFiniteAll(std::initializer_list<const Real*> values);

uint16_t StatCheckPositive(const Real& x);         // x > 0, else 53
uint16_t StatCheckNonNegative(const Real& x);      // x >= 0, else 53
uint16_t StatCheckPositiveInteger(const Real& x);  // integer x > 0, else 53
uint16_t StatCheckNonNegInteger(const Real& x);    // integer x >= 0, else 16
uint16_t StatCheckProbability(const Real& x);      // 0 <= x <= 1, else 53
uint16_t StatCheckConfidence(const Real& x);       // 0 <= x < 1, else 53

// 0 <= x < 1E-99 becomes 0; the value's error code, else 0.
uint16_t StatFlushTiny(Real& x);

// The result checks of a probability or density, in order: BcdCheckError,
// StatCheckResult, the probability (or non-negative) check, StatFlushTiny.
uint16_t CheckProbabilityResult(Real& x);
uint16_t CheckDensityResult(Real& x);

Real StatConstHuge();       // 9.99E+299
Real StatConstMinusHuge();  // -9.99E+299
Real StatConstE299();       // 1E+299
Real StatConstMinusE299();  // -1E+299
Real StatConstSqrt2();      // 1.41421356237310
Real StatConstSqrt2Pi();    // 2.50662827463100

}  // namespace statcalc
