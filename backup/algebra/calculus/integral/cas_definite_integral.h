#pragma once
// The value of a definite integral node (integrand f, variable x, lower,
// upper) from an antiderivative F found by the rules: one-sided limits of F
// at the ordered bounds (exchanged bounds negate), the range split at
// interior singular points with a vanishing offset variable, integrands
// with an absolute value split at the zeros of its argument, odd integrands
// over symmetric ranges, and divergence at poles read from the leading
// term of the integrand's series there.
//
// Ownership as stated per entry; everything allocates from the node pool.
// A node with other than four operands where four are needed raises 156.
// The error node Break (1) from the solver or the evaluator is passed back.

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

// The offset variable of the splitting, a name of the single character "0".
CasNode* CasNewOffsetName();

// 1 when the series of f (only read) about the point c starts at an
// exponent of 0 or more: f has no pole there, at most a removable point
// (0/0 of (sqrt(t) - 2)/(t - 4) at 4), so that its antiderivative is
// continuous there. 0 where the series does not tell.
int CasIsRegularAt(const CasNode* f, const CasNode* x, const CasNode* c);
// 1 for a bound whose place on the real line is known: a real constant
// or a signed infinity.
int CasIsPlacedBound(const CasNode* bound);
// The range is symmetric (lower + upper expands to 0) and f is odd in x.
int CasIsOddOverSymmetricRange(const CasNode* node);
int CasIsOddIn(const CasNode* t, const CasNode* x);
// 1: the integral is +infinity; -1: -infinity; 0: no uniform divergence
// found (a pole of odd order inside the range, where f takes both signs,
// leaves none); 2: solving for the poles failed. Read over the ordered
// bounds and negated when they are exchanged.
int CasPoleDivergenceSign(const CasNode* node);
// 1 when f has a pole strictly inside the range (a real zero of its
// denominator where its series has a negative power), else 0; the bounds
// may be infinite. Only reads.
int CasHasInteriorPole(const CasNode* node);
// The same for a pole of odd order, beside which f takes both signs
// whatever the sign of its leading coefficient.
int CasHasOddInteriorPole(const CasNode* node);
// The divergence at the points (a list, only read) inside the range or at
// a bound where f grows at least as 1/|x - c|, judged from f's values just
// beside each within the range: 1 for +infinity, -1 for -infinity (one sign
// beside every such point, negated for exchanged bounds), 2 for Undefined
// (signs differ), 3 for poles closer together than the digits read
// between, 0 for none. Only reads.
int CasInteriorPoleDivergence(const CasNode* node, const CasNode* points);
// For f a quotient of polynomials in x with rational coefficients (typed
// decimals taken at their digits) and bounds that are numbers, signed
// infinities or constants with known bounds: None where no pole lies in
// the closed range; the signed infinity where every pole there (and an
// infinite end where f falls off no faster than 1/x) diverges with one
// sign, negated for exchanged bounds; Undefined where the signs differ or a
// pole of odd order lies inside. Decided by exact algebra (gcd of numerator
// and denominator, square-free factors, real roots isolated by Sturm
// chains); Unread for any other integrand, or where it would grow too
// large. Only reads.
enum class CasExactPoles { Unread, None, PlusInfinity, MinusInfinity, Undefined };
CasExactPoles CasRationalPoleDivergence(const CasNode* node);
// The same as a node: +/-infinity or Undefined (fresh), else null, with
// *noPole set where no pole lies in a range of finite bounds.
CasNode* CasRationalPoleValue(const CasNode* node, bool* noPole);
// The same over the singular points of f itself within the placed bounds
// (periodic families enumerated), bounds included: what the numeric back
// end would sum across. 0 when the bounds are not placed. Only reads.
int CasPoleDivergenceInRange(const CasNode* node);
// The same over the zeros of f's denominators and of the cosines under its
// tangents found on a grid over the placed bounds, for poles the solver
// gives no exact value for (a root of t^5 - t - 1); 3 when such a zero lies
// closer to a bound than its digits tell apart (none other giving
// Undefined), so that the integral may or may not diverge. Only reads.
int CasScannedPoleDivergence(const CasNode* node);
// For a periodic f over a range of many of its periods (seen to repeat
// there): the two definite integrals (fresh) over the first and the last
// two periods of the range, ascending, with the range's own end as their
// outer bound. Every kind of pole f has in the range, the ends included,
// shows in one of them. false, the slots null, for any other integral.
bool CasEndPeriodWindows(const CasNode* node, CasNode** first, CasNode** last);
// f at x = at as a double; NaN where it has no real value or raises an
// error other than a break, which passes. Only reads.
double CasValueNear(const CasNode* f, const CasNode* x, double at);
// The sign code of g at x = at (only read) from guaranteed bounds of its
// exact value; kCasSignUnknown where they do not tell. A break passes.
int CasProvenSignAt(const CasNode* g, const CasNode* x, const CasNode* at);
// The same at a place read to double precision.
int CasProvenSignAtPlace(const CasNode* g, const CasNode* x, double place);
// Guaranteed bounds of g at x = at (only read): false where they are not
// known. A break passes.
bool CasProvenBoundsAt(const CasNode* g, const CasNode* x, const CasNode* at, CasBounds* out);
// The same at a place read to double precision.
bool CasProvenBoundsAtPlace(const CasNode* g, const CasNode* x, double place, CasBounds* out);
// The real zeros {x = r} of the polynomial u in x as decimals, or null
// when u is not such a polynomial or the root finder fails; the error
// node Break. Only reads.
CasNode* CasNumericRealZeros(const CasNode* u, const CasNode* x);
// A bound as a double: +/-HUGE_VAL for the infinities, NaN when it has no
// real value. Only reads.
double CasBoundDouble(const CasNode* bound);
// Multiplies into the product in the slot cos(u) for every tan(u) in t, and
// sin(u) for every tan(u) under a negative power, nested ones included.
void CasCollectTanCosines(const CasNode* t, CasNode** product);
// When every pole of f is of even order, so that f keeps its sign across
// each: f's factors other than its even negative powers (fresh), none of
// them with a pole, which give f's sign beside each pole; as t^2 - 10^-14
// of (t^2 - 10^-14)/(t^2/2 - 10^-14)^2. Else null. Only reads f. Where
// bases is given, it receives the product of those powers' bases (fresh),
// whose zeros are the poles.
CasNode* CasSignBesideEvenPoles(const CasNode* f, const CasNode* x, CasNode** bases = nullptr);
// The divergence of f at the pole x = c (an equation from the solver): 1,
// -1 or 0. The bounds are given ordered.
int CasPoleSignAt(const CasNode* node, const CasNode* solution, const CasNode* lower, const CasNode* upper);
// F from the smaller bound to the larger by one-sided limits, plus the
// accumulated value, negated for exchanged bounds; the node itself when a
// limit cannot be taken; error 46 for a bound holding x. Consumes all.
CasNode* CasDefiniteByLimits(CasNode* node, CasNode* F, CasNode* accumulated);
// 1 when the bound or point a lies below b: decided on their 13-digit
// values where those lie apart by more than their rounding, else on the
// exact values (90 - 10^-15 and 90 share one 13-digit value), and on the
// 13-digit values again where the exact ones cannot be told apart. Only
// reads; either may be a signed infinity.
int CasBoundBelow(const CasNode* a, const CasNode* b);
// The interior points where f or F is singular, a list increasing by
// value; null when there are none; an error node from the solver. Only
// reads.
CasNode* CasSingularPoints(const CasNode* node, const CasNode* F);
// The exact values of the solutions (consumed) that lie within the bounds,
// sorted increasingly; null when none; the error node Break.
CasNode* CasPointsInRange(CasNode* solutions, const CasNode* lower, const CasNode* upper);
// The members of a periodic solution a (approximate, consumed) within the
// bounds; the exact solution in the slot is made to run parallel.
CasNode* CasEnumeratePeriodicPoints(CasNode* approx, const CasNode* lower, const CasNode* upper, CasNode** exact);
// Like CasDefiniteByLimits, across the interior points (consumed).
CasNode* CasDefiniteBySplitting(CasNode* node, CasNode* F, CasNode* points, CasNode* accumulated);
// The value of the absolute-value remainder of the pair [F, R] (in the
// slot), or the integer 0 when the split does not apply; on success the
// pair's remainder becomes 0. The node is only read.
CasNode* CasDefiniteAbsSplit(const CasNode* node, CasNode** pair);

// The definite value of the node (only read) from F, after the divergence
// test at the poles: +/-infinity, the error node Break when the poles
// cannot be solved for, error 17 for a non-real F in Real mode, else the
// value by splitting or by limits (the node copied when no limit can be
// taken). Consumes F and the accumulated value.
CasNode* CasDefiniteValue(const CasNode* node, CasNode* F, CasNode* accumulated);
