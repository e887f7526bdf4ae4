#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/regression/stat_linear_solve.h"
#include "backup/apps/statistics/calc/regression/stat_poly_reflections.h"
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

// The normal equations on the moments, refined once: the way back where the
// reflections decline (a negative frequency, too few distinct x).
uint16_t SolveNormalEquations(const std::array<Real, 9>& moments, const std::array<Real, 5>& rhs, const Values& xs,
                              const Values& ys, const Values* f, int k, std::vector<Real>& p) {
  std::vector<std::vector<Real>> system(k + 1, std::vector<Real>(k + 1));
  std::vector<Real> right(k + 1);
  for (int r = 0; r <= k; ++r) {
    for (int c = 0; c <= k; ++c) system[r][c] = moments[r + c];
    right[r] = rhs[r];
  }
  if (const uint16_t e = StatSolveLinear(system, right, p)) return e;
  // The moments hold 13 digits, so on ill-conditioned data the first
  // solution loses its low coefficients. One refinement step solves the
  // same system for the moments of the residuals and adds the correction.
  for (int r = 0; r <= k; ++r) right[r] = Real::Int(0);
  for (size_t i = 0; i < xs.size(); ++i) {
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
  return 0;
}

// The shown coefficients from the frame's, shifted back in 13 digits.
void ToRawCoefficients(const std::vector<Real>& p, const Real& m, const Real& q, int k, StatRegressionResult& out) {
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
}

// A finite decimal's digits as an integer and the power of ten of its
// last digit: the value is mantissa·10^exponent.
void DecimalParts(const Real& value, __int128& mantissa, int& exponent) {
  const uint8_t* b = value.v.bytes;
  int64_t digits = b[0] & 0x0F;
  for (int i = 1; i <= 7; ++i) digits = digits * 100 + (b[i] >> 4) * 10 + (b[i] & 0x0F);
  unsigned word = b[10] | (b[11] << 8);
  const bool negative = word >= 0x5000;
  if (negative) word -= 0x5000;
  const int biased = ((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 + ((word >> 4) & 0xF) * 10 + (word & 0xF);
  mantissa = negative ? -digits : digits;
  exponent = biased - 1000 - 14;
}

// a - b rounded once: as integers in the smaller unit while the two lie
// within 20 powers of ten of each other, which keeps every digit of a
// difference such as 7209904.62 - 7209904.61 or 833.7798 + 3631315606.667.
StatWide TimesPowerOfTen(StatWide v, int exponent) {
  for (; exponent > 0; --exponent) v *= 10;
  for (; exponent < 0; ++exponent) v /= 10;
  return v;
}

// A finite decimal's value, rounded once.
StatWide WideValue(const Real& value) {
  if (!value.IsFinite()) return value.ToDouble();
  __int128 mantissa = 0;
  int exponent = 0;
  DecimalParts(value, mantissa, exponent);
  if (mantissa == 0) return 0;
  return TimesPowerOfTen(static_cast<StatWide>(mantissa), exponent);
}

StatWide DifferenceOf(const Real& a, const Real& b) {
  if (!a.IsFinite() || !b.IsFinite()) return static_cast<StatWide>(a.ToDouble()) - b.ToDouble();
  __int128 ma = 0, mb = 0;
  int ea = 0, eb = 0;
  DecimalParts(a, ma, ea);
  DecimalParts(b, mb, eb);
  if (ma == 0 || mb == 0 || std::abs(ea - eb) > 20) return WideValue(a) - WideValue(b);
  const int unit = std::min(ea, eb);
  for (int i = unit; i < ea; ++i) ma *= 10;
  for (int i = unit; i < eb; ++i) mb *= 10;
  return TimesPowerOfTen(static_cast<StatWide>(ma - mb), unit);
}

// The fit by reflections on the data as read, each value less its shift
// to every digit (13-digit differences would drop the low digits of small
// values beside a large minimum), rounded once to 13 digits: the
// frame's coefficients by rising power into p, the shown ones into out.
bool FitByReflections(const Values& x, const Values& y, const Values* f, const Real& shiftX, const Real& shiftY,
                      int k, std::vector<Real>& p, StatRegressionResult& out) {
  std::vector<StatWide> xs(x.size()), ys(y.size()), w;
  for (size_t i = 0; i < x.size(); ++i) xs[i] = DifferenceOf(x[i], shiftX);
  for (size_t i = 0; i < y.size(); ++i) ys[i] = DifferenceOf(y[i], shiftY);
  if (f != nullptr) {
    w.resize(f->size());
    for (size_t i = 0; i < f->size(); ++i) w[i] = WideValue((*f)[i]);
  }
  StatPolyFit fit;
  if (!StatPolyFitByReflections(xs, ys, f != nullptr ? &w : nullptr, WideValue(shiftX), WideValue(shiftY), k, fit))
    return false;
  out.residualSquares = Real::Of(static_cast<double>(fit.residualSquares));
  out.residualsKnown = out.residualSquares.IsFinite();
  p.resize(fit.framed.size());
  Real* shown[5] = {&out.a, &out.b, &out.c, &out.d, &out.e};
  for (int j = 0; j <= k; ++j) {
    p[j] = Real::Of(static_cast<double>(fit.framed[j]));
    *shown[k - j] = Real::Of(static_cast<double>(fit.raw[j]));
    if (!p[j].IsFinite() || !shown[k - j]->IsFinite()) return false;
  }
  return true;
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
  std::vector<Real> p;
  const bool reflected = FitByReflections(x, y, f, m, q, k, p, out);
  if (!reflected) {
    if (const uint16_t e = SolveNormalEquations(moments, rhs, xs, ys, f, k, p)) return e;
  }
  out.shifted = true;
  out.shiftX = m;
  out.shiftY = q;
  for (int j = 0; j <= k; ++j) out.frame[j] = p[j];
  if (!reflected) ToRawCoefficients(p, m, q, k, out);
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
