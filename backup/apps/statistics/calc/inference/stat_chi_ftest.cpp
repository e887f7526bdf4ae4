// The chi-square test of independence and the two-sample F test.
#include <vector>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

// Works on a copy of the table: the observed counts are read and checked, then chi2 is summed
// column by column while the expected counts are collected. These are written back into the same
// matrix only after p has passed its check, so an earlier error leaves the observed counts as they
// were.
uint16_t StatChiTest(int16_t, ChiTestRecord& r) {
  const char* folder = r.observed.folder;
  const char* name = r.observed.name;
  uint8_t kinds = 0;
  const int status = McsMatrixKinds(folder, name, &kinds);
  if (status == 48 || status == 64) return 65;
  if (status != 0) return 4;
  if (kinds & 0x02) return 16;
  if (kinds != 0x01) return 8;
  uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims(folder, name, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return 4;
  if (rows == 0 || columns == 0) return 9;
  if (rows == 1 || columns == 1) return 16;
  std::vector<Real> o(rows * columns);
  for (uint32_t i = 0; i < rows; ++i) {
    for (uint32_t j = 0; j < columns; ++j) {
      uint32_t size = 0;
      uint8_t* data = nullptr;
      int kind = 0;
      // Exactly 12 bytes are copied into each Real, so an element that is shorter or of another
      // kind has to be refused first.
      if (McsLocateMatrixElement(folder, name, i, j, &size, &data, &kind) != 0 || size < 12 || kind != 1) return 4;
      std::copy(data, data + 12, o[i * columns + j].v.bytes);
    }
  }
  std::vector<Real> rowSum(rows, Real::Int(0));
  Real total = Real::Int(0);
  for (uint32_t i = 0; i < rows; ++i) {
    for (uint32_t j = 0; j < columns; ++j) {
      if (const uint16_t e = StatCheckNonNegInteger(o[i * columns + j])) return e;
      rowSum[i] += o[i * columns + j];
      if (rowSum[i].IsError()) return rowSum[i].ErrorCode();
      if (const uint16_t b = StatPollBreak()) return b;
    }
    // An empty row would make its expected counts 0, and the chi2 term divides by their root.
    // Empty columns are refused below for the same reason.
    if (IsZero(rowSum[i])) return 53;
    total += rowSum[i];
  }
  std::vector<Real> expected(rows * columns);
  Real chi2 = Real::Int(0);
  const Real big = StatConstHuge();
  const Real e50 = Real::Of(1e50);
  for (uint32_t j = 0; j < columns; ++j) {
    Real colSum = Real::Int(0);
    for (uint32_t i = 0; i < rows; ++i) {
      colSum += o[i * columns + j];
      if (const uint16_t b = StatPollBreak()) return b;
    }
    if (IsZero(colSum)) return 53;
    for (uint32_t i = 0; i < rows; ++i) {
      Real e;
      // Tests whether colSum * rowSum stays below the limit without forming the product. Otherwise
      // both factors are scaled down by 1E50, and the scale is restored after the division by
      // total, when the result is no larger than either sum.
      if (Less(colSum, big / rowSum[i])) {
        e = colSum * rowSum[i] / total;
      } else {
        e = ((rowSum[i] / e50) * (colSum / e50) / total) * e50 * e50;
      }
      expected[i * columns + j] = e;
      const Real root = Sqrt(e);
      // Equals (o - e)² / e without squaring the counts themselves: for o = 12 and e = 9 the root
      // is 3, and (12/3 - 3)² = 1, the same as 3²/9.
      chi2 += Square(o[i * columns + j] / root - root);
      if (chi2.IsError()) return chi2.ErrorCode();
      if (const uint16_t b = StatPollBreak()) return b;
    }
  }
  r.df = Real::Int(static_cast<int32_t>((rows - 1) * (columns - 1)));
  // The p-value is the whole upper tail beyond chi2, which ChiCD takes
  // from the complement far out; a finite cut-off would turn the interval
  // round for a chi2 beyond it (counts of 1E12 and more).
  ChiCDRecord cd{chi2, Real::PlusInf(), r.df, {}};
  // From 1E16 on ChiCD takes both bounds for its limit and refuses them;
  // the tail beyond such a chi2 at a table's df is 0 in every digit.
  if (GreaterEq(chi2, Real::Of(1e16))) {
    cd.result = Real::Int(0);
  } else if (const uint16_t e = StatChiCD(cd)) {
    return e;
  }
  r.p = cd.result;
  if (const uint16_t e = CheckProbabilityResult(r.p)) return e;
  for (uint32_t i = 0; i < rows; ++i) {
    for (uint32_t j = 0; j < columns; ++j) {
      if (McsSetMatrixElement(folder, name, 12, i, j, 1, expected[i * columns + j].v.bytes) != 0) return 4;
    }
  }
  r.chi2 = chi2;
  if (const uint16_t e = CheckValue(r.chi2)) return e;
  if (const uint16_t e = CheckValue(r.df)) return e;
  // A perfect fit has the whole distribution beyond it, so p is set to exactly 1 in place of the
  // computed area.
  if (LessEq(r.chi2, Real::Int(0))) r.p = Real::Int(1);
  return 0;
}

// Form 1 summarises two lists into data1 and data2; otherwise the caller has filled in the
// deviations and sizes, and the mean results are not written. Both forms then share the same
// checks and the F computation.
uint16_t StatTwoSampleFTest(int16_t form, TwoSampleFTestRecord& r) {
  if (form == 1) {
    if (const uint16_t e = StatSummariseSample(r.data1)) return e;
    if (const uint16_t e = StatSummariseSample(r.data2)) return e;
    r.mean1Out = r.data1.mean;
    r.mean2Out = r.data2.mean;
  } else {
    if (const uint16_t e = RequireFinite(r.data1.sx)) return e;
    if (const uint16_t e = RequireFinite(r.data2.sx)) return e;
  }
  r.sx1Out = r.data1.sx;
  r.sx2Out = r.data2.sx;
  r.n1Out = r.data1.n;
  r.n2Out = r.data2.n;
  if (form == 1) {
    for (Real* v : {&r.sx1Out, &r.sx2Out, &r.mean1Out, &r.mean2Out}) {
      if (const uint16_t e = CheckValue(*v)) return e;
    }
  }
  if (const uint16_t e = StatCheckNonNegative(r.data1.sx)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.data1.n)) return e;
  if (const uint16_t e = StatCheckNonNegative(r.data2.sx)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.data2.n)) return e;
  const Real limit = Real::Int(2000000);
  if (Greater(r.data1.n, limit) || Greater(r.data2.n, limit)) return 53;
  const Real e150 = Real::Of(1e150);
  // Also catches a zero second deviation: sx1 is known not to be negative, so it is at least 0 *
  // 1E150 and the division below never sees a zero divisor.
  if (Less(r.data2.sx, Real::Int(1)) && GreaterEq(r.data1.sx, r.data2.sx * e150)) return 53;
  const Real q = r.data1.sx / r.data2.sx;
  // Covers divisors of 1 and above, which the previous test skips: 1E200 over 1 is stopped here,
  // before the ratio is squared.
  if (q.IsFinite() && GreaterEq(q, e150)) return 53;
  r.f = Square(q);
  if (const uint16_t e = CheckValue(r.f)) return e;
  const Real one = Real::Int(1);
  const Real df1 = r.data1.n - one, df2 = r.data2.n - one;
  FCDRecord lowerTail{Real::Int(0), r.f, df1, df2, {}};
  if (const uint16_t e = StatFCD(lowerTail)) return e;
  Real lower, upper, two;
  // The smaller tail is integrated directly and the larger one taken as its complement, since
  // subtracting an area near 1 from 1 would lose the digits of a small p. An area of 0.3 gives
  // lower 0.3, upper 0.7 and a two-sided 0.6.
  if (Less(lowerTail.result, Real::Of(0.5))) {
    lower = lowerTail.result;
    upper = one - lowerTail.result;
    two = Real::Int(2) * lowerTail.result;
  } else {
    // The area above f with (df1, df2) equals the area below 1/f with the degrees of freedom
    // exchanged, so both the bound and the df order must be swapped together.
    FCDRecord swapped{Real::Int(0), one / r.f, df2, df1, {}};
    if (const uint16_t e = StatFCD(swapped)) return e;
    upper = swapped.result;
    lower = one - swapped.result;
    two = Real::Int(2) * swapped.result;
  }
  if (r.alternative == 0) {
    // Twice a tail of about one half can round to just over 1, so the two-sided value is capped.
    r.p = Greater(two, one) ? one : two;
  } else if (r.alternative == 1) {
    r.p = lower;
  } else {
    r.p = upper;
  }
  return CheckProbabilityResult(r.p);
}

}  // namespace statcalc
