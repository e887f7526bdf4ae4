#pragma once
// dy/dx of a parametric or polar graph where the quotient of the tables'
// derivatives fixes fewer digits than its plain form shows. Beside a
// vertical tangent x' is a small difference of terms many times larger:
// the values leave it its first digits only, and dy/dx, a large whole
// number, would be stored with zeros that are no digits (247500000 for
// 247535449). The engine's derivatives of x and y, each inside its
// table's bound and with a bound of its own, give the quotient instead
// where they fix every place of it; else the tables' value stays (the
// window shows the digits it fixes in E notation). Writes no trace
// variable.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_slopes.h"

// The engine texts of a parameter-driven item's components and their
// variable: x(t) and y(t), or r cos(theta), r sin(theta) and r of
// r=f(theta) (texts[2] empty for a parametric item).
const char* GraphComponentTexts(const GraphPlotItem& item, std::string texts[3]);
// The same from display texts: x(t) and y(t), or r (first) of r=f(theta).
const char* GraphComponentTextsOf(bool parametric, const std::string& first, const std::string& second,
                                  std::string texts[3]);

// *dydx (with *value, *error and *digits as GraphSlopes keeps them) from
// the engine where the tables' quotient shows false zeros; d[0] and d[1]
// are the tables' dx and dy. Left as it was where it shows none. 0, or a
// break.
int GraphEngineQuotient(const GraphPlotItem& item, const BcdReal& t, int angleUnit, const GraphDerivative* d,
                        BcdReal* dydx, double* value, double* error, int* digits);
