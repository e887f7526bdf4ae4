#pragma once
// The numeric extremum search behind fMin and fMax.

#include <optional>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_seeds.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/numeric/num_point_eval.h"

// {value name = value, variable = point}, the list holding only the
// expression (other names in it, bounds that are no reals or infinities,
// no usable answer), or an error node (1 break, 17 non-real, the search's
// own codes). digits: 1 to 9. Nothing is taken over.
CasNode* CasExtremumNumeric(const CasNode* expression, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                            int digits, int isMin);

// The numeric extremum search over a range with an infinite end. A single
// grid over (-9E299, 9E299) has steps far wider than any oscillation, so it
// would report whatever value it met far out (0 of a decaying term, or a
// large finite value of a growing one) as the extremum. The search runs
// instead over finite windows that grow by powers of ten from the finite
// end (or from 0), and answers only when the best value stops improving
// well before the widest window and beats the value at each infinite end.
// Anything else (a term that keeps growing, a supremum reached only at
// infinity) is no answer: status 27.

// Same contract as NumFindExtremum (mode 0 minimum, 1 maximum; x and value
// set on status 0 or on an error that ended the search), for bounds of
// which at least one is an infinity.
// ties, when given, receives on status 0 the points of the best window's
// search whose values agree with the answer's to the digits shown, x
// among them. seeds, when given, are searched in each window as in
// CasExtremumOverFiniteRange.
int CasExtremumOverInfiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper,
                                 const BcdReal& digits, int complexMode, BcdReal& x, BcdReal& value,
                                 std::vector<BcdReal>* ties = nullptr,
                                 const std::vector<cas::extrema::SpikeSeed>* seeds = nullptr);

// The numeric extremum search over a finite range. The plain search scans
// about a hundred points and refines around the best one only, so a
// function with many waves (cos(x) + sin(pi x) over a hundred units) loses
// its highest peak between two points. The first sampling here is made
// denser until every run between two turns of the sampled values holds
// several points, however long the range; every sampled peak, end points
// included, whose value with its curvature margin could still be the best
// is refined by its values, and the plain search runs around the best
// refined peaks. A range whose waves need more than mostIntervals samples
// has no answer (status 27), as its best sampled peak would be one of
// many; with mostIntervals at the first sampling's size (the windows of an
// infinite range) the search takes what that sampling shows instead. A
// sample that the plain search treats as an answer or an error of its own
// (undefined, an infinity, a break) hands the whole range to it. Same
// contract as NumFindExtremum. ties, when given, receives on status 0 the
// points of the peaks searched apart whose values agree with the answer's
// to the digits shown (two equal minima), x among them; it stays empty
// when the plain search alone answered. seeds, when given, are points of
// peaks narrower than the sampling's step (SpikeSeeds): each inside the
// range is zoomed in on and searched as a peak of its own.
int CasExtremumOverFiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper,
                               const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x,
                               BcdReal& value, std::vector<BcdReal>* ties = nullptr,
                               const std::vector<cas::extrema::SpikeSeed>* seeds = nullptr);

// For a sum of terms periodic in the variable whose periods have no common
// multiple (sin(x) + sin(sqrt(2) x)): the sum over its groups of terms with
// one period of each group's best value, a bound that no value of the sum
// passes and that it comes arbitrarily close to far out; a value short of
// it is never the extremum over an infinite range. Nothing for any other
// expression. Mode as for NumFindExtremum.
std::optional<double> CasQuasiPeriodicBound(const CasNode* expression, const CasNode* variable, int mode,
                                            int complexMode);

// The numeric extremum search of an expression that repeats every `period`
// units (sin(x) + sin(2/3 x)): over a range with an infinite end, the
// search over the one period next to the finite end (around 0 when there
// is none); over a finite range, the range itself. Either is moved by
// whole periods to lie near 0, and the point found moved back. Far out
// each wave's phase carries the rounding of its argument, and at a peak of
// a sum, where the waves' slopes cancel, a phase error moves the value at
// first order: a search far out would report those errors as digits. Same
// contract as CasExtremumOverFiniteRange, ties moved back as x is.
int CasExtremumOverPeriod(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, double period,
                          const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x, BcdReal& value,
                          std::vector<BcdReal>* ties = nullptr);

// A point where a periodic expression takes its extremum over a finite
// range, to be repeated over it: exact when it is a kink's zero to the
// last bit, else a point of the search rounded to its places.
struct CasPeriodBase {
  double at = 0;
  bool exact = false;
};

// Every point of [lower, upper] where an expression that repeats every
// `period` units takes the extremum value as well, besides the first of
// `bases` (the search's own point; the others are equal points it found,
// each listed too): the bases moved by whole periods of the expression's
// own period, which may be a part of the waves' (|sin(x)| repeats every
// pi). A base that is not exact is refined to its peak first, and each of
// its translates rounded to the search's `digits` places, the digits it
// has; an exact one is moved as it is. A member within a hair of an end
// is listed by the slope at that end, read from lo or hi (the ends as
// given, exact; null for none) where it tells. None when the range holds
// more than a hundred periods. Mode and complex mode as for
// NumFindExtremum.
std::vector<double> CasPeriodTranslatesAttaining(const CasNode* expression, const CasNode* variable, int mode,
                                                 double period, const CasNode* lo, const CasNode* hi, double lower,
                                                 double upper,
                                                 const std::vector<CasPeriodBase>& bases, int digits, double value,
                                                 int complexMode);
