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

}  // namespace num_root_refine_detail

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
