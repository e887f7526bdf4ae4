// dy/dx from the engine's derivatives of x and y.

#include "backup/apps/graph/view/graph_slope_quotient.h"

#include <cmath>
#include <optional>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"

const char* GraphComponentTexts(const GraphPlotItem& item, std::string texts[3]) {
  return GraphComponentTextsOf(item.IsParametric(), GraphEngineText(item.text),
                               item.IsParametric() ? GraphEngineText(item.secondText) : std::string(), texts);
}

const char* GraphComponentTextsOf(bool parametric, const std::string& first, const std::string& second,
                                  std::string texts[3]) {
  if (parametric) {
    texts[0] = first;
    texts[1] = second;
    texts[2].clear();
    return "t";
  }
  const std::string r = "(" + first + ")";
  texts[0] = r + "*cos(" + kGraphThetaName + ")";
  texts[1] = r + "*sin(" + kGraphThetaName + ")";
  texts[2] = r;
  return kGraphThetaName;
}

using namespace graphbcd;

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
    // The two agree: the tighter bound stands. An approximate whole number
    // (cos 2 theta printed as -1) leaves its printing no digit, while the
    // tables' value keeps ten.
    if (inside && d[c].error < engine[c].error) engine[c] = d[c];
  }
  if (!inside) return 0;
  double v = 0;
  double e = 0;
  int fixed = 0;
  BcdReal quotient = GraphDerivativeQuotient(engine[1], engine[0], &v, &e, &fixed);
  // A value within its bound of a rounding tie may round to either side:
  // one digit fewer then (-44130.3349 for -44130.33502 showed .33). So
  // does a last digit 5 that v was surely rounded up to: a cell one digit
  // narrower rounds it up again (4750.815105 showed 4750.81511 for
  // 4750.8151049).
  for (int widen = 0; widen < 3 && Finite(quotient) && fixed > 0; ++widen) {
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - fixed + 1);
    const double tie = (std::floor(v / unit) + 0.5) * unit;
    const double shown = BcdToDouble(quotient);
    const bool lastFive = std::fmod(std::fabs(std::round(shown / unit)), 10.0) == 5 &&
                          std::fabs(shown) - std::fabs(v) > e;
    const bool nearTie = std::fabs(v - tie) <= e;
    if (!nearTie && !lastFive) break;
    // The 5 goes: a bound that leaves one digit fewer.
    e = nearTie ? e * 10 : std::max(e, 0.06 * unit);
    quotient = GraphRoundToError(v, e, nullptr, &fixed);
  }
  // Where the engine fixes no more either, the tables' value stays: the
  // window shows only the digits it fixes (GraphFixedDigitsText).
  if (!Finite(quotient) || GraphShowsFalseZeros(quotient, fixed) || fixed <= *digits) return 0;
  *dydx = quotient;
  *value = v;
  *error = e;
  *digits = fixed;
  return 0;
}
