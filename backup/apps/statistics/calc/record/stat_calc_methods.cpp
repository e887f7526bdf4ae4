// The calculation methods of the record: one- and two-variable statistics,
// the regression glue and the box plot, each filling its result slots.
#include <cstring>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"
#include "backup/apps/statistics/calc/descriptive/stat_order_stats.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/memstore/system/busy_clock.h"

namespace statcalc {

namespace {

// Passes the code on and, when it is not 0, marks the record as holding no results. Slots already
// written keep their values, so resultsPresent, not the slots, tells whether a set is complete.
uint16_t Fail(StatCalcRecord& r, uint16_t code) {
  if (code != 0) r.resultsPresent = 0;
  return code;
}

// Between p and q inclusive, either order.
bool Between(const Real& p, const Real& q, const Real& v) {
  // When p is not above v, only the test against q is left; when p is above v, q has to be the
  // lower bound. With p = 5, q = 2, v = 3 the first comparison gives greater and 2 <= 3 decides.
  // Values that cannot be compared count as outside.
  const BcdRelation pv = Compare(p, v);
  if (pv == BcdRelationError) return false;
  if (pv != BcdGreater) return LessEq(v, q);
  return LessEq(q, v);
}

// One whisker end. `edgeInside` is how the data extreme lies against the
// fence, seen from inside the box: less means inside, equal means on the
// fence (flagged). Otherwise the end is the value beyond the quartile
// nearest the fence, flagged when one is found. Returns a break code.
uint16_t WhiskerEnd(BcdRelation edgeInside, const Real& edge, const Real& fence, const Real& quartile,
                    const Values& x, Real& end, uint8_t& flag) {
  if (edgeInside == BcdEqual) {
    flag = 1;
    end = edge;
    return 0;
  }
  // The flag is not written on this path, so the caller must have set it to 0 beforehand, as
  // CalcBoxPlot does.
  if (edgeInside == BcdLess) {
    end = edge;
    return 0;
  }
  // The search starts at the quartile and accepts a value only between the fence and the end found
  // so far, so the end can only move towards the fence and x needs no sorting. With fence 1,
  // quartile 4 and x = 3, 2, 0 the end goes 4, 3, 2, and 0 is refused as beyond the fence. If
  // nothing qualifies, the quartile stays the end.
  end = quartile;
  for (const Real& xi : x) {
    if (Between(fence, quartile, xi) && Between(fence, end, xi)) {
      flag = 1;
      end = xi;
    }
    if (const uint16_t b = StatPollBreak()) return b;
  }
  return 0;
}

}  // namespace

// Fills slots 0 to 12 in the layout VariablesOf gives for kCalcOneVariable. A nonzero tolerant
// lets a quartile that ends in an error other than 1 or 4 stay in its slot as an error value; with
// 0 such an error ends the calculation.
uint16_t StatCalcRecord::CalcOneVariable(uint8_t tolerant) {
  calcType = kCalcOneVariable;
  const bool useFreq = freqIsOne == 0;
  Values x, f;
  const uint16_t read = useFreq ? StatReadLists({XList(), FreqList()}, {&x, &f}) : StatReadList(XList(), x);
  if (read != 0) return Fail(*this, read);
  OneVarSums sums;
  const int r = useFreq ? StatOneVarSumsFreq(x, f, sums) : StatOneVarSums(x, sums);
  // On failure the sums carry their error number in n.
  if (r == 1) return Fail(*this, sums.n.ErrorCode());
  Real quartiles[3];
  using Plain = int (*)(const Values&, Real&);
  using Weighted = int (*)(const Values&, const Values&, Real&);
  const Plain plain[3] = {StatListQuartile1, StatListMedian, StatListQuartile3};
  const Weighted weighted[3] = {StatListQuartile1Freq, StatListMedianFreq, StatListQuartile3Freq};
  for (int q = 0; q < 3; ++q) {
    const int bad = useFreq ? weighted[q](x, f, quartiles[q]) : plain[q](x, quartiles[q]);
    uint16_t code = 0;
    // IsFatalResult must stay the left operand: it fills code even when it answers false, and Fail
    // needs that code when tolerant is 0.
    if (bad == 1 && (IsFatalResult(quartiles[q], &code) || tolerant == 0)) return Fail(*this, code);
  }
  const uint16_t mm = StatListMinMax(x, results[6], results[10]);
  if (mm == 1) return Fail(*this, 1);
  std::vector<Real> modes;
  const uint16_t mode = StatListMode(x, useFreq ? &f : nullptr, modes, results[11], results[12]);
  if (mode == 1) return Fail(*this, 1);
  // Any mode failure but 1 is kept as an error value in both mode slots, and the ModeStat list is
  // then left alone. On success the modes go out to ModeStat at once, ahead of StoreResults, which
  // is why Calculate clears after a failure.
  if (mode != 0) {
    results[11] = results[12] = Real::Error(mode);
  } else if (StatResultListReplace(kVarModeStat, modes) != 0) {
    return Fail(*this, 4);
  }
  results[0] = sums.n;
  results[1] = sums.mean;
  results[2] = sums.sum;
  results[3] = sums.sumSquares;
  results[4] = sums.sigmaN;
  results[5] = sums.sigmaN1;
  results[7] = quartiles[0];
  results[8] = quartiles[1];
  results[9] = quartiles[2];
  resultsPresent = 1;
  return 0;
}

// Runs the one-variable sums over x and over y with the same frequencies, then adds the sum of
// products and the extremes. Slots 0 to 15 follow the kCalcTwoVariable table in VariablesOf; n is
// stored once, from x.
uint16_t StatCalcRecord::CalcTwoVariable() {
  calcType = kCalcTwoVariable;
  const bool useFreq = freqIsOne == 0;
  Values x, y, f;
  const uint16_t read = useFreq ? StatReadLists({XList(), YList(), FreqList()}, {&x, &y, &f})
                                : StatReadLists({XList(), YList()}, {&x, &y});
  if (read != 0) return Fail(*this, read);
  OneVarSums sx, sy;
  if ((useFreq ? StatOneVarSumsFreq(x, f, sx) : StatOneVarSums(x, sx)) == 1) return Fail(*this, sx.n.ErrorCode());
  if ((useFreq ? StatOneVarSumsFreq(y, f, sy) : StatOneVarSums(y, sy)) == 1) return Fail(*this, sy.n.ErrorCode());
  // Both passes must agree on n before any pairs are formed; otherwise the result is error 9.
  if (!Equal(sx.n, sy.n)) return Fail(*this, 9);
  Real sxy = Real::Int(0);
  for (size_t i = 0; i < x.size(); ++i) {
    // The frequency weighs the whole product: pairs (2, 3) with frequency 2 and (4, 1) with
    // frequency 1 give 12 + 4 = 16.
    sxy += useFreq ? f[i] * (x[i] * y[i]) : x[i] * y[i];
    if (sxy.IsError()) break;
    if (const uint16_t b = StatPollBreak()) return Fail(*this, b);
  }
  StatCheckResult(sxy);
  uint16_t code = 0;
  // Only errors 1 and 4 stop here; any other error stays in sxy and is stored in slot 11 as the
  // result.
  if (sxy.IsError() && IsFatalResult(sxy, &code)) return Fail(*this, code);
  for (int list = 0; list < 2; ++list) {
    // List 0 (x) fills slots 12 and 13, list 1 (y) slots 14 and 15, minimum first.
    const uint16_t r = StatListMinMax(list == 0 ? x : y, results[12 + 2 * list], results[13 + 2 * list]);
    if (r == 1 || r == 4) return Fail(*this, r);
  }
  results[0] = sx.n;
  results[1] = sx.mean;
  results[2] = sx.sum;
  results[3] = sx.sumSquares;
  results[4] = sx.sigmaN;
  results[5] = sx.sigmaN1;
  results[6] = sy.mean;
  results[7] = sy.sum;
  results[8] = sy.sumSquares;
  results[9] = sy.sigmaN;
  results[10] = sy.sigmaN1;
  results[11] = sxy;
  resultsPresent = 1;
  return 0;
}

namespace {

// Reads x, y and (when used) the frequencies for a regression.
uint16_t ReadPairs(const StatCalcRecord& r, bool useFreq, Values& x, Values& y, Values& f) {
  if (useFreq) return StatReadLists({r.XList(), r.YList(), r.FreqList()}, {&x, &y, &f});
  return StatReadLists({r.XList(), r.YList()}, {&x, &y});
}

// Copies the finish's MSe (and r²), keeping the calculation unless it
// reports a break or no memory.
// Keeps the frame of a linear or polynomial fit for the residual list: the
// polynomial's own, or the line about the (weighted) means it goes through.
void KeepFitFrame(StatCalcRecord& r, int model, const Values& x, const Values& y, const Values* f,
                  const StatRegressionResult& coef) {
  // Degree 0 means that no frame is kept. Setting it first covers the models without a frame and
  // the early return below, so an earlier fit's frame cannot survive.
  r.fitFrameDegree = 0;
  if (model >= kModelQuad && model <= kModelQuart && coef.shifted) {
    r.fitShiftX = coef.shiftX;
    r.fitShiftY = coef.shiftY;
    // The model number doubles as the degree here, so model + 1 coefficients are copied, constant
    // term first.
    for (int j = 0; j <= model; ++j) r.fitFrame[j] = coef.frame[j];
    r.fitFrameDegree = model;
  } else if (model == kModelLinear && !x.empty() && x.size() == y.size()) {
    // The line is kept as y = shiftY + a * (x - shiftX). For points (1, 2) and (3, 6) with a = 2
    // the means are 2 and 4, and x = 3 gives 4 + 2 * 1 = 6. The constant term is 0 because the
    // line goes through the means.
    Real w = Real::Int(0), sx = Real::Int(0), sy = Real::Int(0);
    for (size_t i = 0; i < x.size(); ++i) {
      const Real weight = f != nullptr && i < f->size() ? (*f)[i] : Real::Int(1);
      w += weight;
      sx += weight * x[i];
      sy += weight * y[i];
    }
    // A total weight of 0 has no means; leaving here avoids the division and keeps the degree at
    // 0.
    if (IsZero(w)) return;
    r.fitShiftX = sx / w;
    r.fitShiftY = sy / w;
    r.fitFrame[0] = Real::Int(0);
    r.fitFrame[1] = coef.a;
    r.fitFrameDegree = 1;
  }
}

// Common last step of the least-squares style fits: keeps the frame, then stores MSe in slot 7
// and, with replaceRsq, r² in slot 6. The coefficients must already be in their slots, since
// resultsPresent is set here.
uint16_t Finish(StatCalcRecord& r, int model, const Values& x, const Values& y, const Values* f,
                const StatRegressionResult& coef, bool replaceRsq) {
  KeepFitFrame(r, model, x, y, f, coef);
  Real mse, rsq;
  uint16_t e = StatRegressionFinish(model, x, y, f, coef, r.angleUnit, mse, rsq);
  // Only 1 and 4 count as failures of the whole calculation. Any other error number is dropped and
  // the fit stands, with mse stored as it came back.
  if (e != 1 && e != 4) e = 0;
  r.results[7] = mse;
  if (replaceRsq) r.results[6] = rsq;
  r.resultsPresent = e == 0 ? 1 : 0;
  return e;
}

// Finishes a fit without frequencies that is given as its first `count`
// coefficients (a, b, c, d): they become both the fit and result slots 0 on.
uint16_t FinishCoefficients(StatCalcRecord& r, int model, const Values& x, const Values& y, const Real* out,
                            int count) {
  StatRegressionResult fit;
  // Four targets exist, so count may be at most 4; a smaller count leaves the later coefficients
  // of fit at their initial state.
  Real* coef[4] = {&fit.a, &fit.b, &fit.c, &fit.d};
  for (int s = 0; s < count; ++s) {
    *coef[s] = out[s];
    r.results[s] = out[s];
  }
  return Finish(r, model, x, y, nullptr, fit, false);
}

}  // namespace

// The degree must be 1 to 4, as it indexes kTypes and is also passed on as the model number.
// calcType changes only once the fit has succeeded.
uint16_t StatCalcRecord::CalcPolyRegression(int degree) {
  const bool useFreq = freqIsOne == 0;
  Values x, y, f;
  if (const uint16_t e = ReadPairs(*this, useFreq, x, y, f)) return Fail(*this, e);
  StatRegressionResult fit;
  if (const uint16_t e = StatPolyRegression(x, y, useFreq ? &f : nullptr, degree, fit)) return Fail(*this, e);
  const Real values[7] = {fit.a, fit.b, fit.c, fit.d, fit.e, fit.r, fit.r2};
  // Slots 0 to 4 take a to e, 5 takes r and 6 takes r². From degree 2 on, Finish overwrites slot 6
  // with its own r².
  for (int s = 0; s < 7; ++s) results[s] = values[s];
  static const int16_t kTypes[5] = {0, kCalcLinear, kCalcQuadratic, kCalcCubic, kCalcQuartic};
  calcType = kTypes[degree];
  return Finish(*this, degree, x, y, useFreq ? &f : nullptr, fit, degree >= 2);
}

uint16_t StatCalcRecord::CalcLinearisedRegression(int16_t type) {
  calcType = type;
  const bool useFreq = freqIsOne == 0;
  Values x, y, f;
  if (const uint16_t e = ReadPairs(*this, useFreq, x, y, f)) return Fail(*this, e);
  StatRegressionResult fit;
  const Values* freq = useFreq ? &f : nullptr;
  uint16_t e = 0;
  switch (type) {
    case kCalcLogarithmic: e = StatLogRegression(x, y, freq, fit); break;
    case kCalcExponential: e = StatExpRegression(x, y, freq, fit); break;
    case kCalcAbExponential: e = StatAbExpRegression(x, y, freq, fit); break;
    // Any type that is not one of the three above is fitted as a power model, so callers have to
    // pass one of the four linearised types.
    default: e = StatPowerRegression(x, y, freq, fit); break;
  }
  if (e != 0) return Fail(*this, e);
  results[0] = fit.a;
  results[1] = fit.b;
  results[5] = fit.r;
  results[6] = fit.r2;
  // The subtraction maps type to model, which holds only while the four types and the four models
  // are numbered consecutively in the same order.
  return Finish(*this, type - kCalcLogarithmic + kModelLog, x, y, freq, fit, false);
}

uint16_t StatCalcRecord::CalcMedMed() {
  calcType = kCalcMedMed;
  const bool useFreq = freqIsOne == 0;
  Values x, y, f;
  if (const uint16_t e = ReadPairs(*this, useFreq, x, y, f)) return Fail(*this, e);
  Real out[8];
  if (const uint16_t e = StatMedMedLine(x, y, useFreq ? &f : nullptr, out)) return Fail(*this, e);
  // The line's two coefficients come first, then three pairs. The pairs are split up: their first
  // members go to slots 8 to 10, their second members to 11 to 13. Finish is not called, so no MSe
  // is stored.
  results[0] = out[0];
  results[1] = out[1];
  results[8] = out[2];
  results[9] = out[4];
  results[10] = out[6];
  results[11] = out[3];
  results[12] = out[5];
  results[13] = out[7];
  resultsPresent = 1;
  return 0;
}

uint16_t StatCalcRecord::CalcSinRegression() {
  calcType = kCalcSinusoidal;
  Values x, y, none;
  // The frequency list is not read for this model, even when one is set; the same holds for the
  // logistic one.
  if (const uint16_t e = ReadPairs(*this, false, x, y, none)) return Fail(*this, e);
  Real out[4];
  // angleUnit must be current at this point; Calculate refreshes it before each run.
  if (const uint16_t e = StatSinRegression(x, y, angleUnit, out)) return Fail(*this, e);
  return FinishCoefficients(*this, kModelSin, x, y, out, 4);
}

uint16_t StatCalcRecord::CalcLogisticRegression() {
  calcType = kCalcLogistic;
  Values x, y, none;
  if (const uint16_t e = ReadPairs(*this, false, x, y, none)) return Fail(*this, e);
  Real out[3];
  if (const uint16_t e = StatLogisticRegression(x, y, out)) return Fail(*this, e);
  return FinishCoefficients(*this, kModelLogistic, x, y, out, 3);
}

// Slot 1 is the minimum, 2 and 6 the whisker ends, 3 to 5 the quartiles, 7 the maximum, 8 and 9
// the fences. Any failing quartile ends the calculation, unlike the tolerant one-variable case.
// calcType is not set here.
uint16_t StatCalcRecord::CalcBoxPlot(uint8_t withOutliers) {
  std::memset(results[0].v.bytes + 4, 0, 8);
  SysBusyClockStart();
  const bool useFreq = freqIsOne == 0;
  Values x, f;
  const uint16_t read = useFreq ? StatReadLists({XList(), FreqList()}, {&x, &f}) : StatReadList(XList(), x);
  if (read != 0) return Fail(*this, read);
  const uint16_t mm = StatListMinMax(x, results[1], results[7]);
  if (mm == 1 || mm == 4) return Fail(*this, mm);
  const int q1 = useFreq ? StatListQuartile1Freq(x, f, results[3]) : StatListQuartile1(x, results[3]);
  if (q1 == 1) return Fail(*this, results[3].ErrorCode());
  const int med = useFreq ? StatListMedianFreq(x, f, results[4]) : StatListMedian(x, results[4]);
  if (med == 1) return Fail(*this, results[4].ErrorCode());
  const int q3 = useFreq ? StatListQuartile3Freq(x, f, results[5]) : StatListQuartile3(x, results[5]);
  if (q3 == 1) return Fail(*this, results[5].ErrorCode());
  // Slot 10 holds the two whisker flags as raw bytes, low end first, so it must not be read as a
  // number.
  uint8_t* flags = results[10].v.bytes;
  flags[0] = flags[1] = 0;
  // The plain plot needs no fences; slots 2, 6, 8 and 9 are not written in this case.
  if (!withOutliers) {
    resultsPresent = 1;
    return 0;
  }
  const Real q1v = results[3], q3v = results[5], minX = results[1], maxX = results[7];
  // k starts as 1.5 and is multiplied by q1 - q3, which is not positive, so adding it to q1 moves
  // down and subtracting it from q3 moves up. Quartiles 4 and 8 give k = -6 and fences -2 and 14.
  Real k = Real::Of(0.5) + Real::Int(1);
  Real d = q1v - q3v;
  CheckError(d);
  k = k * d;
  CheckError(k);
  results[8] = q1v + k;
  CheckError(results[8]);
  results[9] = q3v - k;
  CheckError(results[9]);
  const Real lowFence = results[8], highFence = results[9];
  // The operands are swapped between the two calls so that less means inside the fence on both
  // sides: fence below minimum here, maximum below fence in the next call.
  if (const uint16_t b = WhiskerEnd(Compare(lowFence, minX), minX, lowFence, q1v, x, results[2], flags[0])) {
    return Fail(*this, b);
  }
  if (const uint16_t b = WhiskerEnd(Compare(maxX, highFence), maxX, highFence, q3v, x, results[6], flags[1])) {
    return Fail(*this, b);
  }
  resultsPresent = 1;
  return 0;
}

}  // namespace statcalc
