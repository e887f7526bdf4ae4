// Particular solutions by undetermined coefficients for the forcing's terms
// P(x)·e^g·cos(θ) and P(x)·e^g·sin(θ): P a polynomial, g and θ linear in x
// with slopes a and b ≠ 0 (a = 0 without an exponential). With s0 = a + b·i
// the terms of one (g, θ) are the real part of e^(g + θ·i)·W, W = Pc − Ps·i,
// and p(D)·(e^(g + θ·i)·w) = e^(g + θ·i)·q(D)·w with q(s) = p(s + s0).
// Writing q(s) = s^m·r(s), r(0) ≠ 0, w is the m-fold antiderivative of
// r(D)^(-1)·W, the inverse a power series that the polynomial W cuts off;
// the particular solution is e^g·(Re w·cos θ − Im w·sin θ). The complex
// numbers stay pairs of real trees built from p's coefficients, never its
// roots: the answer is exact whenever those are, also when the roots are
// radicals or decimals, and resonance (m > 0) is no special case. Variation
// of parameters would integrate the forcing against the basis instead,
// which against an irrational frequency grows past any pool.
//
// Each complex step is simplified as it is made. Where that outgrows the
// pool (coefficients rational in π, as Degree mode reads a frequency), the
// series is worked again with every coefficient a multiplied-out numerator
// over a power of r(0)'s norm, and nothing is simplified until w is whole.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

using namespace dsolve;

namespace {

// A complex number as two real trees, both owned.
struct Complex {
  CasNode* re;
  CasNode* im;
};

void Free(Complex& z) {
  CasFreeTree(z.re);
  CasFreeTree(z.im);
  z.re = z.im = nullptr;
}

// How the parts of a complex step are brought to form: simplified, or
// only multiplied out.
using Tidy = CasNode* (*)(CasNode*);

Complex Times(const Complex& a, const Complex& b, Tidy tidy = CasSimplify) {
  CasNode* re = Sub(Mul(CasCopyTree(a.re), CasCopyTree(b.re)), Mul(CasCopyTree(a.im), CasCopyTree(b.im)));
  CasNode* im = Add(Mul(CasCopyTree(a.re), CasCopyTree(b.im)), Mul(CasCopyTree(a.im), CasCopyTree(b.re)));
  return {tidy(re), tidy(im)};
}

// a + b, both taken.
Complex Plus(Complex a, Complex b, Tidy tidy = CasSimplify) { return {tidy(Add(a.re, b.re)), tidy(Add(a.im, b.im))}; }

// z (taken) times the real factor f (taken).
Complex Scaled(Complex z, CasNode* f, Tidy tidy) { return {tidy(Mul(z.re, CasCopyTree(f))), tidy(Mul(z.im, f))}; }

Complex Inverse(const Complex& z) {
  CasNode* norm = CasSimplify(Add(Pow(CasCopyTree(z.re), IntNode(2)), Pow(CasCopyTree(z.im), IntNode(2))));
  CasNode* re = CasSimplify(Div(CasCopyTree(z.re), CasCopyTree(norm)));
  return {re, CasSimplify(Neg(Div(CasCopyTree(z.im), norm)))};
}

// 0, or a value that rounds to 0 (coefficients given as decimals).
bool NearZero(const CasNode* t) {
  if (IsZeroInteger(t)) return true;
  CasNode* value = CasApproximate(CasCopyTree(t));
  const bool zero = IsZeroInteger(value) || (value->opcode == kOpReal && CasRealIsTiny10(value->u.real));
  CasFreeTree(value);
  return zero;
}

// The coefficients q0, q1, … of p(s + s0): qn = Σ C(j, n)·pj·s0^(j − n).
std::vector<Complex> Shifted(const CasNode* p, const Complex& s0, const CasNode* x, Tidy tidy) {
  CasNode* list = CasToCoefficientList(CasCopyTree(p), x);
  const int degree = CasCoefficientListDegree(list);
  std::vector<CasNode*> c;
  for (int n = 0; n <= degree; ++n) c.push_back(CasCoefficientOfDegree(list, static_cast<std::int16_t>(n)));
  CasFreeTree(list);
  std::vector<Complex> powers{{IntNode(1), IntNode(0)}};
  for (std::size_t i = 1; i < c.size(); ++i) powers.push_back(Times(powers.back(), s0, tidy));
  std::vector<Complex> q;
  for (std::size_t n = 0; n < c.size(); ++n) {
    CasNode* re = IntNode(0);
    CasNode* im = IntNode(0);
    int binomial = 1;
    for (std::size_t j = n; j < c.size(); ++j) {
      if (j > n) binomial = binomial * static_cast<int>(j) / static_cast<int>(j - n);
      CasNode* factor = Mul(IntNode(binomial), CasCopyTree(c[j]));
      re = Add(re, Mul(CasCopyTree(factor), CasCopyTree(powers[j - n].re)));
      im = Add(im, Mul(factor, CasCopyTree(powers[j - n].im)));
    }
    q.push_back({tidy(re), tidy(im)});
  }
  for (Complex& z : powers) Free(z);
  for (CasNode* t : c) CasFreeTree(t);
  return q;
}

// The polynomial amplitudes of cos(θ) and sin(θ) gathered for one angle θ
// and one exponent g (null: no exponential).
struct Group {
  CasNode* angle;
  CasNode* exponent;
  CasNode* cosine;
  CasNode* sine;
};

bool IsTrig(const CasNode* t) { return t->opcode == kOpSin || t->opcode == kOpCos; }

bool HasSlope(const CasNode* g, const CasNode* x) {
  CasNode* slope = SlopeIn(g, x);
  const bool moving = slope != nullptr && !IsZeroInteger(slope);
  CasFreeTree(slope);
  return moving;
}

// The term t as P(x)·e^g·trig: the amplitude P (new), the sine or cosine
// factor and the exponent g (null without one); null when t has another
// shape.
CasNode* Amplitude(const CasNode* t, const CasNode* x, const CasNode** trig, const CasNode** exponent) {
  *trig = nullptr;
  *exponent = nullptr;
  std::vector<const CasNode*> factors;
  if (t->opcode == kOpProduct) {
    for (const CasNode* f : cas::OperandsOf(t)) factors.push_back(f);
  } else {
    factors.push_back(t);
  }
  for (const CasNode* f : factors) {
    if (*trig == nullptr && IsTrig(f) && HasSlope(f->u.links.first, x)) {
      *trig = f;
    } else if (*exponent == nullptr && IsExpOfX(f, x)) {
      CasNode* slope = SlopeIn(CasSecondOperand(f), x);
      if (slope != nullptr) *exponent = CasSecondOperand(f);
      CasFreeTree(slope);
    }
  }
  if (*trig == nullptr) return nullptr;
  CasNode* rest = Div(CasCopyTree(t), CasCopyTree(*trig));
  if (*exponent != nullptr) rest = Div(rest, ExpOf(CasCopyTree(*exponent)));
  rest = CasSimplify(rest);
  if (CasIsPolynomialIn(rest, x) != 0) return rest;
  CasFreeTree(rest);
  return nullptr;
}

bool SameExponent(const CasNode* a, const CasNode* b) {
  return (a == nullptr || b == nullptr) ? a == b : CasTreesEqual(a, b) != 0;
}

void Gather(std::vector<Group>& groups, const CasNode* trig, const CasNode* exponent, CasNode* amplitude) {
  const CasNode* angle = trig->u.links.first;
  Group* group = nullptr;
  for (Group& g : groups)
    if (CasTreesEqual(g.angle, angle) && SameExponent(g.exponent, exponent)) group = &g;
  if (group == nullptr) {
    groups.push_back({CasCopyTree(angle), exponent == nullptr ? nullptr : CasCopyTree(exponent), IntNode(0), IntNode(0)});
    group = &groups.back();
  }
  CasNode** slot = trig->opcode == kOpCos ? &group->cosine : &group->sine;
  *slot = Add(*slot, amplitude);
}

// w = r(D)^(-1)·W up to the degree of W (q[m] = r(0)).
Complex SeriesInverse(const std::vector<Complex>& q, std::size_t m, const Group& g, const CasNode* x) {
  const int degree = std::max({0, CasDegree(g.cosine, x), CasDegree(g.sine, x)});
  const Complex inverse = Inverse(q[m]);
  // b0 = 1/r0, bi = −(r1·b(i−1) + … + ri·b0)/r0.
  std::vector<Complex> b{{CasCopyTree(inverse.re), CasCopyTree(inverse.im)}};
  for (std::size_t i = 1; i <= static_cast<std::size_t>(degree); ++i) {
    Complex sum{IntNode(0), IntNode(0)};
    for (std::size_t j = 1; j <= i && m + j < q.size(); ++j) sum = Plus(sum, Times(q[m + j], b[i - j]));
    Complex bi = Times(sum, inverse);
    Free(sum);
    b.push_back({CasSimplify(Neg(bi.re)), CasSimplify(Neg(bi.im))});
  }
  Complex w{IntNode(0), IntNode(0)};
  Complex derivative{CasSimplify(CasCopyTree(g.cosine)), CasSimplify(Neg(CasCopyTree(g.sine)))};
  for (Complex& bi : b) {
    w = Plus(w, Times(bi, derivative));
    derivative = {Derive(derivative.re, x), Derive(derivative.im, x)};
    Free(bi);
  }
  Free(derivative);
  CasFreeTree(inverse.re);
  CasFreeTree(inverse.im);
  return w;
}

// SeriesInverse with bi = Pi/N^(i+1), N = |r0|²: P0 is r0's conjugate and
// Pi = −conj(r0)·Σ rj·P(i−j)·N^(j−1), numerators multiplied out, never
// simplified; w = Σ Pi·(D^i W)/N^(i+1), multiplied out term by term.
Complex SeriesInverseOverNorm(const std::vector<Complex>& q, std::size_t m, const Group& g, const CasNode* x) {
  const int degree = std::max({0, CasDegree(g.cosine, x), CasDegree(g.sine, x)});
  const Complex& r0 = q[m];
  CasNode* norm = CasExpand(Add(Pow(CasCopyTree(r0.re), IntNode(2)), Pow(CasCopyTree(r0.im), IntNode(2))));
  Complex conjugate{CasCopyTree(r0.re), CasExpand(Neg(CasCopyTree(r0.im)))};
  std::vector<Complex> numerators{{CasCopyTree(conjugate.re), CasCopyTree(conjugate.im)}};
  for (std::size_t i = 1; i <= static_cast<std::size_t>(degree); ++i) {
    Complex sum{IntNode(0), IntNode(0)};
    CasNode* scale = IntNode(1);
    for (std::size_t j = 1; j <= i && m + j < q.size(); ++j) {
      sum = Plus(sum, Scaled(Times(q[m + j], numerators[i - j], CasExpand), CasCopyTree(scale), CasExpand), CasExpand);
      scale = CasExpand(Mul(scale, CasCopyTree(norm)));
    }
    CasFreeTree(scale);
    Complex next = Times(sum, conjugate, CasExpand);
    Free(sum);
    numerators.push_back({CasExpand(Neg(next.re)), CasExpand(Neg(next.im))});
  }
  Complex w{IntNode(0), IntNode(0)};
  Complex derivative{CasExpand(CasCopyTree(g.cosine)), CasExpand(Neg(CasCopyTree(g.sine)))};
  CasNode* power = CasCopyTree(norm);
  for (Complex& numerator : numerators) {
    Complex t = Times(numerator, derivative, CasExpand);
    w = Plus(w, {CasExpand(Div(t.re, CasCopyTree(power))), CasExpand(Div(t.im, CasCopyTree(power)))}, CasExpand);
    derivative = {Derive(derivative.re, x), Derive(derivative.im, x)};
    power = Mul(power, CasCopyTree(norm));
    Free(numerator);
  }
  for (CasNode* t : {power, norm}) CasFreeTree(t);
  Free(derivative);
  Free(conjugate);
  return w;
}

CasNode* Same(CasNode* t) { return t; }

// e^g·(Re w·cos θ − Im w·sin θ) for one group, or null when p(D + s0) is 0;
// over the norm as above when overNorm is set.
CasNode* RespondWith(const CasNode* p, const Group& g, const CasNode* x, bool overNorm) {
  const Tidy tidy = overNorm ? CasExpand : CasSimplify;
  Complex s0{g.exponent == nullptr ? IntNode(0) : Derive(CasCopyTree(g.exponent), x), Derive(CasCopyTree(g.angle), x)};
  std::vector<Complex> q = Shifted(p, s0, x, tidy);
  Free(s0);
  std::size_t m = 0;
  while (m < q.size() && NearZero(q[m].re) && NearZero(q[m].im)) ++m;
  CasNode* response = nullptr;
  if (m < q.size()) {
    Complex w = overNorm ? SeriesInverseOverNorm(q, m, g, x) : SeriesInverse(q, m, g, x);
    for (std::size_t i = 0; i < m; ++i) w = {Integrate(w.re, x), Integrate(w.im, x)};
    const Tidy last = overNorm ? Same : CasSimplify;
    response = Add(Mul(last(w.re), CosOf(CasCopyTree(g.angle))), Mul(last(Neg(w.im)), SinOf(CasCopyTree(g.angle))));
    if (g.exponent != nullptr) response = Mul(ExpOf(CasCopyTree(g.exponent)), response);
  }
  for (Complex& z : q) Free(z);
  return response;
}

CasNode* Respond(const CasNode* p, const Group& g, const CasNode* x) {
  CasNode* response = nullptr;
  {
    cas::PoolMark mark;
    const CasErrorCode code = cas::RunGuarded([&] { response = RespondWith(p, g, x, false); });
    if (code == kCasOk) return response;
    if (code != kCasErrMemory) CasRaiseError(code);
    mark.ReleaseNewBlocks();
  }
  return RespondWith(p, g, x, true);
}

}  // namespace

CasNode* CasDSolveWaveParticular(const CasNode* p, CasNode** forcing, const CasNode* x) {
  if (*forcing == nullptr) return nullptr;
  std::vector<Group> groups;
  CasNode* rest = nullptr;
  const auto keep = [&rest](CasNode* t) { rest = rest == nullptr ? t : Add(rest, t); };
  for (const CasNode* t : TermsOf(*forcing)) {
    const CasNode* trig = nullptr;
    const CasNode* exponent = nullptr;
    if (CasNode* amplitude = Amplitude(t, x, &trig, &exponent))
      Gather(groups, trig, exponent, amplitude);
    else
      keep(CasCopyTree(t));
  }
  CasNode* particular = nullptr;
  for (Group& g : groups) {
    if (CasNode* response = Respond(p, g, x)) {
      particular = particular == nullptr ? response : Add(particular, response);
    } else {
      CasNode* wave = Add(Mul(CasCopyTree(g.cosine), CosOf(CasCopyTree(g.angle))),
                          Mul(CasCopyTree(g.sine), SinOf(CasCopyTree(g.angle))));
      keep(g.exponent == nullptr ? wave : Mul(ExpOf(CasCopyTree(g.exponent)), wave));
    }
    for (CasNode* t : {g.angle, g.exponent, g.cosine, g.sine}) CasFreeTree(t);
  }
  if (particular == nullptr) {
    CasFreeTree(rest);
    return nullptr;
  }
  CasFreeTree(*forcing);
  *forcing = rest;
  return particular;
}
