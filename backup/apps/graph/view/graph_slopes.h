#pragma once
// Derivative readouts at a point by the central difference, with the step
// h = GraphDerivativeStep of the coordinate that varies. Each evaluates
// the item's text itself and writes the point to the trace variables (xc,
// yc; rc and theta-c for r=f(theta); tc for parametric graphs), even when
// the derivative fails. Results: 0 or the evaluation's error (3, 14, 17 and
// 18 give undefined values, not errors).

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_plot_item.h"

struct GraphSlopes {
  BcdReal value{};  // y (y=f(x)), x (x=f(y)) or r (r=f(theta))
  BcdReal x{}, y{}, r{};
  BcdReal dydx{}, dxdy{};
  BcdReal drdt{};  // dr/dtheta
  BcdReal dxdt{}, dydt{};
};

// y=f(x) at s = x, or x=f(y) at s = y.
int GraphSlopeFromPoint(const GraphPlotItem& item, const BcdReal& s, int member, GraphSlopes* out);
// r=f(theta) at theta, or a parametric graph at t.
int GraphSlopePolar(const GraphPlotItem& item, const BcdReal& theta, int member, int angleUnit, GraphSlopes* out);
int GraphSlopeParametric(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, GraphSlopes* out);

// h = 10^(e - 8) for the decimal exponent e of c (0 for c = 0); the error
// value 3 when the scaling fails.
BcdReal GraphDerivativeStep(const BcdReal& c);
