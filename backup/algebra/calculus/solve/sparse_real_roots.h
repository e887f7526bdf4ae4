#pragma once
// The real roots of a polynomial given by its non-zero terms c·t^e, in long
// double, however high its degree: with n terms a polynomial has at most
// n − 1 positive roots, and the roots of the derivative of p/t^e0 (n − 1
// terms) split (0, bound] into pieces where p is monotone, each with at
// most one root, found by bisection. Negative roots are the positive roots
// of p(−t). Roots of even multiplicity are found only where p vanishes
// exactly at a turning point; callers hand in square-free pieces. No I/O,
// no engine state.

#include <vector>

namespace solve {

struct SparseTerm {
  long double coefficient;
  int exponent;  // >= 0, distinct
};

// The real roots in ascending order; 0 when the lowest exponent is above 0.
std::vector<long double> SparseRealRoots(std::vector<SparseTerm> terms);

}  // namespace solve
