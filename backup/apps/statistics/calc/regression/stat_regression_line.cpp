/*
 * Fits the weighted line y = a·x + b in one pass over the pairs and derives slope, intercept, r
 * and r² from the same six sums. Both lists are first shifted by their minima, which keeps the
 * products small; only the intercept needs the shift undone. The result is reset at the start and
 * filled after the last check, so a failed fit leaves no partial coefficients.
 */
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

uint16_t StatLinearFit(const Values& x, const Values& y, const Values* f, StatRegressionResult& out) {
  out = StatRegressionResult{};
  const size_t n = x.size();
  if (n == 0 || n > kStatMaxListCount) return 9;
  Real m, unused, q;
  if (const uint16_t e = StatListMinMax(x, m, unused)) return e;
  if (const uint16_t e = StatListMinMax(y, q, unused)) return e;
  Real w = Real::Int(0), sx = w, sy = w, sxy = w, sxx = w, syy = w;
  bool anyNonZero = false;
  for (size_t i = 0; i < n; ++i) {
    const Real xs = x[i] - m;
    const Real ys = y[i] - q;
    if (f != nullptr) {
      const Real& fi = (*f)[i];
      // A negative frequency counts as nonzero and enters the sums; only frequencies that are all
      // zero give 9 below.
      if (!IsZero(fi)) anyNonZero = true;
      w += fi;
      sx += xs * fi;
      sy += ys * fi;
      sxy += (xs * ys) * fi;
      sxx += Square(xs) * fi;
      syy += Square(ys) * fi;
    } else {
      sx += xs;
      sy += ys;
      sxy += xs * ys;
      sxx += Square(xs);
      syy += Square(ys);
    }
    if (const uint16_t b = StatPollBreak()) return b;
  }
  if (f == nullptr) {
    w = Real::Int(static_cast<int32_t>(n));
  } else if (!anyNonZero) {
    return 9;
  }
  // For x = 1, 2, 3 and y = 3, 5, 7 the shifted sums are sx 3, sy 6, sxy 10, sxx 5, syy 20, so pxy
  // = 12, pxx = 6, pyy = 24, hence a = 2, b = (0 - 2·1) + 3 = 1 and r = 12/√144 = 1.
  const Real pxy = w * sxy - sx * sy;
  const Real pxx = w * sxx - sx * sx;
  const Real pyy = w * syy - sy * sy;
  Real a = pxy / pxx;
  if (a.IsError()) return a.ErrorCode();
  Real b = (((sy - a * sx) / w) - a * m) + q;
  if (b.IsError()) return b.ErrorCode();
  Real r = pxy / Sqrt(pxx * pyy);
  if (r.IsError()) return 53;
  const Real one = Real::Int(1);
  // Two points lie on their line exactly, so anything beyond ±1 is rounding and is cut off.
  if (n == 2) {
    if (Less(r, -one)) r = -one;
    if (Greater(r, one)) r = one;
  }
  static const Real kLimit = Real::Of(1.0000000004);
  // With more points a small excess is let through uncut. r² meets the same limit with about twice
  // the excess: r = 1.0000000003 passes here, but its square fails below.
  if (Greater(Abs(r), kLimit)) return 53;
  Real r2 = r * r;
  if (r2.IsError()) return 53;
  if (n == 2 && Greater(r2, one)) r2 = one;
  if (Greater(r2, kLimit)) return 53;
  out.a = a;
  out.b = b;
  out.c = out.d = out.e = Real::Int(0);
  out.r = r;
  out.r2 = r2;
  return 0;
}

}  // namespace statcalc
