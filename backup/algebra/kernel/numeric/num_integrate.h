#pragma once
// Definite integrals computed numerically, for the calculus commands when
// they cannot integrate exactly. Panels are integrated with the 15-point
// Gauss-Kronrod rule and its embedded 7-point Gauss rule, whose difference
// estimates the error; the panel with the largest estimate is halved until
// the estimates sum to within the tolerance and no panel is far wider than
// the one beside it (whose half of a spike it would not see), nor holds a
// peak between its nodes that a search around their local tops finds
// (num_hidden_peak.h): the panel is split there. The digits of
// the nodes widen the bound on the error. Infinite bounds are handled by
// the substitution x = tan t up to |x| = 10^5 (further when the other bound
// is far out); beyond it the integral goes on in decades of x up to 10^8,
// and what lies past the last decade is estimated from how the decades
// shrink. A divergent integral, or one converging too slowly for the
// tolerance, gives 29. The integrand's values may be complex.
//
// Runs under the angle unit and real or complex mode given (setup flags 2
// and 3, restored before it returns) with the busy clock running, so a
// break in the integrand's evaluation ends it. Keeps no state.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/numeric/num_point_eval.h"

// Panels halved at most this many times before the refinement gives up.
inline constexpr int kNumIntegrateMaxSplits = 256;

// The integral of f from lower to upper into out. tol is the error allowed
// relative to the integral of |f| (0 means 1E-5); it bounds the summed
// estimates, not the digits, so both parts are rounded to the digits that
// the bound on the error guarantees, right within one unit of the last, 10
// significant digits at most. Where strict, fewer than ten are the truth's
// own, rounded (every value within the bound rounds alike to them: within
// a unit, 627.5646184 gave 627.564618 for 627.564619), and a value is
// never padded with zeros. Returns 0 or an error code, with the error
// value in out:
//   8   a TRUE or FALSE bound; tol negative, infinite, TRUE or FALSE;
//   27  the integrand is undefined (or infinite) at a node;
//   29  the refinement limit, a panel too narrow to halve, a value with
//       no digit guaranteed, or, where strict, one whose digits would
//       print padded with zeros (below 10^10, fewer digits than its whole
//       part has: 36276000 for five sure digits);
//   32  the integrand is TRUE or FALSE at a node;
//   other  an evaluation error (at a bound only when not an overflow) or a
//          failing complex operation.
// An undefined bound or tol gives an undefined out with status 0; an error
// value as tol or bound is copied to out with its code. lower = upper
// gives 0; lower > upper gives minus the integral over [upper, lower].
int NumIntegrate(NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& tol, int unit,
                 int complexMode, BcdComplex& out, bool strict = true);

// As NumIntegrate, for an integrand that may repeat with one of the given
// periods (count of them, in the unit's own measure). Over a finite range
// of many periods the halvings of a single refinement fall short of the
// waves (or alias with them); where f is seen to repeat with a period,
// the integral is the count of whole periods times the integral over the
// first, plus the rest, each refined on its own and the error bounds
// summed accordingly. Any other case is NumIntegrate's.
int NumIntegrateOverPeriods(NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& tol,
                            const double* periods, int count, int unit, int complexMode, BcdComplex& out,
                            bool strict = true);
