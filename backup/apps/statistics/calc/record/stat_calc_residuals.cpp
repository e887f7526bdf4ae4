// The fitted values of a record's regression and its residual list.
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

#include <string>

#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/items/stat_formula_text.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace statcalc {

// The polynomial types keep their leading coefficient in results[0]: a quadratic with results 2,
// 3, 4 gives 50 + 15 + 4 = 69 at x = 5. The logarithmic type is the other way round, with the
// constant in results[0] and the factor of Ln(x) in results[1].
Real StatCalcRecord::EvaluateFit(const Real& x) const {
  const Real& a = results[0];
  const Real& b = results[1];
  const Real& c = results[2];
  const Real& d = results[3];
  const Real& e = results[4];
  switch (calcType) {
    case kCalcLinear:
    case kCalcMedMed: return x * a + b;
    case kCalcQuadratic: return (x * x) * a + x * b + c;
    case kCalcCubic: {
      const Real t = x * x;
      return (x * t) * a + t * b + x * c + d;
    }
    case kCalcQuartic: {
      const Real t = x * x;
      return (t * t) * a + (t * x) * b + t * c + x * d + e;
    }
    case kCalcLogarithmic: return Ln(x) * b + a;
    case kCalcExponential: return Exp(x * b) * a;
    case kCalcAbExponential: return Pow(b, x) * a;
    case kCalcPower: return Pow(x, b) * a;
    case kCalcSinusoidal: {
      Real angle = x * b + c;
      // The angle is taken in the unit held in angleUnit, so that field must be set before a
      // sinusoidal fit is evaluated; any value but 1 means degrees.
      BcdSin(angle.v, static_cast<uint16_t>(angleUnit == 1 ? BcdRadians : BcdDegrees));
      return angle * a + d;
    }
    case kCalcLogistic: return c / (Exp(-(x * b)) * a + Real::Int(1));
    default: return x;
  }
}

Real StatCalcRecord::FittedResidual(const Real& x, const Real& y) const {
  // A kept frame counts only if its degree fits the present type, so one left by another fit is
  // passed over. Degree 3 gives 5 + 3 - 2 = 6, the cubic type; a median-median line never matches,
  // even with degree 1.
  const bool framed = fitFrameDegree > 0 && ((fitFrameDegree == 1 && calcType == kCalcLinear) ||
                                             (fitFrameDegree >= 2 && calcType == kCalcQuadratic + fitFrameDegree - 2));
  if (!framed) return y - EvaluateFit(x);
  return (y - fitShiftY) - StatFrameValue(fitFrame, fitFrameDegree, x - fitShiftX);
}

uint16_t StatCalcRecord::CalcResiduals(uint8_t compute) {
  StatSysVarDelete(kVarResidual);
  if (compute == 0 || calcType < kCalcLinear || calcType > kCalcLogistic || resultsPresent == 0) return 0;
  angleUnit = SysGetSetupFlag(2);
  std::vector<Real> x, y;
  // Lists that cannot be read are no failure here: the result is 0, the old residual list is gone
  // and the other results stay.
  if (StatReadLists({XList(), YList()}, {&x, &y}) != 0) return 0;
  SysBusyClockStart();
  std::vector<Real> residuals(x.size());
  uint16_t e = 0;
  for (size_t i = 0; i < x.size() && e == 0; ++i) {
    residuals[i] = FittedResidual(x[i], y[i]);
    // The code is dropped on purpose of the loop: an error value becomes that point's element, and
    // only a break ends the pass.
    CheckError(residuals[i]);
    e = StatPollBreak();
  }
  if (e == 0) e = StatResultListReplace(kVarResidual, residuals);
  // A break or a failed write takes back the whole calculation, work lists included.
  if (e != 0) {
    StatSysVarDelete(kVarResidual);
    DeleteWorkLists();
    ClearResults();
    resultsPresent = 0;
  }
  return e;
}

int StatCalcRecord::CopyFormulaToGraph(int n) const {
  const int graphType = StatCalcTypeToGraphType(calcType);
  if (n == 0 || graphType == 0) return 1;
  const std::string text = StatRegFormulaText(graphType, results);
  if (text.empty()) return 0;
  const std::string name = "y" + std::to_string(n);
  int position = 0;
  int status = TokStoreFunction("system", name.c_str(), "x", text.c_str(), 0, &position);
  // Status 4 earns one more try after function n is deleted; any other status, or a second
  // failure, gives 0 and no update is broadcast.
  if (status == 4) {
    GraphDeleteFunction(n);
    status = TokStoreFunction("system", name.c_str(), "x", text.c_str(), 0, &position);
  }
  if (status != 0) return 0;
  StatBroadcastUpdate(0);
  return 1;
}

}  // namespace statcalc
