// dy/dx from the engine's derivatives of x and y.

#include "backup/apps/graph/view/graph_slope_quotient.h"

#include <cmath>
#include <limits>
#include <optional>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"

const char* GraphComponentTexts(const GraphPlotItem& item, std::string texts[3]) {
  if (item.IsParametric()) {
    texts[0] = GraphEngineText(item.text);
    texts[1] = GraphEngineText(item.secondText);
    texts[2].clear();
    return "t";
  }
  const std::string r = "(" + GraphEngineText(item.text) + ")";
  texts[0] = r + "*cos(" + kGraphThetaName + ")";
  texts[1] = r + "*sin(" + kGraphThetaName + ")";
  texts[2] = r;
  return kGraphThetaName;
}

int GraphEngineQuotient(const GraphPlotItem& item, const BcdReal& t, int angleUnit, const GraphDerivative* d,
                        BcdReal* dydx, double* value, double* error, int* digits) {
  if (!GraphShowsFalseZeros(*dydx, *digits)) return 0;
  // Switched only where it differs: a settings write marks the store
  // changed, and a table would take that for a reason to generate again.
  std::optional<cas::ModeScope> angle;
  if (CasGetAngleMode() != angleUnit) angle.emplace().AngleMode(angleUnit);
  std::string texts[3];
  const char* variable = GraphComponentTexts(item, texts);
  GraphDerivative engine[2];
  bool inside = true;
  for (int c = 0; c < 2; ++c) {
    if (const int code = GraphEngineBoundedDerivative(texts[c], variable, t, &engine[c]); code != 0) return code;
    // The tables' value must bear the engine's out: beside a pole in
    // degrees the engine's approximation may be the one off.
    inside = inside && engine[c].ok && d[c].ok &&
             std::fabs(engine[c].value - d[c].value) <= d[c].error + engine[c].error;
  }
  BcdReal quotient{};
  BcdMakeUndefined(quotient);
  double v = std::numeric_limits<double>::quiet_NaN();
  double e = std::numeric_limits<double>::infinity();
  int fixed = 0;
  if (inside) quotient = GraphDerivativeQuotient(engine[1], engine[0], &v, &e, &fixed);
  // No zeros that read as digits: where the engine fixes no more either,
  // no value at all.
  if (GraphShowsFalseZeros(quotient, fixed)) {
    BcdMakeUndefined(quotient);
    v = std::numeric_limits<double>::quiet_NaN();
    e = std::numeric_limits<double>::infinity();
    fixed = 0;
  }
  *dydx = quotient;
  *value = v;
  *error = e;
  *digits = fixed;
  return 0;
}
