// The mean square error of a fitted model (and r² of the polynomial fits),
// shared by every regression but the median-median line.
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

namespace {

// The prediction of a model at x (models 6 to 8 in log space: L).
Real Predict(int model, const Real& x, const StatRegressionResult& c, const Real& lnA, const Real& lnB,
             int angleUnit) {
  switch (model) {
    case kModelLinear: return (x * c.a) + c.b;
    case kModelQuad: return ((c.a * x) + c.b) * x + c.c;
    case kModelCubic: return (((c.a * x) + c.b) * x + c.c) * x + c.d;
    case kModelQuart: return ((((c.a * x) + c.b) * x + c.c) * x + c.d) * x + c.e;
    case kModelLog: return (Ln(x) * c.b) + c.a;
    case kModelExp: return (x * c.b) + lnA;
    case kModelAbExp: return (x * lnB) + lnA;
    case kModelPower: return (Ln(x) * c.b) + lnA;
    case kModelSin: {
      Real b = c.b;
      Real phase = c.c;
      if (angleUnit != 1) {
        // Coefficients in degrees.
        const Real toRadians = Real::Of(3.14159265358980) / Real::Int(180);
        b = b * toRadians;
        phase = phase * toRadians;
      }
      return c.a * Sin((x * b) + phase) + c.d;
    }
    case kModelLogistic: return c.c / (c.a * Exp(-(x * c.b)) + Real::Int(1));
    default: return Real::Undefined();
  }
}

}  // namespace

uint16_t StatRegressionFinish(int model, const Values& x, const Values& y, const Values* f,
                              const StatRegressionResult& coef, int angleUnit, Real& mse, Real& rsq) {
  rsq = Real::Int(0);
  mse = Real::Int(0);
  const bool useFreq = f != nullptr && model <= kModelPower;
  const size_t n = y.size();
  const bool poly = model >= kModelQuad && model <= kModelQuart;
  const bool logSpace = model >= kModelExp && model <= kModelPower;
  auto fail = [&](uint16_t code) {
    mse = rsq = Real::Error(code);
    return code;
  };
  if (n == 0 || n > kStatMaxListCount || x.size() != n) return fail(9);
  Real w = Real::Int(0);
  // Sums of the distances from the first point: their means are the
  // centroid's offsets to its full precision, where x̄ and ȳ themselves
  // would lose digits to their 13 when the data lie far from 0.
  const Real x0 = x[0];
  const Real y0 = y[0];
  Real sdx = Real::Int(0);
  Real sdy = Real::Int(0);
  // The logarithmic model is the line in ln x: its offsets likewise.
  const bool logLine = model == kModelLog && Ln(x0).IsFinite();
  const Real lnX0 = logLine ? Ln(x0) : Real::Int(0);
  Real sdl = Real::Int(0);
  bool negative = false;
  bool anyNonZero = false;
  for (size_t i = 0; i < n; ++i) {
    if (useFreq) {
      const Real& fi = (*f)[i];
      if (Less(fi, Real::Int(0))) negative = true;
      if (!IsZero(fi)) anyNonZero = true;
      w += fi;
      sdx += fi * (x[i] - x0);
      sdy += fi * (y[i] - y0);
      if (logLine) sdl += fi * (Ln(x[i]) - lnX0);
    } else {
      sdx += x[i] - x0;
      sdy += y[i] - y0;
      if (logLine) sdl += Ln(x[i]) - lnX0;
    }
    if (const uint16_t b = StatPollBreak()) return fail(b);
  }
  if (!useFreq) w = Real::Int(static_cast<int32_t>(n));
  if (useFreq && !anyNonZero) return fail(9);
  // The line goes through (x̄, ȳ): its residuals taken about the means keep
  // their digits where x lies far from 0 (a·x + b cancels there).
  const Real offsetX = sdx / w;
  const Real offsetY = sdy / w;
  const Real offsetL = sdl / w;
  Real lnA, lnB;
  if (logSpace) {
    lnA = Ln(coef.a);
    lnB = Ln(coef.b);
    if (!lnA.IsFinite() || (model == kModelAbExp && !lnB.IsFinite())) {
      mse = rsq = Real::Error(53);
      return 0;
    }
  }
  Real ssRes = Real::Int(0);
  Real ssTot = Real::Int(0);
  for (size_t i = 0; i < n; ++i) {
    if ((model == kModelLog || model == kModelPower) && !Ln(x[i]).IsFinite()) {
      mse = rsq = Real::Error(53);
      return 0;
    }
    Real predicted;
    Real observed = y[i];
    if (poly && coef.shifted) {
      predicted = StatFrameValue(coef.frame, model, x[i] - coef.shiftX);
      observed = y[i] - coef.shiftY;
    } else if (model == kModelLinear) {
      predicted = ((x[i] - x0) - offsetX) * coef.a;
      observed = (y[i] - y0) - offsetY;
    } else if (logLine) {
      predicted = ((Ln(x[i]) - lnX0) - offsetL) * coef.b;
      observed = (y[i] - y0) - offsetY;
    } else {
      predicted = Predict(model, x[i], coef, lnA, lnB, angleUnit);
    }
    if (logSpace) {
      observed = Ln(y[i]);
      if (!observed.IsFinite()) {
        mse = rsq = Real::Error(53);
        return 0;
      }
    }
    const Real residual = observed - predicted;
    Real term = model == kModelLogistic ? Square(residual) : residual * residual;
    if (useFreq) term = term * (*f)[i];
    ssRes += term;
    // About the centroid's offset: ȳ itself keeps only 13 digits of data
    // far from 0.
    const Real spread = (y[i] - y0) - offsetY;
    if (poly) ssTot += useFreq ? Square(spread) * (*f)[i] : Square(spread);
    if (const uint16_t b = StatPollBreak()) return fail(b);
  }
  if (poly && coef.residualsKnown) ssRes = coef.residualSquares;
  int k = 2;
  if (poly) k = model + 1;
  if (model >= kModelSin) {
    mse = ssRes / (Real::Int(static_cast<int32_t>(n)) - Real::Int(2));
  } else {
    mse = ssRes / (w - Real::Int(k));
  }
  CheckValue(mse);
  if (poly) {
    rsq = Real::Int(1) - (ssRes / ssTot);
    CheckValue(rsq);
  }
  if (model <= kModelPower) {
    if (!Less(Real::Int(k), w)) mse = Real::Error(53);
    if (negative) {
      mse = Real::Error(16);
      if (poly) rsq = Real::Error(16);
    }
  }
  return 0;
}

}  // namespace statcalc
