#include "backup/apps/statistics/calc/distributions/stat_special.h"

#include <cmath>
#include <cstdlib>

#include "backup/algebra/kernel/decimal/bcd_text.h"

#include "backup/apps/statistics/calc/distributions/stat_discrete_wide.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

namespace {

Real SpecialReal(double d) { return Real::Of(d); }

const Real& One() {
  static const Real one = Real::Int(1);
  return one;
}

uint16_t Done(Real& out) { return out.ErrorCode(); }

// An iteration cap that grows with the parameter: near their switch-over
// point the series and continued fractions need about 8.3·√a steps to
// reach 1E-15 (the terms fall like e^(-n²/2a)). Beyond the largest cap
// (a above about 10^7) the answer is 53.
int CapFor(const Real& a, int base) {
  const double v = std::fabs(a.ToDouble());
  const double cap = base + 12.0 * std::sqrt(std::isfinite(v) ? v : 1e12);
  return cap > 50000.0 ? 50000 : static_cast<int>(cap);
}

// z^n by repeated squaring, n >= 0: about 2·log2(n) roundings.
Real WholePower(Real z, long n) {
  Real r = One();
  while (n > 0) {
    if ((n & 1) != 0) r = r * z;
    n >>= 1;
    if (n > 0) z = Square(z);
  }
  return r;
}

// The incomplete beta's front factor z^p·z1^q / (p·B(p, q)) for whole p and
// q: 1 / (p·B(p, q)) is the binomial coefficient C(p+q-1, p), built as a
// running product that stays a whole number (exact while below 10^13),
// and the powers by squaring. The logarithmic form loses two or three of
// the 13 digits in ln Γ (BinomialCD 3,10,0.5 gave 0.1718749999885). False
// where it does not apply: parameters not whole, above 400 together, or a
// power or the coefficient near the end of the range.
bool WholeFrontFactor(const Real& p, const Real& q, const Real& z, const Real& z1, Real& out) {
  if (!IsInteger(p) || !IsInteger(q)) return false;
  const double pd = p.ToDouble(), qd = q.ToDouble();
  if (pd < 1 || qd < 1 || pd + qd > 400) return false;
  const double zd = z.ToDouble(), z1d = z1.ToDouble();
  if (!(zd > 0) || !(z1d > 0)) return false;
  const double zPow = pd * std::log10(zd), z1Pow = qd * std::log10(z1d);
  if (zPow + z1Pow < -280) return false;
  const long n = static_cast<long>(pd + qd) - 1;
  const long k = static_cast<long>(pd < qd - 1 ? pd : qd - 1);
  Real c = One();
  for (long i = 1; i <= k; ++i) c = c * Real::Int(static_cast<int32_t>(n - k + i)) / Real::Int(static_cast<int32_t>(i));
  out = c * WholePower(z, static_cast<long>(pd)) * WholePower(z1, static_cast<long>(qd));
  return out.IsFinite();
}

// Large parameters: the front factor exp(a·ln z + b·ln z' - ln B(a, b))
// (and exp(a·ln x - x - ln Γ(a))) subtracts terms of size a to leave one
// of size ln √a, and ln Γ of a large argument keeps few fractional digits
// in 13-digit arithmetic (ChiCD 0,1000002000000,10^12 came out -366.7).
// From this sum of the parameters on, both functions are evaluated in the
// extended type with the cancellation-free front factor.
const Real& SpecialWideFrom() {
  static const Real from = Real::Int(1000);
  return from;
}

uint16_t SpecialWideBeta(const Real& a, const Real& b, const Real& x, const Real& y, Real& outI, Real& outC) {
  long double wa = 0, wb = 0, wx = 0, wy = 0;
  if (!StatWideRead(a, wa) || !StatWideRead(b, wb) || !StatWideRead(x, wx) || !StatWideRead(y, wy)) {
    outI = Real::Error(53);
    return 53;
  }
  // The smaller of x and y keeps its digits; the other is its complement.
  if (wx <= wy) {
    wy = 1 - wx;
  } else {
    wx = 1 - wy;
  }
  long double i = 0, c = 0;
  if (const uint16_t e = StatWideBeta(wa, wb, wx, wy, i, c)) {
    outI = Real::Error(e);
    return e;
  }
  outI = StatWideToReal(i);
  outC = StatWideToReal(c);
  return 0;
}

// erfc(y) = e^(-y²)·(1/√π - r(s))/y from y = 4 on, s = 1/y²: the factor
// 1/√π - r.
Real FarTailFactor(const Real& s) {
  static const Real P[6] = {SpecialReal(0.305326634961232), SpecialReal(0.360344899949804), SpecialReal(0.125781726111229),
                            SpecialReal(0.0160837851487423), SpecialReal(6.58749161529838e-4), SpecialReal(0.0163153871373021)};
  static const Real Q[5] = {SpecialReal(2.56852019228982), SpecialReal(1.87295284992346), SpecialReal(0.527905102951428), SpecialReal(0.0605183413124413),
                            SpecialReal(2.33520497626869e-3)};
  static const Real kInvSqrtPi = SpecialReal(0.564189583547756);
  Real num = P[5] * s;
  Real den = s;
  for (int i = 0; i < 4; ++i) {
    num = (num + P[i]) * s;
    den = (den + Q[i]) * s;
  }
  return kInvSqrtPi - s * (num + P[4]) / (den + Q[4]);
}

// x = m·10^-15 with m the 15 digits of its text "d.ddd…E-1", for x from 0.1
// to 1; false for any other x.
bool DigitsBelowOne(const Real& x, long long& m) {
  if (!x.IsFinite() || !Less(x, One()) || !GreaterEq(x, SpecialReal(0.1))) return false;
  char text[kBcdTextBytes];
  BcdToText(x.v, text);
  m = 0;
  int digits = 0;
  const char* c = text;
  for (; *c != '\0' && *c != 'E'; ++c) {
    if (*c >= '0' && *c <= '9') {
      m = m * 10 + (*c - '0');
      ++digits;
    }
  }
  if (*c != 'E' || std::atoi(c + 1) != -1 || digits > 15) return false;
  for (; digits < 15; ++digits) m *= 10;
  return true;
}

// n·10^-15 for a whole |n| below 10^15, which a double holds exactly; to
// the kernel's 13 digits.
bool FromDigits(long long n, Real& out) {
  out = Real::Of(static_cast<double>(n));
  return BcdScalePow10(out.v, -15) == 0;
}

}  // namespace

Real StatComplement(const Real& x) {
  long long m = 0;
  Real r;
  if (DigitsBelowOne(x, m) && FromDigits(1000000000000000LL - m, r)) return r;
  return One() - x;
}

Real StatOffsetFromHalf(const Real& x) {
  long long m = 0;
  Real r;
  if (DigitsBelowOne(x, m) && FromDigits(m - 500000000000000LL, r)) return r;
  return x - SpecialReal(0.5);
}

uint16_t StatErf(const Real& x, int selector, Real& out) { return StatErfWithSquare(x, Square(x), selector, out); }

uint16_t StatErfWithSquare(const Real& x, const Real& xSquare, int selector, Real& out) {
  static const Real A[5] = {SpecialReal(3.16112374387057), SpecialReal(113.86415415105), SpecialReal(377.485237685302), SpecialReal(3209.37758913847),
                            SpecialReal(0.185777706184603)};
  static const Real B[4] = {SpecialReal(23.6012909523441), SpecialReal(244.024637934444), SpecialReal(1282.61652607737), SpecialReal(2844.23683343917)};
  static const Real C[9] = {SpecialReal(0.56418849698867), SpecialReal(8.88314979438838), SpecialReal(66.1191906371416), SpecialReal(298.6351381974),
                            SpecialReal(881.952221241769), SpecialReal(1712.04761263407), SpecialReal(2051.07837782607), SpecialReal(1230.339354798),
                            SpecialReal(2.15311535474404e-8)};
  static const Real D[8] = {SpecialReal(15.7449261107098), SpecialReal(117.693950891313), SpecialReal(537.18110186201), SpecialReal(1621.38957456669),
                            SpecialReal(3290.79923573346), SpecialReal(4362.61909014325), SpecialReal(3439.36767414372), SpecialReal(1230.33935480375)};
  const Real y = Abs(x);
  if (Less(y, SpecialReal(0.5))) {
    const Real s = Square(y);
    Real num = A[4] * s;
    Real den = s;
    for (int i = 0; i < 3; ++i) {
      num = (num + A[i]) * s;
      den = (den + B[i]) * s;
    }
    const Real e = x * (num + A[3]) / (den + B[3]);
    out = selector == 0 ? e : One() - e;
    return Done(out);
  }
  Real erfcY;
  if (Less(y, Real::Int(4))) {
    Real num = C[8] * y;
    Real den = y;
    for (int i = 0; i < 7; ++i) {
      num = (num + C[i]) * y;
      den = (den + D[i]) * y;
    }
    erfcY = Exp(-xSquare) * (num + C[7]) / (den + D[7]);
  } else if (Less(y, Real::Int(16))) {
    erfcY = Exp(-xSquare) * FarTailFactor(One() / Square(y)) / y;
  } else {
    erfcY = Real::Int(0);
  }
  const bool negative = Less(x, Real::Int(0));
  if (selector == 0) {
    out = negative ? erfcY - One() : One() - erfcY;
  } else {
    out = negative ? Real::Int(2) - erfcY : erfcY;
  }
  return Done(out);
}

uint16_t StatErfc(const Real& x, Real& out) { return StatErf(x, 1, out); }

namespace {

// ln erfc(y) for y > 0 and the factor (2/√π)·e^(-y²)/erfc(y) that turns a
// change of ln erfc into a change of y. From y = 4 on both come from the
// far-tail form erfc(y) = e^(-y²)·(1/√π - r)/y, kept in logarithms, so
// that no tail is too small to be represented (StatErf answers 0 from 16
// on, an area of 1E-113).
void LnErfc(const Real& y, Real& lnErfc, Real& slope) {
  static const Real kTwoOverSqrtPi = SpecialReal(1.12837916709551);
  const Real ySquare = Square(y);
  if (Less(y, Real::Int(4))) {
    Real erfc;
    StatErfc(y, erfc);
    lnErfc = Ln(erfc);
    slope = kTwoOverSqrtPi * Exp(-ySquare) / erfc;
    return;
  }
  const Real factor = FarTailFactor(One() / ySquare);
  lnErfc = Ln(factor / y) - ySquare;
  slope = kTwoOverSqrtPi * y / factor;
}

}  // namespace

uint16_t StatInvErfc(const Real& s, Real& out) {
  static const Real c[4] = {SpecialReal(-1.970840454), SpecialReal(-1.624906493), SpecialReal(3.429567803), SpecialReal(1.641345311)};
  static const Real d[2] = {SpecialReal(3.5438892), SpecialReal(1.6370678)};
  const Real z = Sqrt(-Ln(s / Real::Int(2)));
  Real y = (((c[3] * z + c[2]) * z + c[1]) * z + c[0]) / ((d[1] * z + d[0]) * z + One());
  // Newton steps on ln erfc(y) = ln s: the tail keeps its relative digits
  // (on erf(y) = 1 - s, erf near 1 leaves few of s's digits, none below
  // s = 5E-14).
  const Real lnS = Ln(s);
  static const Real kTolerance = SpecialReal(1e-14);
  for (int step = 0; step < 12; ++step) {
    Real lnErfc, slope;
    LnErfc(y, lnErfc, slope);
    const Real delta = (lnErfc - lnS) / slope;
    y = y + delta;
    if (!y.IsFinite() || LessEq(Abs(delta), kTolerance * y)) break;
  }
  out = y;
  return Done(out);
}

uint16_t StatInvErf(const Real& x, Real& out) {
  static const Real a[4] = {SpecialReal(0.886226899), SpecialReal(-1.645349621), SpecialReal(0.914624893), SpecialReal(-0.140543331)};
  static const Real b[4] = {SpecialReal(-2.118377725), SpecialReal(1.442710462), SpecialReal(-0.329097515), SpecialReal(0.012229801)};
  static const Real kTwoOverSqrtPi = SpecialReal(1.12837916709551);
  if (!Less(Abs(x), SpecialReal(0.7))) {
    const uint16_t e = StatInvErfc(StatComplement(Abs(x)), out);
    if (Less(x, Real::Int(0))) out = -out;
    return e != 0 ? e : Done(out);
  }
  const Real z = Square(x);
  Real y = x * (((a[3] * z + a[2]) * z + a[1]) * z + a[0]) / ((((b[3] * z + b[2]) * z + b[1]) * z + b[0]) * z + One());
  for (int step = 0; step < 2; ++step) {
    Real e;
    StatErf(y, 0, e);
    y = y - (e - x) / (kTwoOverSqrtPi * Exp((-y) * y));
  }
  out = y;
  return Done(out);
}

uint16_t StatLnGamma(const Real& x, Real& out) {
  static const Real g[10] = {SpecialReal(5716.40018827434),  SpecialReal(-14815.3042676841),   SpecialReal(14291.4927765748),
                             SpecialReal(-6348.16021764148), SpecialReal(1301.6082860584),     SpecialReal(-108.176705351664),
                             SpecialReal(2.60569650598251),  SpecialReal(-0.00742345286729904), SpecialReal(5.402844018e-8),
                             SpecialReal(-4.064632e-9)};
  const Real t = x + SpecialReal(9.5);
  Real s = One();
  for (int k = 1; k <= 10; ++k) s += g[k - 1] / (x + Real::Int(k));
  out = Ln(StatConstSqrt2Pi() * s / x) + (x + SpecialReal(0.5)) * Ln(t) - t;
  if (out.Kind() == BcdKind::Undefined) out = Real::PlusInf();
  return Done(out);
}

uint16_t StatLnBetaHalf(const Real& a, Real& out) {
  static const Real kLnSqrtPi = SpecialReal(0.5723649429247);
  const Real twoA = Real::Int(2) * a;
  if (LessEq(twoA, SpecialReal(1e-15))) {
    out = -Ln(a);
    return Done(out);
  }
  if (Greater(twoA, Real::Int(30))) {
    const Real w = One() / twoA;
    const Real w2 = Square(w);
    const Real p = ((((Real::Int(-4340) * w2 + Real::Int(765)) * w2 - Real::Int(252)) * w2 + Real::Int(210)) * w2 -
                    Real::Int(1260)) *
                   w;
    out = kLnSqrtPi + (p + Real::Int(2520) * Ln(a)) / Real::Int(-5040);
    return Done(out);
  }
  Real ga, gb;
  StatLnGamma(a, ga);
  StatLnGamma(a + SpecialReal(0.5), gb);
  out = ga - gb + kLnSqrtPi;
  return Done(out);
}

uint16_t StatLnBeta(const Real& p, const Real& q, Real& out) {
  const Real half = SpecialReal(0.5);
  if (Equal(p, half)) return StatLnBetaHalf(q, out);
  if (Equal(q, half)) return StatLnBetaHalf(p, out);
  Real gp, gq, gpq;
  StatLnGamma(p, gp);
  StatLnGamma(q, gq);
  StatLnGamma(p + q, gpq);
  out = gp + gq - gpq;
  return Done(out);
}

uint16_t StatIncompleteBeta(const Real& a, const Real& b, const Real& x, const Real& y, Real& outI, Real& outC) {
  const Real zero = Real::Int(0);
  auto fail = [&](uint16_t code) {
    outI = Real::Error(code);
    return code;
  };
  if (LessEq(a, zero) || LessEq(b, zero) || Less(x, zero) || Greater(x, One()) || Less(y, zero) ||
      Greater(y, One()) || Greater(Abs(x + y - One()), SpecialReal(1.5e-11))) {
    return fail(53);
  }
  if (IsZero(x)) {
    outI = zero;
    outC = One();
    return 0;
  }
  if (IsZero(y)) {
    outI = One();
    outC = zero;
    return 0;
  }
  if (GreaterEq(a + b, SpecialWideFrom())) return SpecialWideBeta(a, b, x, y, outI, outC);
  const bool direct = Less(x, (a + One()) / (a + b + Real::Int(2)));
  const Real p = direct ? a : b;
  const Real q = direct ? b : a;
  const Real z = direct ? x : y;
  const Real z1 = direct ? y : x;
  const Real qab = p + q, qap = p + One(), qam = p - One();
  Real am = One(), bm = One(), az = One();
  Real bz = One() - qab * z / qap;
  // Successive convergents agree to the arithmetic's 13 digits long
  // before they agree to 1E-15: converged at 1E-12 relative, then a few
  // more steps while the last digits still move (with a whole q the
  // fraction ends after q steps and comes out exact).
  static const Real kTolerance = SpecialReal(1e-12);
  constexpr int kPolishSteps = 4;
  int polish = 0;
  static const Real kHuge = SpecialReal(9.99e99);
  const int cap = CapFor(qab, 500);
  bool converged = false;
  for (int m = 1; m <= cap; ++m) {
    const Real em = Real::Int(m);
    const Real tem = em + em;
    Real d = em * (q - em) * z / ((qam + tem) * (p + tem));
    const Real ap = az + d * am;
    const Real bp = bz + d * bm;
    d = -(p + em) * (qab + em) * z / ((p + tem) * (qap + tem));
    const Real app = ap + d * az;
    const Real bpp = bp + d * bz;
    const Real aold = az;
    if (Less(bpp, One()) && Greater(Abs(app), kHuge * bpp)) return fail(53);
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = One();
    if (az.IsError()) return fail(az.ErrorCode());
    if (const uint16_t brk = StatPollBreak()) return fail(brk);
    if (converged) {
      if (++polish >= kPolishSteps || Equal(az, aold)) break;
    } else if (LessEq(Abs(az - aold), kTolerance * Abs(az))) {
      converged = true;
      if (Equal(az, aold)) break;
    }
  }
  if (!converged) return fail(53);
  Real front;
  if (!WholeFrontFactor(p, q, z, z1, front)) {
    Real lnB;
    StatLnBeta(p, q, lnB);
    front = Exp(p * Ln(z) + q * Ln(z1) - Ln(p) - lnB);
  }
  const Real r = front * az;
  if (direct) {
    outI = r;
    outC = One() - r;
  } else {
    outC = r;
    outI = One() - r;
  }
  return outI.ErrorCode() != 0 ? outI.ErrorCode() : outC.ErrorCode();
}

uint16_t StatGammaSeries(const Real& a, const Real& x, Real& out) {
  Real sum = One();
  Real term = One();
  static const Real kTolerance = SpecialReal(1e-15);
  const int cap = CapFor(a, 100);
  for (int n = 1; n <= cap; ++n) {
    term = term * (x / (a + Real::Int(n)));
    sum = sum + term;
    if (sum.IsError()) {
      out = sum;
      return Done(out);
    }
    if (LessEq(Abs(term), kTolerance * Abs(sum))) {
      out = sum;
      return 0;
    }
    if (const uint16_t brk = StatPollBreak()) {
      out = Real::Error(brk);
      return brk;
    }
  }
  out = Real::Error(53);
  return 53;
}

uint16_t StatGammaContFrac(const Real& a, const Real& x, Real& out) {
  // The even contraction of the continued fraction, evaluated forward as
  // products of its convergent ratios.
  Real s = Real::Int(0);
  Real b = (x - a - One()) * (x - a + One());
  Real c = Real::Int(4) * (x - a + One());
  Real e = One() - a;
  Real d = Real::Int(0);
  Real term = One();
  Real sum = One();
  static const Real kTolerance = SpecialReal(1e-15);
  const int cap = CapFor(a, 100);
  for (int n = 1; n <= cap; ++n) {
    s = s + e;
    b = b + c;
    c = c + Real::Int(8);
    e = e + Real::Int(2);
    d = s * (One() + d) / (b - s * (One() + d));
    term = term * d;
    sum = sum + term;
    if (sum.IsError()) {
      out = sum;
      return Done(out);
    }
    if (LessEq(Abs(term), kTolerance * Abs(sum))) {
      out = sum / (x - a + One());
      return Done(out);
    }
    if (const uint16_t brk = StatPollBreak()) {
      out = Real::Error(brk);
      return brk;
    }
  }
  out = Real::Error(53);
  return 53;
}

namespace {

// The two branches of P and Q: below a + 1 the series gives P, above it
// the continued fraction gives Q.
uint16_t Gamma(const Real& a, const Real& x, bool upper, Real& out) {
  if (GreaterEq(a, SpecialWideFrom())) {
    long double wa = 0, wx = 0, p = 0, q = 0;
    uint16_t e = StatWideRead(a, wa) && StatWideRead(x, wx) ? StatWideGamma(wa, wx, p, q) : 53;
    out = e != 0 ? Real::Error(e) : StatWideToReal(upper ? q : p);
    return e;
  }
  if (Less(x, a + One())) {
    Real series;
    if (const uint16_t e = StatGammaSeries(a, x, series)) {
      out = series;
      return e;
    }
    Real lg;
    StatLnGamma(a + One(), lg);
    const Real p = Exp(-x + a * Ln(x) - lg) * series;
    out = upper ? One() - p : p;
    return Done(out);
  }
  Real fraction;
  if (const uint16_t e = StatGammaContFrac(a, x, fraction)) {
    out = fraction;
    return e;
  }
  Real lg;
  StatLnGamma(a, lg);
  const Real q = Exp(a * Ln(x) - x - lg) * fraction;
  out = upper ? q : One() - q;
  return Done(out);
}

}  // namespace

uint16_t StatGammaP(const Real& a, const Real& x, Real& out) { return Gamma(a, x, false, out); }
uint16_t StatGammaQ(const Real& a, const Real& x, Real& out) { return Gamma(a, x, true, out); }

}  // namespace statcalc
