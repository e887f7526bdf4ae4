#pragma once
// Least squares of a polynomial by Householder reflections, for the fits of
// degree 2 to 4 on data already shifted by the minima. The normal equations
// square the conditioning of the data, and their 13-digit moments leave
// fits on x spanning many magnitudes, or clustered far from their minimum,
// with no right digit; reflections of the Vandermonde matrix in x scaled
// onto [-1, 1], in quadruple precision where the compiler has it, keep
// every digit the data carry, also through the shift back to raw x (a
// quartic on x near 2000 spread over 6 loses ten digits there).

#include <cmath>
#include <vector>

namespace statcalc {

#if defined(__SIZEOF_FLOAT128__)
using StatWide = __float128;
inline constexpr StatWide kStatWideEpsilon = 1.9259299443872358530559779425849273e-34L;  // 2^-112
#else
using StatWide = long double;
inline constexpr StatWide kStatWideEpsilon = __LDBL_EPSILON__;
#endif

inline StatWide WideAbs(StatWide v) { return v < 0 ? -v : v; }
inline bool WideFinite(StatWide v) { return v == v && v - v == 0; }
// Newton's steps from the long double root reach the type's precision.
inline StatWide WideSqrt(StatWide v) {
  if (!(v > 0)) return 0;
  StatWide r = std::sqrt(static_cast<long double>(v));
  for (int i = 0; i < 2; ++i) r = (r + v / r) / 2;
  return r;
}

// The weighted least-squares polynomial of `degree` through (x, y), where
// x and y are the data less `shift` and `shiftY`: its coefficients by
// rising power both in that frame (`framed`, in powers of x, for y less
// shiftY) and at the data's own origin (`raw`, in powers of x + shift, for
// y itself), and the weighted sum of the squared residuals. Coefficients
// within the fit's own rounding error of 0 are 0. The fit is solved about whichever origin lies
// nearer the data, so that the coefficients of that frame come out
// without cancellation. Declines (false) on a negative weight, on fewer
// distinct x than coefficients and on values that are not finite: the
// caller then keeps to the normal equations, whose errors it reports.
struct StatPolyFit {
  std::vector<StatWide> framed, raw;
  StatWide residualSquares = 0;
};
bool StatPolyFitByReflections(const std::vector<StatWide>& x, const std::vector<StatWide>& y,
                              const std::vector<StatWide>* weights, StatWide shift, StatWide shiftY,
                              int degree, StatPolyFit& out);

}  // namespace statcalc
