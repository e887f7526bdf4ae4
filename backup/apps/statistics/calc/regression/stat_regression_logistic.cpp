// Logistic regression y = c / (1 + a·e^(−b·x)): start values from the
// integrated logistic equation (trapezoid sums, a 2×2 least-squares fit),
// then at most ten damped Newton steps on the residual sum of squares
// with a steepest-descent fallback.
//
// The fallback takes |t| as its length (a negative gᵀHg would turn it
// uphill), accepts no trial whose sum is above the current one, and keeps
// the best parameters when every trial is worse.
#include <algorithm>
#include <numeric>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/regression/stat_linear_solve.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

namespace {

constexpr int kMaxSteps = 10;
constexpr int kTrials = 6;

// The order c, a, b is also that of the gradient, the Hessian and every step vector; the caller's
// output is in the order a, b, c.
struct Parameters {
  Real c, a, b;
};

// S = Σ (y − c/(1 + a·e^(−b·x)))².
uint16_t SumOfSquares(const Values& x, const Values& y, const Parameters& p, Real& s) {
  s = Real::Int(0);
  for (size_t i = 0; i < x.size(); ++i) {
    const Real fitted = p.c / (Real::Int(1) + p.a * Exp(-(p.b * x[i])));
    s += Square(y[i] - fitted);
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  return s.IsFinite() ? 0 : (s.IsError() ? s.ErrorCode() : 53);
}

// The curve obeys y' = b·y - (b/c)·y², so y - y[0] = b·∫y - (b/c)·∫y². Fitting that to running
// integrals gives b and b/c without any starting guess; a and then c follow from linear fits.
// Needs x in rising order and at least two points.
uint16_t StartValues(const Values& x, const Values& y, Parameters& p, Real& s) {
  const size_t n = x.size();
  const Real half = Real::Of(0.5);
  Values i1(n - 1), i2(n - 1), delta(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    const Real h = x[i + 1] - x[i];
    const Real part1 = half * h * (y[i] + y[i + 1]);
    const Real part2 = half * h * (Square(y[i]) + Square(y[i + 1]));
    // For x = 0, 1, 2 and y = 1, 2, 4 the running sums are i1 = 1.5, 4.5 and i2 = -2.5, -12.5,
    // with delta = 1, 3. i2 carries the minus sign so that beta[1] comes out as +b/c.
    i1[i] = i == 0 ? part1 : i1[i - 1] + part1;
    i2[i] = i == 0 ? -part2 : i2[i - 1] - part2;
    delta[i] = y[i + 1] - y[0];
  }
  Real s11 = Real::Int(0), s12 = s11, s22 = s11, r1 = s11, r2 = s11;
  for (size_t i = 0; i + 1 < n; ++i) {
    s11 += Square(i1[i]);
    s12 += i1[i] * i2[i];
    s22 += Square(i2[i]);
    r1 += i1[i] * delta[i];
    r2 += i2[i] * delta[i];
  }
  std::vector<Real> beta;
  if (const uint16_t e = StatSolveLinear({{s11, s12}, {s12, s22}}, {r1, r2}, beta)) return e;
  p.b = beta[0];
  // b divided by b/c: a provisional c, used only to find a.
  const Real c0 = beta[0] / beta[1];
  Real num = Real::Int(0), den = Real::Int(0);
  Values e(n);
  for (size_t i = 0; i < n; ++i) {
    e[i] = Exp(-(p.b * x[i]));
    const Real ye = y[i] * e[i];
    // Rearranged, the model reads c0 - y = a·y·e^(-b·x), which is linear in a; num/den is its
    // least-squares solution.
    num += (c0 - y[i]) * ye;
    den += Square(ye);
  }
  p.a = num / den;
  Real sg = Real::Int(0), sgg = Real::Int(0);
  for (size_t i = 0; i < n; ++i) {
    // With a and b fixed the fitted value is c·g, so the best c is Σy·g / Σg².
    const Real g = Real::Int(1) / (Real::Int(1) + p.a * e[i]);
    sg += y[i] * g;
    sgg += Square(g);
  }
  p.c = sg / sgg;
  for (const Real* v : {&p.a, &p.b, &p.c}) {
    if (!v->IsFinite()) return 53;
  }
  return SumOfSquares(x, y, p, s);
}

// Gradient and Hessian of S in the order c, a, b.
void Derivatives(const Values& x, const Values& y, const Parameters& p, std::vector<Real>& g,
                 std::vector<std::vector<Real>>& h) {
  const Real zero = Real::Int(0), one = Real::Int(1), two = Real::Int(2);
  // The sums leave out the factors common to all points, which are multiplied in once after the
  // loop. With g = 1/(1 + a·e), the fitted value c·g has the derivatives g by c, -c·e·g² by a and
  // c·a·x·e·g² by b.
  Real sRG = zero, sREG2 = zero, sRXEG2 = zero, sG2 = zero, sYhEG2 = zero, sYhXEG2 = zero, sAA = zero, sAB = zero,
       sBB = zero;
  for (size_t i = 0; i < x.size(); ++i) {
    const Real e = Exp(-(p.b * x[i]));
    const Real gi = one / (one + p.a * e);
    const Real fitted = p.c * gi;
    const Real r = y[i] - fitted;
    const Real eg2 = e * Square(gi);
    sRG += r * gi;
    sREG2 += r * eg2;
    sRXEG2 += r * x[i] * eg2;
    sG2 += Square(gi);
    // The mixed derivatives with c join the product of first derivatives and the residual term: r
    // - fitted = y - 2·fitted.
    const Real yh = y[i] - two * fitted;
    sYhEG2 += yh * eg2;
    sYhXEG2 += yh * x[i] * eg2;
    sAA += (p.c * eg2 - two * r * e * gi) * eg2;
    const Real inner = r * (two * p.a * e * gi - one);
    sAB += x[i] * eg2 * (inner - p.c * p.a * eg2);
    sBB += Square(x[i]) * eg2 * (p.c * p.a * eg2 - inner);
  }
  g = {-two * sRG, two * p.c * sREG2, -two * p.c * p.a * sRXEG2};
  // The terms holding the residual are kept, so this is the full Hessian. It need not be positive
  // definite, and a Newton step from it can lead uphill; TryDirection's test on the sum catches
  // that.
  const Real hcc = two * sG2;
  const Real hca = two * sYhEG2;
  const Real hcb = -two * p.a * sYhXEG2;
  const Real haa = two * p.c * sAA;
  const Real hab = two * p.c * sAB;
  const Real hbb = two * p.c * p.a * sBB;
  h = {{hcc, hca, hcb}, {hca, haa, hab}, {hcb, hab, hbb}};
}

Parameters Step(const Parameters& p, const Real& t, const std::vector<Real>& delta) {
  return {p.c + t * delta[0], p.a + t * delta[1], p.b + t * delta[2]};
}

// Up to six trials p + t·δ, t shrinking by 10 each time from `first`; the
// first whose sum is not above sCur is taken (true).
bool TryDirection(const Values& x, const Values& y, const Parameters& p, const std::vector<Real>& delta, Real first,
                  const Real& sCur, Parameters& next, Real& sNext, Real& tTaken, uint16_t& error) {
  // From 1 the trials run 1, 0.1, and so on down to 0.00001. The outputs next, sNext and tTaken
  // are written only when a trial is taken.
  Real t = first;
  for (int trial = 0; trial < kTrials; ++trial) {
    const Parameters candidate = Step(p, t, delta);
    Real s;
    const uint16_t e = SumOfSquares(x, y, candidate, s);
    // Only a break ends the search; any other code, such as an overflow from too long a step, just
    // rejects this trial.
    if (e == 1) {
      error = 1;
      return false;
    }
    if (e == 0 && LessEq(s, sCur)) {
      next = candidate;
      sNext = s;
      tTaken = t;
      return true;
    }
    t = t * Real::Of(0.1);
  }
  return false;
}

}  // namespace

// Sorts the points, takes start values and improves them step by step, with the sum of squares
// never rising from one step to the next. yIn must hold a value for every index of xIn.
uint16_t StatLogisticRegression(const Values& xIn, const Values& yIn, Real out[3]) {
  const size_t n = xIn.size();
  if (n < 3) return 53;
  // Counts runs of equal neighbours in the order given, before sorting: 1, 1, 2, 3 makes 3 and
  // passes, 1, 1, 2, 2 makes 2 and gives 53.
  int changes = 1;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (const uint16_t brk = StatPollBreak()) return brk;
    const BcdRelation rel = Compare(xIn[i], xIn[i + 1]);
    if (rel == BcdRelationError) return 53;
    if (rel != BcdEqual) ++changes;
  }
  if (changes < 3) return 53;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // StartValues integrates along x and measures from y[0], so the points must rise in x; the
  // stable sort keeps points of equal x in their given order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Less(xIn[a], xIn[b]); });
  Values x, y;
  for (size_t i : order) {
    x.push_back(xIn[i]);
    y.push_back(yIn[i]);
  }
  Parameters p;
  Real sCur;
  if (const uint16_t e = StartValues(x, y, p, sCur)) return e;
  // About 7.07E-6, compared with the relative change of a and b.
  const Real tolerance = Sqrt(Real::Of(5e-11));
  for (int k = 1; k <= kMaxSteps; ++k) {
    std::vector<Real> g;
    std::vector<std::vector<Real>> h;
    Derivatives(x, y, p, g, h);
    std::vector<Real> newton;
    // Solves H·s = g; the Newton step is -s. A singular Hessian ends the fit with the solver's
    // code and does not reach the gradient fallback.
    if (const uint16_t e = StatSolveLinear(h, g, newton)) return e;
    std::vector<Real> delta = {-newton[0], -newton[1], -newton[2]};
    // Starting from the current point, so that p and sCur stay as they are when neither direction
    // yields a step.
    Parameters next = p;
    Real sNext = sCur;
    Real t = Real::Int(0);
    uint16_t error = 0;
    bool taken = TryDirection(x, y, p, delta, Real::Int(1), sCur, next, sNext, t, error);
    if (error != 0) return error;
    if (!taken) {
      delta = {-g[0], -g[1], -g[2]};
      // gᵀg / gᵀHg is the length at which the quadratic model is lowest along -g. With g = (2, 0,
      // 0) and hcc = 4 it is 4/16 = 0.25, which moves c by -0.5.
      const Real gg = Square(g[0]) + Square(g[1]) + Square(g[2]);
      Real ghg = Real::Int(0);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) ghg += g[static_cast<size_t>(r)] * h[static_cast<size_t>(r)][static_cast<size_t>(c)] *
                                           g[static_cast<size_t>(c)];
      }
      taken = TryDirection(x, y, p, delta, Abs(gg / ghg), sCur, next, sNext, t, error);
      if (error != 0) return error;
      if (!taken) t = Real::Int(0);  // every trial worse: keep p
    }
    // Measured against the old a and b, so this must come before p is replaced; c is not tested. A
    // move of a from 2 to 2.00001 is 5E-6 and within the tolerance. With t = 0 the change is 0 and
    // the loop ends.
    const Real changeA = Abs(t * delta[1] / p.a);
    const Real changeB = Abs(t * delta[2] / p.b);
    const Real change = Greater(changeA, changeB) ? changeA : changeB;
    p = next;
    sCur = sNext;
    // A change that is not finite, as when a or b was 0, also stops the loop, with the step just
    // taken kept.
    if (!change.IsFinite() || LessEq(change, tolerance)) break;
    // Using up the steps is no error: the parameters reached by then are the result.
    if (k == kMaxSteps) {
      if (const uint16_t brk = StatPollBreak()) return brk;
    }
  }
  out[0] = p.a;
  out[1] = p.b;
  out[2] = p.c;
  for (int i = 0; i < 3; ++i) {
    if (const uint16_t e = StatCheckResult(out[i])) return (e == 15 || e == 44 || e == 53) ? e : 53;
  }
  return 0;
}

}  // namespace statcalc
