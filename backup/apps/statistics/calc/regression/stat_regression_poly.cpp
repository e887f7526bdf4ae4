#include <algorithm>
#include <array>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/regression/stat_linear_solve.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

uint16_t StatIntPower(const Real& value, int j, Real& out) {
  const Real& x = value;
  switch (j) {
    case 1: out = x; return 0;
    case 2: out = Square(x); return 0;
    case 3: out = Square(x) * x; return 0;
    case 4: out = Square(Square(x)); return 0;
    case 5: out = Square(Square(x)) * x; return 0;
    case 6: out = Square((x * x) * x); return 0;
    case 7: out = Square((x * x) * x) * x; return 0;
    case 8: out = Square(Square(Square(x))); return 0;
    default: out = x; return 53;
  }
}

namespace {

// The first failing slot's code: 15, 44 and 53 as they are, others 53.
uint16_t CheckSlots(std::initializer_list<Real*> slots) {
  for (Real* slot : slots) {
    if (const uint16_t e = CheckValue(*slot)) return (e == 15 || e == 44 || e == 53) ? e : 53;
  }
  return 0;
}

}  // namespace

uint16_t StatPolyRegression(const Values& x, const Values& y, const Values* f, int degree, StatRegressionResult& out) {
  out = StatRegressionResult{};
  const int k = degree;
  const size_t n = x.size();
  if (k < 1 || k > 4) return 53;
  if (n <= static_cast<size_t>(k)) return 53;
  if (k == 1) {
    if (const uint16_t e = StatLinearFit(x, y, f, out)) return e;
    return CheckSlots({&out.a, &out.b, &out.c, &out.d, &out.e, &out.r, &out.r2});
  }
  Real m, unused, q;
  if (const uint16_t e = StatListMinMax(x, m, unused)) return e;
  if (const uint16_t e = StatListMinMax(y, q, unused)) return e;
  Values xs(n), ys(n);
  for (size_t i = 0; i < n; ++i) {
    xs[i] = x[i] - m;
    ys[i] = y[i] - q;
    if (const uint16_t b = StatPollBreak()) return b;
  }
  Real w;
  if (f != nullptr) {
    if (StatFreqListSum(*f, w)) return w.ErrorCode() == 9 ? 9 : 53;
  } else {
    w = Real::Int(static_cast<int32_t>(n));
  }
  // Moment sums Σ w·x'^p for p = 0 .. 2k and Σ w·x'^p·y' for p = 0 .. k;
  // the matrix is constant along its anti-diagonals. An overflowing sum
  // reports its own code.
  std::array<Real, 9> moments;
  std::array<Real, 5> rhs;
  moments[0] = w;
  for (int p = 1; p <= 2 * k; ++p) moments[p] = Real::Int(0);
  for (int p = 0; p <= k; ++p) rhs[p] = Real::Int(0);
  for (size_t i = 0; i < n; ++i) {
    const Real weight = f != nullptr ? (*f)[i] : Real::Int(1);
    for (int p = 1; p <= 2 * k; ++p) {
      Real power;
      StatIntPower(xs[i], p, power);
      moments[p] += f != nullptr ? power * weight : power;
    }
    rhs[0] += f != nullptr ? ys[i] * weight : ys[i];
    for (int p = 1; p <= k; ++p) {
      Real power;
      StatIntPower(xs[i], p, power);
      rhs[p] += f != nullptr ? (power * ys[i]) * weight : power * ys[i];
    }
    if (const uint16_t b = StatPollBreak()) return b;
  }
  for (int p = 0; p <= 2 * k; ++p) {
    if (const uint16_t e = CheckValue(moments[p])) return e;
  }
  for (int p = 0; p <= k; ++p) {
    if (const uint16_t e = CheckValue(rhs[p])) return e;
  }
  std::vector<std::vector<Real>> system(k + 1, std::vector<Real>(k + 1));
  std::vector<Real> right(k + 1);
  for (int r = 0; r <= k; ++r) {
    for (int c = 0; c <= k; ++c) system[r][c] = moments[r + c];
    right[r] = rhs[r];
  }
  std::vector<Real> p;
  if (const uint16_t e = StatSolveLinear(system, right, p)) return e;
  // The moments hold 13 digits, so on ill-conditioned data the first
  // solution loses its low coefficients. One refinement step solves the
  // same system for the moments of the residuals and adds the correction.
  for (int r = 0; r <= k; ++r) right[r] = Real::Int(0);
  for (size_t i = 0; i < n; ++i) {
    Real fitted = p[0];
    for (int j = 1; j <= k; ++j) {
      Real power;
      StatIntPower(xs[i], j, power);
      fitted += p[j] * power;
    }
    const Real residual = f != nullptr ? (ys[i] - fitted) * (*f)[i] : ys[i] - fitted;
    right[0] += residual;
    for (int j = 1; j <= k; ++j) {
      Real power;
      StatIntPower(xs[i], j, power);
      right[j] += power * residual;
    }
    if (const uint16_t b = StatPollBreak()) return b;
  }
  std::vector<Real> correction;
  if (std::all_of(right.begin(), right.end(), [](const Real& v) { return v.IsFinite(); }) &&
      StatSolveLinear(system, right, correction) == 0) {
    for (int j = 0; j <= k; ++j) p[j] += correction[j];
  }
  out.shifted = true;
  out.shiftX = m;
  out.shiftY = q;
  for (int j = 0; j <= k; ++j) out.frame[j] = p[j];
  const Real a1 = p[k], b1 = p[k - 1], c1 = p[k - 2];
  const Real m2 = m * m, m3 = m * m2, m4 = m * m3;
  const Real two = Real::Int(2), three = Real::Int(3), four = Real::Int(4), six = Real::Int(6);
  out.a = a1;
  if (k == 2) {
    out.b = b1 - (two * a1) * m;
    out.c = (c1 + ((a1 * m2) - (b1 * m))) + q;
  } else if (k == 3) {
    const Real d1 = p[0];
    out.b = b1 - (three * a1) * m;
    out.c = c1 + (((three * a1) * m2) - ((two * b1) * m));
    out.d = (d1 + (((b1 * m2) - (a1 * m3)) - (c1 * m))) + q;
  } else {
    const Real d1 = p[1], e1 = p[0];
    out.b = b1 - (four * a1) * m;
    out.c = c1 + (((six * a1) * m2) - ((three * b1) * m));
    out.d = d1 + ((((three * b1) * m2) - ((four * a1) * m3)) - ((two * c1) * m));
    out.e = (e1 + ((((a1 * m4) - (b1 * m3)) + (c1 * m2)) - (d1 * m))) + q;
  }
  out.c = k >= 2 ? out.c : Real::Int(0);
  if (k < 3) out.d = Real::Int(0);
  if (k < 4) out.e = Real::Int(0);
  out.r = out.r2 = Real::Int(0);
  Real* slots[5] = {&out.a, &out.b, &out.c, &out.d, &out.e};
  for (int s = 0; s <= k; ++s) {
    if (const uint16_t e = CheckValue(*slots[s])) return (e == 15 || e == 44 || e == 53) ? e : 53;
  }
  return 0;
}

}  // namespace statcalc
