#pragma once
// Binomial and Poisson probabilities at large parameters, in extended
// precision and free of cancellation (the logarithmic form loses every
// digit near n or mu of 1E12). The arguments are checked by the caller:
// whole x with 0 <= x <= n (binomial), 0 < p < 1, mu > 0, every whole value
// at most kStatWideCountLimit, so that it is exact in the extended type.
// The cumulative forms sum the smaller side's terms; more than 2E8 terms
// answer 53, a break its number. Results are rounded to 13 digits.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

inline constexpr long double kStatWideCountLimit = 1e15L;

// The decimal value read exactly through its text (false for a value that
// is not a finite number).
bool StatWideRead(const Real& value, long double& out);
Real StatWideToReal(long double v);

uint16_t StatWideBinomialPD(long double x, long double n, long double p, Real& out);
uint16_t StatWideBinomialCD(long double x, long double n, long double p, Real& out);
uint16_t StatWidePoissonPD(long double x, long double mu, Real& out);
uint16_t StatWidePoissonCD(long double x, long double mu, Real& out);

}  // namespace statcalc
