// Sinusoidal regression y = a·sin(b·x + c) + d. For a fixed b the model is
// linear in d, a·sin c and a·cos c; the frequency b is searched alone: an
// estimate from the sign changes of the centred data, a scan in steps of
// π/(4·range) until G (half the slope of the residual sum of squares in b)
// changes sign, and Brent's method on the bracket.
//
// The upward scan and the root search have no natural end: they are
// capped (kMaxScanSteps, kMaxRootIterations) and answer 53 at the cap.
#include <algorithm>
#include <numeric>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/regression/stat_linear_solve.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

namespace {

constexpr int kMaxScanSteps = 10000;
constexpr int kMaxRootIterations = 200;

Real Pi() {
  Real pi;
  BcdMakePi(pi.v);
  return pi;
}

struct SinData {
  Values x, y;
  Real h;  // the common step of equally spaced x, else 0
  bool constantY = false;
};

// The columns cos(b·x) and sin(b·x); by rotation when x is equally spaced.
void TrigColumns(const SinData& d, const Real& b, Values& cosv, Values& sinv) {
  const size_t n = d.x.size();
  cosv.resize(n);
  sinv.resize(n);
  if (IsZero(d.h)) {
    for (size_t i = 0; i < n; ++i) {
      const Real angle = b * d.x[i];
      cosv[i] = Cos(angle);
      sinv[i] = Sin(angle);
    }
    return;
  }
  const Real step = b * d.h;
  const Real qc = Cos(step), qs = Sin(step);
  const Real start = b * d.x[0];
  cosv[0] = Cos(start);
  sinv[0] = Sin(start);
  for (size_t k = 1; k < n; ++k) {
    cosv[k] = qc * cosv[k - 1] - qs * sinv[k - 1];
    sinv[k] = qs * cosv[k - 1] + qc * sinv[k - 1];
  }
}

// p0, p1, p2 of y ≈ p0 + p1·cos + p2·sin at b, and G(b).
uint16_t FitAt(const SinData& d, const Real& b, Real p[3], Real& g) {
  Values c, s;
  TrigColumns(d, b, c, s);
  const size_t n = d.x.size();
  Real sc = Real::Int(0), ss = sc, scc = sc, sss = sc, scs = sc, sy = sc, syc = sc, sys = sc;
  for (size_t i = 0; i < n; ++i) {
    sc += c[i];
    ss += s[i];
    scc += c[i] * c[i];
    sss += s[i] * s[i];
    scs += c[i] * s[i];
    sy += d.y[i];
    syc += d.y[i] * c[i];
    sys += d.y[i] * s[i];
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  const Real tiny = Real::Of(1e-14);
  Real a01 = sc, a02 = ss, a12 = scs;
  if (Less(Abs(a01), tiny * Abs(scc))) a01 = Real::Int(0);
  if (Less(Abs(a02), tiny * Abs(sss))) a02 = Real::Int(0);
  if (Less(Abs(a12), tiny * Abs(scc))) a12 = Real::Int(0);
  const Real t = tiny * Abs(sys);
  if (Greater(t, Abs(sy))) sy = Real::Int(0);
  if (Greater(t, Abs(syc))) syc = Real::Int(0);
  const Real nReal = Real::Int(static_cast<int32_t>(n));
  std::vector<Real> solution;
  if (const uint16_t e = StatSolveLinear({{nReal, a01, a02}, {a01, scc, a12}, {a02, a12, sss}}, {sy, syc, sys},
                                         solution)) {
    return e;
  }
  for (int k = 0; k < 3; ++k) p[k] = solution[static_cast<size_t>(k)];
  if (d.constantY) {
    // The right side is y times the first column of the matrix: the exact
    // solution is (y, 0, 0), which the elimination only approximates.
    p[0] = d.y[0];
    p[1] = p[2] = Real::Int(0);
  }
  g = Real::Int(0);
  for (size_t i = 0; i < n; ++i) {
    const Real r = d.y[i] - p[0] - p[1] * c[i] - p[2] * s[i];
    g += d.x[i] * r * (p[1] * s[i] - p[2] * c[i]);
  }
  if (g.IsError()) return g.ErrorCode() == 9 ? 0 : g.ErrorCode();
  return 0;
}

// G at b, counting values that repeat: five equal in a row is 53.
struct Evaluator {
  const SinData& data;
  Real reference;
  bool haveReference = false;
  int repeats = 0;
  uint16_t operator()(const Real& b, Real& g) {
    Real p[3];
    if (const uint16_t e = FitAt(data, b, p, g)) return e;
    if (!haveReference) {
      reference = g;
      haveReference = true;
      return 0;
    }
    const BcdRelation same = Compare(g, reference);
    if (same == BcdRelationError) return 53;
    if (same == BcdEqual) {
      if (++repeats >= 5) return 53;
    } else {
      reference = g;
      repeats = 0;
    }
    return 0;
  }
};

bool SameSign(const Real& a, const Real& b) { return Greater(Real::Int(0), -(a * b)); }

// Brent's root search on [lo, hi] with G(lo) ≤ 0 ≤ G(hi); the root in b.
uint16_t Refine(Evaluator& eval, Real aPoint, Real fa, Real bPoint, Real fb, const Real& scanStep, Real& root) {
  const Real zero = Real::Int(0), half = Real::Of(0.5), two = Real::Int(2), three = Real::Int(3);
  Real c = bPoint, fc = fb, d = bPoint - aPoint, e = d;
  for (int iteration = 0; iteration < kMaxRootIterations; ++iteration) {
    if (IsZero(fb)) {
      root = bPoint;
      return 0;
    }
    if (SameSign(fb, fc)) {
      c = aPoint;
      fc = fa;
      d = e = bPoint - aPoint;
    }
    if (Less(Abs(fc), Abs(fb))) {
      aPoint = bPoint;
      bPoint = c;
      c = aPoint;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const Real tol = Real::Of(5e-7) * (Greater(Abs(bPoint), scanStep) ? Abs(bPoint) : scanStep);
    const Real m = half * (c - bPoint);
    if (Less(Abs(m), tol) || IsZero(fb)) {
      root = bPoint;
      return 0;
    }
    if (Less(Abs(e), tol) || Less(Abs(fa), Abs(fb))) {
      d = e = m;
    } else {
      const Real s = fb / fa;
      Real p, q;
      if (Equal(aPoint, c)) {
        p = two * m * s;
        q = Real::Int(1) - s;
      } else {
        const Real qq = fa / fc;
        const Real r = fb / fc;
        p = s * (two * m * qq * (qq - r) - (bPoint - aPoint) * (r - Real::Int(1)));
        q = (qq - Real::Int(1)) * (r - Real::Int(1)) * (s - Real::Int(1));
      }
      if (Greater(p, zero)) {
        q = -q;
      } else {
        p = -p;
      }
      if (Less(two * p, three * m * q - Abs(tol * q)) && Less(p, Abs(half * e * q))) {
        e = d;
        d = p / q;
      } else {
        d = e = m;
      }
    }
    aPoint = bPoint;
    fa = fb;
    if (Greater(Abs(d), tol)) {
      bPoint = bPoint + d;
    } else {
      bPoint = Greater(bPoint, c) ? bPoint - tol : bPoint + tol;
    }
    if (const uint16_t err = eval(bPoint, fb)) return err;
  }
  return 53;
}

}  // namespace

uint16_t StatSinRegression(const Values& xIn, const Values& yIn, int angleUnit, Real out[4]) {
  const size_t n = xIn.size();
  if (n < 4) return 53;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Less(xIn[a], xIn[b]); });
  SinData data;
  for (size_t i : order) {
    data.x.push_back(xIn[i]);
    data.y.push_back(yIn[i]);
  }
  data.constantY = std::all_of(data.y.begin(), data.y.end(), [&](const Real& v) { return Equal(v, data.y[0]); });
  int distinct = 1;
  for (size_t i = 1; i < n && distinct < 4; ++i) {
    if (!Equal(data.x[i], data.x[i - 1])) ++distinct;
  }
  if (distinct < 4) return 53;
  if (const uint16_t brk = StatPollBreak()) return brk;
  const Real h1 = data.x[1] - data.x[0];
  data.h = h1;
  const Real spacing = Real::Of(5e-13) * h1;
  for (size_t i = 2; i < n; ++i) {
    if (Greater(Abs((data.x[i] - data.x[i - 1]) - h1), spacing)) {
      data.h = Real::Int(0);
      break;
    }
  }
  // Frequency estimate from the sign changes of the centred y.
  Real mean = Real::Int(0);
  for (const Real& v : data.y) mean += v;
  mean = mean / Real::Int(static_cast<int32_t>(n));
  int sign = 0;
  int changes = 0;
  for (size_t i = 0; i < n; ++i) {
    const BcdRelation rel = Sign(data.y[i] - mean);
    const int si = rel == BcdGreater ? 1 : (rel == BcdLess ? -1 : 0);
    if (si == 0) continue;
    if (sign == 0) {
      sign = si;
    } else if (si != sign) {
      ++changes;
      sign = si;
    }
  }
  const Real range = Abs(data.x[n - 1] - data.x[0]);
  const Real b0 = Real::Int(changes) * Pi() / range;
  const Real step = Real::Of(0.25) * Pi() / range;
  Real b;
  Evaluator eval{data, Real{}, false, 0};
  if (changes == 0) {
    b = Real::Int(4) * step;
  } else {
    Real g0;
    if (const uint16_t e = eval(b0, g0)) return e;
    Real lo = b0, hi = b0, glo = g0, ghi = g0;
    const BcdRelation start = Compare(g0, Real::Int(0));
    if (start == BcdRelationError) return 53;
    bool refine = true;
    int steps = 0;
    if (start == BcdGreater) {
      do {
        hi = lo;
        ghi = glo;
        lo = lo - step;
        if (GreaterEq(lo, step)) {
          if (const uint16_t e = eval(lo, glo)) return e;
        }
        if (++steps > kMaxScanSteps) return 53;
      } while (Greater(glo, Real::Int(0)) && GreaterEq(lo, step));
      if (Less(lo, step)) {
        b = step;
        refine = false;
      }
    } else {
      do {
        lo = hi;
        glo = ghi;
        hi = hi + step;
        if (const uint16_t e = eval(hi, ghi)) return e;
        if (++steps > kMaxScanSteps) return 53;
      } while (Less(ghi, Real::Int(0)));
    }
    if (refine) {
      if (const uint16_t e = Refine(eval, lo, glo, hi, ghi, step, b)) return e;
    }
  }
  Real p[3], g;
  if (const uint16_t e = FitAt(data, b, p, g)) return e;
  Real a, c;
  if (IsZero(p[1]) && IsZero(p[2])) {
    a = c = Real::Int(0);
  } else {
    a = Sqrt(Square(p[1]) + Square(p[2]));
    BcdComplex z{p[2].v, p[1].v};
    BcdComplexArg(z, BcdRadians);
    c = Real(z.re);
  }
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = p[0];
  if (angleUnit != 1) {
    BcdRadiansToUnit(out[1].v, static_cast<uint16_t>(angleUnit));
    BcdRadiansToUnit(out[2].v, static_cast<uint16_t>(angleUnit));
  }
  for (int k = 0; k < 4; ++k) {
    if (const uint16_t e = StatCheckResult(out[k])) return (e == 15 || e == 44 || e == 53) ? e : 53;
  }
  return 0;
}

}  // namespace statcalc
