#pragma once
// The special functions under the distributions: erf and erfc (rational
// approximations on three intervals), the inverse erf (start value and
// Newton steps, in the tails on ln erfc), ln Γ (a Lanczos sum), ln B and
// ln B(a, ½), the regularized incomplete beta (continued fraction) and the
// regularized incomplete gamma P and Q (series below a + 1, continued
// fraction above).
//
// Each returns the error code its result holds (0 for success). The
// iterations stop at a relative change below 1E-15, never silently at a
// fixed count: each runs under a cap sized to its parameters, and reaching
// the cap gives 53 rather than a probability that did not converge. The
// iterations poll the break (1).

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// Selector 0: erf(x); otherwise erfc(x).
uint16_t StatErf(const Real& x, int selector, Real& out);
uint16_t StatErfc(const Real& x, Real& out);
// erf (selector 0) or erfc (1) of x given x² as the caller computed it
// more exactly than x·x (the normal distribution's z²/2 for x = z/√2: the
// factor e^(-x²) magnifies an error of x²'s last digit by x²).
uint16_t StatErfWithSquare(const Real& x, const Real& xSquare, int selector, Real& out);
// 1 - x, exact for 13-digit x from 0.1 to 1 (the subtraction of the
// arithmetic is not: 1 - 0.9999999999999 came out 1.00031E-13).
Real StatComplement(const Real& x);
// x - ½ from the digits of x, exact to 13 digits for x from 0.1 to 1 (the
// arithmetic reads x as a double first, which has already lost the last
// digits of an x near ½: 0.50000001 - 0.5 came out 1.0000000006E-8).
Real StatOffsetFromHalf(const Real& x);
// y with erf(y) = x, -1 < x < 1.
uint16_t StatInvErf(const Real& x, Real& out);
// y > 0 with erfc(y) = s, 0 < s <= 0.3, to the relative digits of s
// however small it is.
uint16_t StatInvErfc(const Real& s, Real& out);
// ln Γ(x), x > 0 (an undefined result becomes +infinity).
uint16_t StatLnGamma(const Real& x, Real& out);
uint16_t StatLnBeta(const Real& p, const Real& q, Real& out);
uint16_t StatLnBetaHalf(const Real& a, Real& out);
// I_x(a, b) and 1 - I_x(a, b), y = 1 - x as the caller formed it. 53 for
// arguments outside their ranges or no convergence; errors in outI.
uint16_t StatIncompleteBeta(const Real& a, const Real& b, const Real& x, const Real& y, Real& outI, Real& outC);
uint16_t StatGammaP(const Real& a, const Real& x, Real& out);
uint16_t StatGammaQ(const Real& a, const Real& x, Real& out);
uint16_t StatGammaSeries(const Real& a, const Real& x, Real& out);
uint16_t StatGammaContFrac(const Real& a, const Real& x, Real& out);

}  // namespace statcalc
