#pragma once
// Every root of a polynomial with real long double coefficients, each shown
// to lie in a disc (non-real) or an interval (real) that no other listed
// root's disc or interval meets. A disc around z of radius n·|p(z)|/|p'(z)|
// holds a root of p; the bounds take in the rounding of the evaluation and
// a relative error of every coefficient, so an approximated coefficient
// (π, √2) yields roots of the polynomial it stands for. Nothing is listed
// where that cannot be shown to its 10 digits. No engine state.

#include <complex>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/shared/cas_exact_poly.h"

namespace solve {

struct ProvenRoots {
  std::vector<long double> reals;                 // each in a proven interval
  std::vector<std::complex<long double>> nonreal;  // each in a disc off the real axis
};

// c constant first, c.back() != 0. relativeError bounds every coefficient's
// error against its value (0 for exact ones). Roots at 0 (c[0] == 0) are not
// sought. Non-real roots whose disc stays off the axis are always listed;
// real ones only when findReals is set. A part of a root smaller than its
// disc's radius is 0. The caller compares the counts with the degree: each
// listed root stands for a different root, but some may be missing.
ProvenRoots ProveRoots(const std::vector<long double>& c, long double relativeError, bool findReals);

// The distinct non-real roots of the exact p whose real roots, counted with
// multiplicity, number realCount; nothing unless they make up the rest of
// the degree. Throws cas::exact::ExactTooLarge as the exact helpers do.
std::optional<std::vector<std::complex<long double>>> ExactNonRealRoots(const cas::exact::Poly& p, int realCount);

// Every distinct root of the polynomial whose coefficients (constant first,
// leading one not 0) are approximations to 13 digits, each within 2E-11 of
// its size; nothing unless all of them are proven. Exact zeros stay exact:
// x^k gives the root 0.
std::optional<ProvenRoots> ApproximatedRoots(std::vector<long double> c);

}  // namespace solve
