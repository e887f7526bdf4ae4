// The four Z tests. The one-sample tests take the two-sided p as twice an
// upper tail; the two-sample tests as the complement of the central
// probability (it rounds to 0 where the one-sample form stays positive).
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"

namespace statcalc {

namespace {

// Upper limit for the normal integrals below; StatOnePropZTest also scales it to test the size of
// z before dividing.
Real ZTestBig() { return StatConstHuge(); }
// Finite lower limit for the two-sample one-sided integrals, where the one-sample form uses
// -ZTestBig().
Real L() { return Real::Of(-1e11); }

// The p of the one-sample form.
uint16_t OneSampleP(int32_t alternative, const Real& z, Real& p) {
  uint16_t e = 0;
  // 0 is the two-sided alternative, 1 the lower tail, and any other value the upper tail. For z =
  // 1.96 these give about 0.05, 0.975 and 0.025.
  if (alternative == 0) {
    e = StatNormalBetween(Abs(z), ZTestBig(), p);
    p = Real::Int(2) * p;
  } else if (alternative == 1) {
    e = StatNormalBetween(-ZTestBig(), z, p);
  } else {
    e = StatNormalBetween(z, ZTestBig(), p);
  }
  // p was already written, and doubled for alternative 0, before this test, so it means nothing
  // when an error is returned.
  if (e != 0) return e;
  return CheckProbabilityResult(p);
}

// The p of the two-sample form.
uint16_t TwoSampleP(int32_t alternative, const Real& z, Real& p) {
  uint16_t e = 0;
  if (alternative == 0) {
    // The central area is taken first: z = -1.96 integrates from -1.96 to 1.96, about 0.95, and p
    // becomes about 0.05.
    e = StatNormalBetween(-Abs(z), Abs(z), p);
    p = Real::Int(1) - p;
  } else if (alternative == 1) {
    e = StatNormalBetween(L(), z, p);
  } else {
    e = StatNormalBetween(L(), z, p);
    p = Real::Int(1) - p;
  }
  if (e != 0) return e;
  return CheckProbabilityResult(p);
}

// A list sample's deviation: checked, and negative becomes error 53.
void CheckDeviation(Real& sx) {
  // The returned code is dropped, so a bad deviation does not stop the test; z is built from the
  // given sigma, not from sx.
  CheckValue(sx);
  if (sx.IsFinite() && Less(sx, Real::Int(0))) sx = Real::Error(53);
}

// Summary values of a sample in summary form: finite mean and n, n whole
// and at least 1.
uint16_t SummaryMeanAndSize(const StatSampleArgs& d) {
  // Only finiteness is tested here. The callers must follow with StatCheckPositiveInteger on n
  // before they divide by its root.
  if (const uint16_t e = RequireFinite(d.mean)) return e;
  if (const uint16_t e = RequireFinite(d.n)) return e;
  return 0;
}

// z = (a − b) / s, dividing first when s ≥ 1; any error gives 53.
uint16_t ZStandardise(const Real& a, const Real& b, const Real& s, Real& z) {
  // With s at least 1, dividing first shrinks both terms, so the difference cannot overflow: 105,
  // 100 and s = 2 give 52.5 - 50 = 2.5. With s below 1 the division would enlarge them, so the
  // difference comes first: s = 0.5 gives 5 / 0.5 = 10.
  z = GreaterEq(s, Real::Int(1)) ? a / s - b / s : (a - b) / s;
  return CheckValue(z) != 0 ? 53 : 0;
}

}  // namespace

uint16_t StatOneSampleZTest(int16_t form, OneSampleZTestRecord& r) {
  if (const uint16_t e = StatCheckPositive(r.sigma)) return e;
  // Form 0 takes mean and n as given; any other form computes them from the list, and only then is
  // the sx output written.
  if (form == 0) {
    if (const uint16_t e = SummaryMeanAndSize(r.data)) return e;
    if (const uint16_t e = StatCheckPositiveInteger(r.data.n)) return e;
  } else {
    if (const uint16_t e = StatSummariseSample(r.data)) return e;
    r.sx = r.data.sx;
    CheckDeviation(r.sx);
  }
  r.nOut = r.data.n;
  r.meanOut = r.data.mean;
  if (const uint16_t e = CheckValue(r.meanOut)) return e;
  // Standard error of the mean: sigma 10 and n 25 give 2, so a mean of 105 against mu0 100 gives z
  // = 2.5.
  const Real s = r.sigma / Sqrt(r.data.n);
  if (const uint16_t e = ZStandardise(r.data.mean, r.mu0, s, r.z)) return e;
  return OneSampleP(r.alternative, r.z, r.p);
}

uint16_t StatTwoSampleZTest(int16_t form, TwoSampleZTestRecord& r) {
  if (const uint16_t e = StatCheckPositive(r.sigma1)) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma2)) return e;
  if (form == 0) {
    if (const uint16_t e = SummaryMeanAndSize(r.data1)) return e;
    if (const uint16_t e = SummaryMeanAndSize(r.data2)) return e;
    if (const uint16_t e = StatCheckPositiveInteger(r.data1.n)) return e;
    if (const uint16_t e = StatCheckPositiveInteger(r.data2.n)) return e;
  } else {
    if (const uint16_t e = StatSummariseSample(r.data1)) return e;
    if (const uint16_t e = StatSummariseSample(r.data2)) return e;
    r.sx1 = r.data1.sx;
    r.sx2 = r.data2.sx;
    CheckDeviation(r.sx1);
    CheckDeviation(r.sx2);
  }
  r.n1Out = r.data1.n;
  r.n2Out = r.data2.n;
  r.mean1Out = r.data1.mean;
  r.mean2Out = r.data2.mean;
  if (const uint16_t e = CheckValue(r.mean1Out)) return e;
  if (const uint16_t e = CheckValue(r.mean2Out)) return e;
  Real se;
  // The standard errors of the two means combine as the root of their squared sum: sigmas 15 and
  // 20 with both n 25 give 3 and 4, hence 5.
  if (const uint16_t e = StatHypotenuse(r.sigma1 / Sqrt(r.data1.n), r.sigma2 / Sqrt(r.data2.n), se)) return e;
  if (const uint16_t e = ZStandardise(r.data1.mean, r.data2.mean, se, r.z)) return e;
  return TwoSampleP(r.alternative, r.z, r.p);
}

uint16_t StatOnePropZTest(int16_t, OnePropZTestRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.p0, &r.x, &r.n})) return e;
  const Real zero = Real::Int(0), one = Real::Int(1);
  // Both ends are excluded because the roots of p0 and 1 - p0 are divisors below.
  if (LessEq(r.p0, zero) || GreaterEq(r.p0, one)) return 53;
  if (StatCheckNonNegInteger(r.x) != 0) return 53;
  if (const uint16_t e = StatCheckPositiveInteger(r.n)) return e;
  if (Greater(r.x, r.n)) return 53;
  r.phat = r.x / r.n;
  if (const uint16_t e = CheckValue(r.phat)) return e;
  if (const uint16_t e = StatCheckProbability(r.phat)) return e;
  // z is built in stages. For x = 60, n = 100, p0 = 0.5 the numerator is 10 * 0.1 = 1, u is about
  // 1.414 and z is 2. Before both divisions the quotient's size is tested by multiplying the
  // divisor with the limit, so an oversized z ends as 53 without being computed.
  const Real numerator = Sqrt(r.n) * (r.phat - r.p0);
  if (GreaterEq(Abs(numerator), Sqrt(r.p0) * ZTestBig())) return 53;
  const Real u = numerator / Sqrt(r.p0);
  if (GreaterEq(Abs(u), Sqrt(one - r.p0) * ZTestBig())) return 53;
  r.z = u / Sqrt(one - r.p0);
  if (const uint16_t e = CheckValue(r.z)) return e;
  return OneSampleP(r.alternative, r.z, r.p);
}

uint16_t StatTwoPropZTest(int16_t, TwoPropZTestRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.x1, &r.x2, &r.n1, &r.n2})) return e;
  auto counts = [](const Real& x, const Real& n) -> uint16_t {
    if (StatCheckNonNegInteger(x) != 0) return 53;
    if (const uint16_t e = StatCheckPositiveInteger(n)) return e;
    return Greater(x, n) ? 53 : 0;
  };
  if (const uint16_t e = counts(r.x1, r.n1)) return e;
  if (const uint16_t e = counts(r.x2, r.n2)) return e;
  const Real one = Real::Int(1);
  // The pooled proportion serves only the standard error; the difference uses the separate ones.
  // With 30 of 50 and 20 of 50 it is 0.5, the error is 0.1 and z = 0.2 / 0.1 = 2.
  r.phat = (r.x1 + r.x2) / (r.n1 + r.n2);
  r.phat1 = r.x1 / r.n1;
  r.phat2 = r.x2 / r.n2;
  for (Real* v : {&r.phat, &r.phat1, &r.phat2}) {
    if (const uint16_t e = CheckValue(*v)) return e;
    if (const uint16_t e = StatCheckProbability(*v)) return e;
  }
  r.z = (r.phat1 - r.phat2) / Sqrt(r.phat * (one - r.phat) * (one / r.n1 + one / r.n2));
  // When both samples have no successes, or nothing but successes, the quotient above is 0/0, so z
  // must be checked before it reaches the integral.
  if (const uint16_t e = CheckValue(r.z)) return e;
  return TwoSampleP(r.alternative, r.z, r.p);
}

}  // namespace statcalc
