#include "backup/algebra/kernel/numeric/num_root_refine.h"

#include <cmath>
#include <complex>
#include <cstdlib>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"

// A named namespace: unity builds put this file beside others with helpers
// of the same names.
namespace num_root_refine_detail {

using Extended = std::complex<long double>;

constexpr int kMaxSteps = 40;

// Every digit of a finite decimal real in a long double; false otherwise.
bool Read(const BcdReal& x, long double* out) {
  if (BcdKindOf(x) != BcdKind::Finite) return false;
  char text[kBcdTextBytes];
  BcdToText(x, text);
  char* end = nullptr;
  *out = std::strtold(text, &end);
  return end != text && std::isfinite(*out);
}

bool Read(const BcdComplex& z, Extended* out) {
  long double re = 0, im = 0;
  if (!Read(z.re, &re) || !Read(z.im, &im)) return false;
  *out = Extended(re, im);
  return true;
}

// p(x) and p'(x) by Horner's rule.
void Evaluate(const std::vector<Extended>& c, const Extended& x, Extended* p, Extended* dp) {
  *p = c[0];
  *dp = 0;
  for (std::size_t i = 1; i < c.size(); ++i) {
    *dp = *dp * x + *p;
    *p = *p * x + c[i];
  }
}

bool ReadAll(const std::vector<BcdComplex>& given, std::vector<Extended>* c) {
  c->resize(given.size());
  for (std::size_t i = 0; i < given.size(); ++i)
    if (!Read(given[i], &(*c)[i])) return false;
  return true;
}

// The size of p's terms at x (the scale its rounding is measured on) and
// the same for p'.
void TermSizes(const std::vector<Extended>& c, const Extended& x, long double* terms, long double* dterms) {
  const long double r = std::abs(x);
  const std::size_t n = c.size() - 1;
  *terms = 0;
  *dterms = 0;
  long double power = 1;
  for (std::size_t k = 0; k <= n; ++k) {
    const long double a = std::abs(c[n - k]);
    *terms += a * power;
    if (k + 1 <= n) *dterms += std::abs(c[n - k - 1]) * static_cast<long double>(k + 1) * power;
    power *= r;
  }
}

bool Write(const Extended& x, BcdComplex* z) {
  const double re = static_cast<double>(x.real());
  const double im = static_cast<double>(x.imag());
  if (!std::isfinite(re) || !std::isfinite(im)) return false;
  BcdFromDouble(re, z->re);
  BcdFromDouble(im, z->im);
  return true;
}

// p and p' at z beside the sizes of their terms, which say how much of
// each value rounding may have made; false where the input cannot be read.
struct ValueAtPoint {
  Extended p, dp;
  long double terms = 0, dterms = 0;
};

bool EvaluateWithSizes(const std::vector<BcdComplex>& given, const BcdComplex& z, ValueAtPoint* at) {
  std::vector<Extended> c;
  Extended x;
  if (given.size() < 2 || !ReadAll(given, &c) || !Read(z, &x)) return false;
  Evaluate(c, x, &at->p, &at->dp);
  TermSizes(c, x, &at->terms, &at->dterms);
  return true;
}

}  // namespace num_root_refine_detail

bool NumIsSimpleRoot(const std::vector<BcdComplex>& given, const BcdComplex& z) {
  num_root_refine_detail::ValueAtPoint at;
  return num_root_refine_detail::EvaluateWithSizes(given, z, &at) && std::abs(at.dp) > 1e-6L * at.dterms;
}

bool NumIsSettledRoot(const std::vector<BcdComplex>& given, const BcdComplex& z) {
  num_root_refine_detail::ValueAtPoint at;
  return num_root_refine_detail::EvaluateWithSizes(given, z, &at) && std::abs(at.p) <= 1e-9L * at.terms;
}

bool NumIsRootOfOrder(const std::vector<BcdComplex>& given, const BcdComplex& z, int count) {
  using namespace num_root_refine_detail;
  std::vector<Extended> c;
  Extended x;
  if (given.size() < 2 || !ReadAll(given, &c) || !Read(z, &x)) return false;
  for (int k = 0; k < count; ++k) {
    if (c.size() < 2) return false;
    Extended p, dp;
    Evaluate(c, x, &p, &dp);
    long double terms = 0, dterms = 0;
    TermSizes(c, x, &terms, &dterms);
    // Loose: a multiple root shown to 13 digits leaves its lower
    // derivatives at a power of the rounding only.
    if (std::abs(p) > 1e-6L * terms) return false;
    // c becomes p' (highest power first).
    const std::size_t n = c.size() - 1;
    for (std::size_t i = 0; i < n; ++i) c[i] *= static_cast<long double>(n - i);
    c.pop_back();
  }
  return true;
}

bool NumAberthRoots(const std::vector<BcdComplex>& given, std::vector<BcdComplex>& roots) {
  using namespace num_root_refine_detail;
  constexpr int kRounds = 500;
  const std::size_t n = given.size() - 1;
  std::vector<Extended> c;
  if (n < 1 || roots.size() != n || !ReadAll(given, &c)) return false;
  std::vector<Extended> z(n);
  for (std::size_t i = 0; i < n; ++i)
    if (!Read(roots[i], &z[i])) return false;
  // Equal starts would stay equal: they are spread a little apart.
  for (std::size_t i = 0; i < n; ++i)
    z[i] += Extended(1e-3L * static_cast<long double>(i + 1), 7e-4L * static_cast<long double>(n - i));
  bool settled = false;
  for (int round = 0; round < kRounds && !settled; ++round) {
    settled = true;
    for (std::size_t i = 0; i < n; ++i) {
      Extended p, dp;
      Evaluate(c, z[i], &p, &dp);
      long double terms = 0, dterms = 0;
      TermSizes(c, z[i], &terms, &dterms);
      if (std::abs(p) <= 1e-17L * terms) continue;
      Extended sum = 0;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) sum += Extended(1) / (z[i] - z[j]);
      const Extended ratio = p / dp;
      const Extended step = ratio / (Extended(1) - ratio * sum);
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) return false;
      z[i] -= step;
      if (std::abs(step) > 1e-18L * (1 + std::abs(z[i]))) settled = false;
    }
  }
  // Every root must leave p at rounding size, and no two may share 13 digits.
  std::vector<BcdComplex> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    Extended p, dp;
    Evaluate(c, z[i], &p, &dp);
    long double terms = 0, dterms = 0;
    TermSizes(c, z[i], &terms, &dterms);
    if (!(std::abs(p) <= 1e-12L * terms)) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (std::abs(z[i] - z[j]) <= 1e-11L * (1 + std::abs(z[i]))) return false;
    if (!Write(z[i], &out[i])) return false;
  }
  roots = out;
  return true;
}

bool NumRefineRoot(const std::vector<BcdComplex>& given, BcdComplex& z) {
  using namespace num_root_refine_detail;
  if (given.size() < 2) return false;
  std::vector<Extended> c(given.size());
  for (std::size_t i = 0; i < given.size(); ++i)
    if (!Read(given[i], &c[i])) return false;
  Extended x;
  if (!Read(z, &x)) return false;
  Extended p, dp;
  Evaluate(c, x, &p, &dp);
  long double best = std::abs(p);
  bool moved = false;
  for (int step = 0; step < kMaxSteps && best > 0; ++step) {
    if (dp == Extended(0)) break;
    const Extended delta = p / dp;
    const Extended next = x - delta;
    Extended q, dq;
    Evaluate(c, next, &q, &dq);
    const long double size = std::abs(q);
    // Only a step that brings the polynomial down is taken: at the limit of
    // the precision, or at a multiple root, Newton stops there.
    if (!std::isfinite(size) || !(size < best)) break;
    x = next;
    p = q;
    dp = dq;
    best = size;
    moved = true;
    if (std::abs(delta) <= 1e-19L * std::abs(x)) break;
  }
  if (!moved) return false;
  const double re = static_cast<double>(x.real());
  const double im = static_cast<double>(x.imag());
  if (!std::isfinite(re) || !std::isfinite(im)) return false;
  BcdComplex refined{};
  BcdFromDouble(re, refined.re);
  BcdFromDouble(im, refined.im);
  z = refined;
  return true;
}
