/*
 * Strips and sorts the terms, lays them out densely and refines all root estimates together, sweep
 * by sweep, until they hardly move. Each sweep costs about the square of the exponent span,
 * however few the terms. Dividing out the lowest power keeps the constant coefficient non-zero, so
 * the start radius is above 0.
 */
#include "backup/algebra/calculus/solve/sparse_complex_roots.h"

#include <algorithm>
#include <cmath>

namespace solve {

std::vector<std::complex<long double>> SparseComplexRoots(std::vector<SparseTerm> terms) {
  using Complex = std::complex<long double>;
  terms.erase(std::remove_if(terms.begin(), terms.end(), [](const SparseTerm& s) { return s.coefficient == 0; }),
              terms.end());
  if (terms.size() < 2) return {};
  std::sort(terms.begin(), terms.end(), [](const SparseTerm& a, const SparseTerm& b) { return a.exponent < b.exponent; });
  const int low = terms.front().exponent;
  const int degree = terms.back().exponent - low;
  // Dense coefficients, constant first.
  std::vector<long double> c(static_cast<std::size_t>(degree) + 1, 0);
  for (const SparseTerm& term : terms) c[static_cast<std::size_t>(term.exponent - low)] = term.coefficient;
  // Every root lies below 1 + max |c_i / c_n| (Cauchy); the start circle is
  // the geometric mean of the roots' size, off the real axis.
  const long double radius = std::pow(std::fabs(c.front() / c.back()), 1.0L / degree);
  std::vector<Complex> z(static_cast<std::size_t>(degree));
  // The 0.4 turns the circle so that no start has its conjugate among the others: degree 2 starts
  // at angles 0.2 and 3.34.
  for (int k = 0; k < degree; ++k)
    z[static_cast<std::size_t>(k)] = std::polar(radius, (2 * 3.14159265358979323846L * k + 0.4L) / degree);
  auto valueAndSlope = [&c](Complex at, Complex* p, Complex* slope) {
    *p = 0;
    *slope = 0;
    // The slope comes first because it needs p from before this coefficient is taken in.
    for (std::size_t i = c.size(); i-- > 0;) {
      *slope = *slope * at + *p;
      *p = *p * at + c[i];
    }
  };
  for (int iteration = 0; iteration < 500; ++iteration) {
    long double largestStep = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      Complex p;
      Complex slope;
      valueAndSlope(z[i], &p, &slope);
      if (p == Complex(0)) continue;
      const Complex ratio = p / slope;
      Complex repulsion = 0;
      // Estimates already moved in this sweep are used at once; equal ones are skipped, as their
      // difference would divide by zero.
      for (std::size_t j = 0; j < z.size(); ++j)
        if (j != i && z[i] != z[j]) repulsion += 1.0L / (z[i] - z[j]);
      const Complex step = ratio / (1.0L - ratio * repulsion);
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) continue;
      z[i] -= step;
      largestStep = std::max(largestStep, std::abs(step) / std::max(1.0L, std::abs(z[i])));
    }
    if (largestStep < 1e-18L) break;
  }
  return z;
}

}  // namespace solve
