/*
 * Computes one-variable statistics over vectors in memory. Both sum routines accumulate the sums
 * first, let MeanFromSums settle the mean, and then make a second pass for the squared deviations,
 * which Deviation turns into the two sigmas. An error in an early result spreads to the results
 * that depend on it, while the others keep their values. A break inside a summing loop overwrites
 * the whole result set with its code.
 */
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

void OneVarSums::Fill(uint16_t code) {
  const Real e = Real::Error(code);
  n = mean = sum = sumSquares = sigmaN = sigmaN1 = e;
}

namespace {

// The slots run in the order of the struct, so firstSlot = 1 keeps n and overwrites the other
// five.
void FillFrom(OneVarSums& out, const Real& e, int firstSlot) {
  Real* slots[6] = {&out.n, &out.mean, &out.sum, &out.sumSquares, &out.sigmaN, &out.sigmaN1};
  for (int i = firstSlot; i < 6; ++i) *slots[i] = e;
}

// Square root of SS / d with SS <= 0 taken as 0.
Real Deviation(Real ss, const Real& d) {
  // Negative weights can make the weighted sum of squares negative; the clamp then gives 0 instead
  // of the root of a negative number. The divisor must not be zero, so callers deal with n = 1
  // before passing n - 1.
  if (LessEq(ss, Real::Int(0))) ss = Real::Int(0);
  return Sqrt(ss / d);
}

// The mean from the sums, with out.n and out.sum already filled. False when
// an error in the sum, the mean or the sum of squares already decides every
// result left (those results are then filled).
bool MeanFromSums(const Real& sum, const Real& sumSquares, const Real& n, OneVarSums& out, Real& mean) {
  if (sum.IsError()) {
    FillFrom(out, sum, 1);
    return false;
  }
  mean = sum / n;
  CheckValue(mean);
  out.mean = mean;
  // An error in the mean also replaces the sum of squares, while the plain sum keeps the value the
  // caller stored.
  if (mean.IsError()) {
    out.sumSquares = out.sigmaN = out.sigmaN1 = mean;
    return false;
  }
  if (sumSquares.IsError()) {
    out.sigmaN = out.sigmaN1 = sumSquares;
    return false;
  }
  return true;
}

}  // namespace

int StatOneVarSums(const std::vector<Real>& x, OneVarSums& out) {
  const Real n = Real::Int(static_cast<int32_t>(x.size()));
  out.n = n;
  Real sum = Real::Int(0);
  Real sumSquares = Real::Int(0);
  for (const Real& xi : x) {
    sum += xi;
    sumSquares += Square(xi);
    if (const uint16_t b = StatPollBreak()) {
      out.Fill(b);
      return 1;
    }
  }
  CheckError(sum);
  StatCheckResult(sum);
  StatCheckResult(sumSquares);
  out.sum = sum;
  out.sumSquares = sumSquares;
  Real mean;
  if (!MeanFromSums(sum, sumSquares, n, out, mean)) return 0;
  // For 1, 2, 3, 4 the mean is 2.5 and ss = 2.25 + 0.25 + 0.25 + 2.25 = 5, so sigmaN is the root
  // of 5/4 and sigmaN1 the root of 5/3.
  Real ss = Real::Int(0);
  for (const Real& xi : x) {
    ss += Square(xi - mean);
    if (const uint16_t b = StatPollBreak()) {
      out.Fill(b);
      return 1;
    }
  }
  if (ss.IsError() || Compare(ss, Real::Int(0)) == BcdRelationError) {
    out.sigmaN = out.sigmaN1 = Real::Error(53);
    return 0;
  }
  out.sigmaN = Deviation(ss, n);
  CheckValue(out.sigmaN);
  // A single value would make the divisor n - 1 zero, so sigmaN1 becomes error 53 while sigmaN
  // stays valid.
  if (Equal(n, Real::Int(1))) {
    out.sigmaN1 = Real::Error(53);
    return 0;
  }
  out.sigmaN1 = Deviation(ss, n - Real::Int(1));
  CheckValue(out.sigmaN1);
  return 0;
}

// f is indexed by the positions of x and must be at least as long.
int StatOneVarSumsFreq(const std::vector<Real>& x, const std::vector<Real>& f, OneVarSums& out) {
  Real total;
  if (StatFreqListSum(f, total)) {
    out.Fill(total.ErrorCode());
    return 1;
  }
  // The total weight is the divisor of the mean, so weights such as 2 and -2 must stop here.
  if (IsZero(total)) {
    out.Fill(53);
    return 1;
  }
  Real n = Real::Int(0);
  Real sum = Real::Int(0);
  Real sumSquares = Real::Int(0);
  for (size_t i = 0; i < x.size(); ++i) {
    n += f[i];
    sum += x[i] * f[i];
    sumSquares += Square(x[i]) * f[i];
    if (const uint16_t b = StatPollBreak()) {
      out.Fill(b);
      return 1;
    }
  }
  CheckValue(n);
  CheckValue(sum);
  CheckValue(sumSquares);
  out.n = n;
  out.sum = sum;
  out.sumSquares = sumSquares;
  if (n.IsError()) {
    out.Fill(n.ErrorCode());
    return 1;
  }
  Real mean;
  if (!MeanFromSums(sum, sumSquares, n, out, mean)) return 0;
  Real ss = Real::Int(0);
  for (size_t i = 0; i < x.size(); ++i) {
    ss += Square(x[i] - mean) * f[i];
    if (const uint16_t b = StatPollBreak()) {
      out.Fill(b);
      return 1;
    }
  }
  const Real zero = Real::Int(0);
  const Real one = Real::Int(1);
  // A negative total weight with scatter has no real deviation.
  if (Less(n, zero) && Greater(ss, zero)) {
    out.sigmaN = Real::Error(17);
  } else {
    out.sigmaN = Deviation(ss, n);
    CheckValue(out.sigmaN);
  }
  if (Equal(n, one)) {
    out.sigmaN1 = Real::Error(53);
    return 0;
  }
  // Fractional weights can total less than 1: x = 1, 3 with weights 0.25 each gives n = 0.5, ss =
  // 0.5 and sigmaN = 1, but n - 1 = -0.5 would put a negative number under the root.
  if (Less(n, one) && Greater(ss, zero)) {
    out.sigmaN1 = Real::Error(17);
    return 0;
  }
  out.sigmaN1 = Deviation(ss, n - one);
  CheckValue(out.sigmaN1);
  return 0;
}

// One scan tracks both ends, starting from the first element, so a list of one value returns it as
// both minimum and maximum. A break discards the partial extremes.
uint16_t StatListMinMax(const std::vector<Real>& x, Real& min, Real& max) {
  if (x.empty()) {
    min = max = Real::Error(9);
    return 9;
  }
  min = max = x[0];
  for (size_t i = 1; i < x.size(); ++i) {
    if (const uint16_t b = StatPollBreak()) {
      min = max = Real::Error(b);
      return b;
    }
    const BcdRelation low = Compare(x[i], min);
    if (low == BcdRelationError) {
      min = max = x[i];
      return x[i].ErrorCode();
    }
    if (low == BcdLess) min = x[i];
    const BcdRelation high = Compare(x[i], max);
    if (high == BcdRelationError) {
      max = x[i];
      return x[i].ErrorCode();
    }
    if (high == BcdGreater) max = x[i];
  }
  return 0;
}

}  // namespace statcalc
