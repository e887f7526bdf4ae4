#pragma once
// The summary values the tests and intervals take from a data list: n (the
// frequency total), the mean and the sample deviation, and the sum of
// co-deviations of two lists. Frequencies here must be whole and not
// negative (16).

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

// 0, or the list errors (65, 4, 16, 8, 9), 53 (frequencies summing to 0 or
// a total that is no positive whole number), 16, 1. A one-element list
// answers 0 with the deviation holding error 53.
uint16_t StatListSummary(const StatListRef& list, const StatListRef* freq, Real& n, Real& mean, Real& sx);

// Σ f·(x - xbar)(y - ybar) over two lists of equal length (f = 1 without a
// frequency list). 0 or an error number.
uint16_t StatSumCoDeviation(const StatListRef& x, const StatListRef& y, const StatListRef* freq, const Real& xbar,
                            const Real& ybar, Real& out);

// Σ f·((y - ybar) - b·(x - xbar))², the residual sum of squares of the
// line through (xbar, ybar) with slope b, summed from the residuals
// themselves. 0 or an error number.
uint16_t StatSumLineResidualSquares(const StatListRef& x, const StatListRef& y, const StatListRef* freq,
                                    const Real& xbar, const Real& ybar, const Real& b, Real& out);

}  // namespace statcalc
