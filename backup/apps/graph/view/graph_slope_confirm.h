#pragma once
// A second opinion on a derivative the short-step tables left undefined or
// bounded too tightly. Where a function cancels most of its digits inside
// (1 - cos x beside 0, exp(x) - 1 - x, a degree angle reduced in radians)
// its values step by far more than their 13 digits say, and the tables
// over short steps find no slope or a wrong last digit. A smooth function
// still has its derivative there: the engine's value of it stands where
// central differences over steps long enough for that noise, extrapolated
// to step 0, agree with it; it shows the digits the two share. Where they
// do not agree, nothing changes.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_slopes.h"

// d[c] for each of `components` components at t: engineValues[c] is the
// engine's derivative of the component's text (NaN where there is none,
// or where the text has a break). 0, or a break or a full memory from an
// evaluation.
int GraphConfirmDerivatives(const BcdReal& t, int components, const GraphComponentEval& eval,
                            const double* engineValues, GraphDerivative* d);
