#pragma once
// The fitted models as calculator text, for the regression graphs and the
// copy of a formula into a graph function: each coefficient in its display
// form, joined by the model's literal pieces.

#include <string>

#include "backup/apps/statistics/calc/stat_real.h"

namespace statcalc {

// A coefficient as a formula shows it: rounded to 12 significant digits,
// since chained 13-digit operations leave the last digit uncertain
// (a slope of 0.6 must not read 0.6000000000002).
Real StatFormulaDigits(const Real& value);

// Graph type 9 (LinearR) .. 19 (LogisticR) with the coefficients a .. e;
// empty for another type.
std::string StatRegFormulaText(int graphType, const Real coefficients[5]);

}  // namespace statcalc
