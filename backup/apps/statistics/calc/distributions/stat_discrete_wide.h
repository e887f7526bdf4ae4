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

// Beyond the count limit, the answers that do not depend on the digits
// the extended type lacks there: 0 for a density or a cumulative side
// whose mass lies far below 1E-100, 1 for a cumulative probability whose
// complement does. False when the answer is not settled so.
bool StatWideBinomialSettled(long double x, long double n, long double p, bool cumulative, Real& out);
bool StatWidePoissonSettled(long double x, long double mu, bool cumulative, Real& out);

// x^a·e^(-x) / Γ(a + 1), a >= 0, x > 0 (the Poisson term of a real count).
long double StatWideGammaWeight(long double a, long double x);
// x^a·y^b / B(a, b), a, b > 0, x, y > 0 with x + y = 1 (given both, so that
// the smaller keeps its digits).
long double StatWideBetaWeight(long double a, long double b, long double x, long double y);
// The regularised incomplete gamma P(a, x) and Q(a, x), a > 0: the series
// below x = a + 1, the continued fraction above it, both in the extended
// type with the cancellation-free front factor. About 10·√a steps near
// x = a; beyond 2E8 the answer is 53, a break its number. From a = 1E11 on,
// the uniform asymptotic expansion in a instead (no steps).
uint16_t StatWideGamma(long double a, long double x, long double& p, long double& q);
// The regularised incomplete beta I_x(a, b) and 1 - I_x(a, b), the same way.
uint16_t StatWideBeta(long double a, long double b, long double x, long double y, long double& i, long double& c);

}  // namespace statcalc
