#include "backup/algebra/calculus/solve/verified_poly_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backup/algebra/calculus/solve/sparse_complex_roots.h"
#include "backup/algebra/calculus/shared/cas_exact_int.h"

namespace solve {

namespace {

using Complex = std::complex<long double>;

// A root is shown to 10 digits; its disc must be well inside that.
constexpr long double kMostRelativeRadius = 2e-11L;
// What an approximated coefficient (13 decimal digits, then a double) may
// be off by, against its value, with room to spare.
constexpr long double kApproximatedError = 1e-12L;

struct Values {
  Complex p;
  Complex slope;
  long double size;       // sum |c_i| |z|^i
  long double slopeSize;  // sum i |c_i| |z|^(i-1)
};

Values Evaluate(const std::vector<long double>& c, Complex z) {
  Values v{0, 0, 0, 0};
  const long double r = std::abs(z);
  for (std::size_t i = c.size(); i-- > 0;) {
    v.slope = v.slope * z + v.p;
    v.p = v.p * z + c[i];
    v.slopeSize = v.slopeSize * r + v.size;
    v.size = v.size * r + std::fabs(c[i]);
  }
  return v;
}

// A disc around z that holds a root: its radius n·|p/p'| with p's error,
// and the Newton correction |p/p'|, how far off z is when that root is the
// only one near.
struct Disc {
  long double radius;
  long double offset;
};

Disc DiscAround(const std::vector<long double>& c, Complex z, long double error) {
  const Values v = Evaluate(c, z);
  const long double low = std::abs(v.slope) - error * v.slopeSize;
  if (!(low > 0)) return {std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::infinity()};
  const long double offset = (std::abs(v.p) + error * v.size) / low;
  return {static_cast<long double>(c.size() - 1) * offset, offset};
}

// The sign of p at x where the rounding and coefficient error cannot flip
// it, else 0.
int SureSign(const std::vector<long double>& c, long double x, long double error) {
  const Values v = Evaluate(c, Complex(x, 0));
  const long double p = v.p.real();
  if (std::fabs(p) <= error * v.size) return 0;
  return p > 0 ? 1 : -1;
}

// A real root near x: Newton steps, then a sign change around it proven.
bool RealRoot(const std::vector<long double>& c, long double x, long double error, long double* root,
              long double* halfWidth) {
  for (int i = 0; i < 8; ++i) {
    const Values v = Evaluate(c, Complex(x, 0));
    if (v.slope.real() == 0) return false;
    const long double step = v.p.real() / v.slope.real();
    x -= step;
    if (std::fabs(step) <= 1e-19L * std::fabs(x)) break;
  }
  const Values v = Evaluate(c, Complex(x, 0));
  const long double slope = std::fabs(v.slope.real()) - error * v.slopeSize;
  if (!(slope > 0)) return false;
  const long double delta = std::max(3 * (std::fabs(v.p.real()) + error * v.size) / slope,
                                     4 * std::numeric_limits<long double>::epsilon() * std::fabs(x));
  if (!(delta <= kMostRelativeRadius * std::fabs(x))) return false;
  const int below = SureSign(c, x - delta, error);
  const int above = SureSign(c, x + delta, error);
  if (below == 0 || above == 0 || below == above) return false;
  *root = x;
  *halfWidth = delta;
  return true;
}

// Real parts ascending, then imaginary parts; the two of a conjugate pair,
// whose real parts differ in the last bits only, minus first.
bool ByParts(const Complex& a, const Complex& b) {
  const long double apart = std::fabs(a.real() - b.real());
  if (apart > 1e-15L * std::max(std::abs(a), std::abs(b))) return a.real() < b.real();
  return a.imag() < b.imag();
}

// Each part of z is known to its shown digits, or is within the disc of 0
// and is shown as 0.
bool Shown(Complex z, const Disc& disc) {
  const long double re = std::fabs(z.real());
  return (re <= disc.radius || disc.offset <= kMostRelativeRadius * re) &&
         disc.offset <= kMostRelativeRadius * std::fabs(z.imag());
}

}  // namespace

ProvenRoots ProveRoots(const std::vector<long double>& c, long double relativeError, bool findReals) {
  ProvenRoots proven;
  const std::size_t n = c.size() - 1;
  if (n < 1 || c.back() == 0) return proven;
  // Rounding of Horner's rule, of the coefficients' conversion and of the
  // complex products, generously.
  const long double error =
      relativeError + 8 * static_cast<long double>(n + 2) * std::numeric_limits<long double>::epsilon();
  std::vector<SparseTerm> terms;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i] != 0) terms.push_back({c[i], static_cast<int>(i)});
  struct Found {
    Complex z;
    long double radius;
  };
  std::vector<Found> found;
  for (Complex z : SparseComplexRoots(terms)) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()) || z == Complex(0)) continue;
    const Disc disc = DiscAround(c, z, error);
    if (std::fabs(z.imag()) > 2 * disc.radius) {
      if (!Shown(z, disc)) continue;
      // Moved onto the imaginary axis, the root is within twice the radius.
      if (std::fabs(z.real()) <= disc.radius)
        found.push_back({Complex(0, z.imag()), 2 * disc.radius});
      else
        found.push_back({z, disc.radius});
      continue;
    }
    long double root = 0;
    long double halfWidth = 0;
    if (findReals && RealRoot(c, z.real(), error, &root, &halfWidth)) found.push_back({Complex(root, 0), halfWidth});
  }
  // Two discs that meet may stand for one root: neither is kept.
  std::vector<bool> apart(found.size(), true);
  for (std::size_t i = 0; i < found.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (std::abs(found[i].z - found[j].z) <= found[i].radius + found[j].radius) apart[i] = apart[j] = false;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!apart[i]) continue;
    if (found[i].z.imag() == 0)
      proven.reals.push_back(found[i].z.real());
    else
      proven.nonreal.push_back(found[i].z);
  }
  std::sort(proven.reals.begin(), proven.reals.end());
  std::sort(proven.nonreal.begin(), proven.nonreal.end(), ByParts);
  return proven;
}

std::optional<std::vector<std::complex<long double>>> ExactNonRealRoots(const cas::exact::Poly& p, int realCount) {
  std::vector<Complex> roots;
  int counted = realCount;
  for (const auto& [y, k] : cas::exact::SquareFreeFactors(p)) {
    std::vector<long double> c;
    for (const cas::exact::Int& coefficient : y) c.push_back(coefficient.ToLongDouble());
    for (long double v : c)
      if (!std::isfinite(v)) return std::nullopt;
    const ProvenRoots proven = ProveRoots(c, 0, false);
    counted += k * static_cast<int>(proven.nonreal.size());
    roots.insert(roots.end(), proven.nonreal.begin(), proven.nonreal.end());
  }
  if (counted != cas::exact::Degree(p)) return std::nullopt;
  std::sort(roots.begin(), roots.end(), ByParts);
  return roots;
}

std::optional<ProvenRoots> ApproximatedRoots(std::vector<long double> c) {
  // Zero coefficients are exact: x^k comes out as the root 0.
  std::size_t zeros = 0;
  while (zeros < c.size() && c[zeros] == 0) ++zeros;
  c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(zeros));
  if (c.empty()) return std::nullopt;
  for (long double v : c)
    if (!std::isfinite(v)) return std::nullopt;
  ProvenRoots proven = ProveRoots(c, kApproximatedError, true);
  if (proven.reals.size() + proven.nonreal.size() != c.size() - 1) return std::nullopt;
  if (zeros > 0) {
    proven.reals.push_back(0);
    std::sort(proven.reals.begin(), proven.reals.end());
  }
  return proven;
}

}  // namespace solve
