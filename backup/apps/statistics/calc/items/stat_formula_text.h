#pragma once
// The fitted models as calculator text, for the regression graphs and the
// copy of a formula into a graph function: each coefficient in its display
// form, joined by the model's literal pieces.

#include <string>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// A coefficient as a formula shows it: rounded to 12 significant digits,
// since chained 13-digit operations leave the last digit uncertain
// (a slope of 0.6 must not read 0.6000000000002).
Real StatFormulaDigits(const Real& value);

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
