// Logarithmic, exponential, ab-exponential and power regressions: a
// straight line through transformed data. r and r² are the line's.
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

namespace {

// ln of every value; 53 when one is not finite (a value of 0 or below).
uint16_t LogOf(const Values& in, Values& out) {
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    out[i] = Ln(in[i]);
    if (!out[i].IsFinite()) return 53;
    if (const uint16_t b = StatPollBreak()) return b;
  }
  return 0;
}

// kLog takes logarithms of x, kExp and kAbExp of y, kPower of both.
enum class Model { kLog, kExp, kAbExp, kPower };

uint16_t Fit(Model model, const Values& x, const Values& y, const Values* f, StatRegressionResult& out) {
  out = StatRegressionResult{};
  // One point fixes no line. An empty list passes this test and gets its 9 from StatLinearFit.
  if (x.size() == 1) return 53;
  if (const uint16_t b = StatPollBreak()) return b;
  Values lx, ly;
  const bool logX = model == Model::kLog || model == Model::kPower;
  const bool logY = model != Model::kLog;
  if (logX) {
    if (const uint16_t e = LogOf(x, lx)) return e;
  }
  if (logY) {
    if (const uint16_t e = LogOf(y, ly)) return e;
  }
  if (const uint16_t e = StatLinearFit(logX ? lx : x, logY ? ly : y, f, out)) return e;
  // The line keeps its slope in a, while these models keep the constant term there, so both are
  // saved before either slot is overwritten.
  const Real slope = out.a;
  const Real intercept = out.b;
  if (model == Model::kLog) {
    out.a = intercept;
    out.b = slope;
  } else {
    out.a = Exp(intercept);
    if (!out.a.IsFinite()) return 53;
    if (model == Model::kAbExp) {
      out.b = Exp(slope);
      if (!out.b.IsFinite()) return 53;
    } else {
      out.b = slope;
    }
  }
  // Codes other than 15, 44 and 53 are folded into 53. The slots are already filled by now, so the
  // returned code alone tells whether they count.
  for (Real* slot : {&out.a, &out.b, &out.c, &out.d, &out.e, &out.r, &out.r2}) {
    if (const uint16_t e = CheckValue(*slot)) return (e == 15 || e == 44 || e == 53) ? e : 53;
  }
  return 0;
}

}  // namespace

uint16_t StatLogRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out) {
  return Fit(Model::kLog, x, y, f, out);
}
uint16_t StatExpRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out) {
  return Fit(Model::kExp, x, y, f, out);
}
uint16_t StatAbExpRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out) {
  return Fit(Model::kAbExp, x, y, f, out);
}
uint16_t StatPowerRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out) {
  return Fit(Model::kPower, x, y, f, out);
}

}  // namespace statcalc
