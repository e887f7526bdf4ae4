#pragma once
// Derivative readouts at a point. The engine's values carry about 13
// digits, so a single central difference with a tiny step keeps only four
// or five; these extrapolate central differences over halving steps and
// keep an error bound, and every slope comes back rounded to the digits
// that bound leaves right (at most 10). Each evaluates the item's text
// itself and writes the point to the trace variables (xc, yc; rc and
// theta-c for r=f(theta); tc for parametric graphs), even when the
// derivative fails. Results: 0 or the evaluation's error (3, 14, 17 and 18
// give undefined values, not errors).

#include <functional>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_plot_item.h"

struct GraphSlopes {
  BcdReal value{};  // y (y=f(x)), x (x=f(y)) or r (r=f(theta))
  BcdReal x{}, y{}, r{};
  BcdReal dydx{}, dxdy{};
  BcdReal drdt{};  // dr/dtheta
  BcdReal dxdt{}, dydt{};
  // dy/dx before its rounding and a bound on that value's error (a line
  // through the point takes its numbers from these).
  double dydxValue = 0;
  double dydxError = 0;
  // How many leading digits of each slope its bound fixes (0: all it
  // shows); a readout shows no digits past them (GraphFixedDigitsText).
  int dydxDigits = 0, dxdyDigits = 0, drdtDigits = 0, dxdtDigits = 0, dydtDigits = 0;
};

// A derivative and a bound on its error; ok false when no step gave finite
// values or the steps disagree (no derivative there).
struct GraphDerivative {
  double value = 0;
  double error = 0;
  bool ok = false;
  // The table's first difference stands well clear of its rounding and
  // the second, of one sign with it, is no less than half of it
  // (truncation would shrink it fourfold): the values show a slope, so a
  // 0 is no answer.
  bool slopeShows = false;
  // The values at the first probes equal the one at t.
  bool flat = false;
  // At the first probes the values rise alike on both sides: their bend
  // f(t+s) + f(t-s) - 2 f(t) is larger than their odd part
  // f(t+s) - f(t-s), as beside an extremum. A slope hidden by rounding
  // under a mix of higher powers ((x-c)^5 + 1E9 beside c) parts them.
  bool alike = true;
  // |f(t+s) - f(t-s)| / 2s at the first probes: the slope scale the
  // values show there.
  double firstSlope = 0;
  // value rounds to 0 while the values show a slope: a search may still
  // read its sign, but no readout shows it (undefined instead).
  bool zeroUnsure = false;
  // The value at t itself (NaN where there is none): how far its rounding
  // hides the slope from the quotients.
  double at = std::numeric_limits<double>::quiet_NaN();
};
// Fills up to three component values at t; 0 or an evaluation error.
using GraphComponentEval = std::function<int(const BcdReal& t, double* values)>;
// The derivatives of `components` components at t: central differences
// with steps 10^k halved up to 13 times, extrapolated to step 0, for
// several first steps k (from e-2, e the exponent of t and at least 0,
// down by two decades; from t's own scale below 1; near a singularity
// also from two decades below the last); of the tables that
// another one agrees with, the entry with the smallest error. A component
// that no two tables confirm gets a second family of tables from steps
// three times as long; failing those, the plain central difference over
// the short step (or a step a power of ten shorter, near a pole) with its
// own truncation as the bound, when that leaves a few digits sure; else
// it is left undefined. No component has a derivative where its value at
// t itself is not finite. Probe points lie exactly symmetric about t, and
// every bound counts the noise that the values show beside t (what f
// rounds inside may make them far noisier than their 13 digits near a
// pole) and the binary centre of its probes. Whether f sees the decimal
// step or the probes' gap as doubles shows in how its tables settle: a
// clear answer over all of a component's tables lets them drop the gap
// between the two widths from their bounds. 0 or the evaluation's error.
int GraphExtrapolatedDerivative(const BcdReal& t, int components, const GraphComponentEval& eval,
                                GraphDerivative* out);
// value rounded where error leaves its digits right (one guard digit), at
// most maxDigits significant digits (10 for a readout; up to 13, the
// digits of a coordinate); undefined for a value or error that is not
// finite. *shownError: the bound on |result - true value|. *fixedDigits:
// the significant digits of the result that the bound fixes, from its
// leading digit to its last rounded one (0 for 0 or undefined); a whole
// number below 1E10 may have fewer, and its other places are zeros that
// are no digits.
BcdReal GraphRoundToError(double value, double error, double* shownError = nullptr, int* fixedDigits = nullptr,
                          int maxDigits = 10);
// Tangent (tangent true) or normal through (x0, y0) where dy/dx is m
// (error mError): y = slope x + offset, both rounded to their right digits;
// *slopeDigits and *offsetDigits (when given) count them as
// GraphRoundToError does. false when the line has no such form (m not
// finite, or 0 for a normal).
bool GraphLineThrough(bool tangent, const BcdReal& x0, const BcdReal& y0, double m, double mError, BcdReal* slope,
                      BcdReal* offset, int* slopeDigits = nullptr, int* offsetDigits = nullptr);

// The quotient p / q of two derivatives, shown; *value and *error before
// the rounding, *digits (when asked) as GraphRoundToError counts them.
// Undefined when q shows as 0, or when the bound leaves no digit of a
// quotient of two numbers that show as not 0.
BcdReal GraphDerivativeQuotient(const GraphDerivative& p, const GraphDerivative& q, double* value, double* error,
                                int* digits = nullptr);

// y=f(x) at s = x, or x=f(y) at s = y: the extrapolated differences checked
// against the engine's derivative of the text (GraphCheckedDerivative).
int GraphSlopeFromPoint(const GraphPlotItem& item, const BcdReal& s, int member, GraphSlopes* out);
// r=f(theta) at theta, or a parametric graph at t.
int GraphSlopePolar(const GraphPlotItem& item, const BcdReal& theta, int member, int angleUnit, GraphSlopes* out);
int GraphSlopeParametric(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, GraphSlopes* out);

// 10^k; the error value 3 beyond the exponent range.
BcdReal GraphPowerOfTen(int k);
// Half a unit of the 13th significant digit of v (0 for 0 or a value that
// is not finite): how far its rounding may have moved it.
double GraphValueRounding(double v);
// A bound on the noise of each component's values near t (up to three
// components): a third of the largest third difference over seven points
// `unit` apart about t. *measured false (noise untouched) where a point
// has no value; a break or a full memory is returned.
int GraphValueNoise(const BcdReal& t, const BcdReal& unit, int components, const GraphComponentEval& eval,
                    double* noise, bool* measured);
// The probe points t - step and t + step, exactly symmetric about t (the
// step rounded to a unit of t's last stored digit); *width is their
// distance. false when the rounded step is 0 or a point is not finite.
bool GraphSymmetricProbes(const BcdReal& t, const BcdReal& step, BcdReal* down, BcdReal* up, double* width);

// h = 10^(e - 8) for the decimal exponent e of c (0 for c = 0); the error
// value 3 when the scaling fails.
BcdReal GraphDerivativeStep(const BcdReal& c);
