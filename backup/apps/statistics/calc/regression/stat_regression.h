#pragma once
// The regressions over paired values already read and checked: the
// straight line (also the core of the linearised models), the polynomial
// fits of degree 2 to 4 on data shifted by the minima (by reflections, or
// where those decline by the normal equations), the logarithmic,
// exponential, ab-exponential and power models, and the shared finish that gives the mean square error (and r² of the
// polynomial fits). Weights are the frequencies when given, else 1.
//
// Each fit answers 0 or an error number: 9 all weights zero, 15 an
// overflowing result, 53 too few points, a logarithm of a non-positive
// value, a singular system or an undefined result, 1 break.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// a, b, c, d, e, r, r² (unused slots zero). The polynomial fits of degree
// 2 to 4 also keep the frame they were solved in: x and y less shiftX and
// shiftY, and the coefficients there by rising power; the finish predicts
// in that frame (shifted back, the coefficients cancel at clustered x).
struct StatRegressionResult {
  Real a, b, c, d, e, r, r2;
  bool shifted = false;
  Real shiftX, shiftY;
  Real frame[5];
  // Set where the fit itself knows its residuals' weighted sum of squares
  // better than 13-digit predictions can tell it.
  bool residualsKnown = false;
  Real residualSquares;
};

// A fit's value in its own frame at xs (x less the frame's shift): the
// coefficients by rising power, by Horner's rule from the highest.
inline Real StatFrameValue(const Real* frame, int degree, const Real& xs) {
  Real value = frame[degree];
  for (int j = degree - 1; j >= 0; --j) value = value * xs + frame[j];
  return value;
}

// The models the finish knows, by number.
enum StatModelType { kModelLinear = 1, kModelQuad, kModelCubic, kModelQuart, kModelLog, kModelExp, kModelAbExp,
                     kModelPower, kModelSin, kModelLogistic };

using Values = std::vector<Real>;

// y = a·x + b with r and r².
uint16_t StatLinearFit(const Values& x, const Values& y, const Values* f, StatRegressionResult& out);
// Degree 1 to 4, coefficients by falling power.
uint16_t StatPolyRegression(const Values& x, const Values& y, const Values* f, int degree, StatRegressionResult& out);
uint16_t StatLogRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out);
uint16_t StatExpRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out);
uint16_t StatAbExpRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out);
uint16_t StatPowerRegression(const Values& x, const Values& y, const Values* f, StatRegressionResult& out);

// The median-median line: a, b, x1, y1, x2, y2, x3, y3. Frequencies must
// be whole (16; a frequency holding an error value 240).
uint16_t StatMedMedLine(const Values& x, const Values& y, const Values* f, Real out[8]);

// Sinusoidal regression: a, b, c, d (b and c in the angle unit: 1
// radians, 0 degrees). At least 4 points with 4 distinct x (else 53).
uint16_t StatSinRegression(const Values& x, const Values& y, int angleUnit, Real out[4]);
// Logistic regression: a, b, c. At least 3 points and 3 changes of x.
uint16_t StatLogisticRegression(const Values& x, const Values& y, Real out[3]);

// MSe of the model (and r² for models 2 to 4). 0 when it ran to the end,
// also with error values stored (too few points 53, a negative weight 16);
// otherwise the error number with both outputs holding it.
uint16_t StatRegressionFinish(int model, const Values& x, const Values& y, const Values* f,
                              const StatRegressionResult& coef, int angleUnit, Real& mse, Real& rsq);

// value^j for j 1 to 8 by the fixed squarings; other j: 53.
uint16_t StatIntPower(const Real& value, int j, Real& out);

}  // namespace statcalc
