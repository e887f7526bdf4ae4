#pragma once
// Least squares of a polynomial by Householder reflections, for the fits of
// degree 2 to 4 on data already shifted by the minima. The normal equations
// square the conditioning of the data, and their 13-digit moments leave
// fits on x spanning many magnitudes, or clustered far from their minimum,
// with no right digit; reflections of the Vandermonde matrix in x scaled
// onto [-1, 1], in extended precision, keep about as many digits as the
// data carry.

#include <vector>

namespace statcalc {

// The weighted least-squares polynomial of `degree` through (x, y), where
// x is the data less `shift`: its coefficients by rising power both in that
// frame (`framed`, in powers of x) and at the data's own origin (`raw`, in
// powers of x + shift), and the weighted sum of the squared residuals. The fit is solved about whichever origin lies
// nearer the data, so that the coefficients of that frame come out
// without cancellation. Declines (false) on a negative weight, on fewer
// distinct x than coefficients and on values that are not finite: the
// caller then keeps to the normal equations, whose errors it reports.
struct StatPolyFit {
  std::vector<long double> framed, raw;
  long double residualSquares = 0;
};
bool StatPolyFitByReflections(const std::vector<long double>& x, const std::vector<long double>& y,
                              const std::vector<long double>* weights, long double shift, int degree,
                              StatPolyFit& out);

}  // namespace statcalc
