#pragma once
// The fitted models as calculator text, for the regression graphs and the
// copy of a formula into a graph function: each coefficient in its full
// standard display form (the digits of the published coefficient
// variables, so that the curve is the one the results describe), joined
// by the model's literal pieces.

#include <string>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// Graph type 9 (LinearR) .. 19 (LogisticR) with the coefficients a .. e;
// empty for another type.
std::string StatRegFormulaText(int graphType, const Real coefficients[5]);

struct StatCalcRecord;
struct StatGraphRecord;

// The regression formula as the record's formula text; 1 (the formatter
// never fails).
int StatRegFormulaText(int graphType, const Real coefficients[5], StatGraphRecord& record);
// The normal curve of a One-Variable result (mean slot 1, σx slot 4) as
// the record's formula text; its peak 1/(√(2π)·σx) becomes element 1 of
// the record's first list. 0, 53 (σx 0 or the peak not finite), 4.
uint16_t StatNormalCurveText(const StatCalcRecord& results, StatGraphRecord& record);

}  // namespace statcalc
