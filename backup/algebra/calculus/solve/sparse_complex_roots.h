#pragma once
// Every complex root of a polynomial with real coefficients given by its
// non-zero terms c·t^e, in long double, by simultaneous Newton steps with
// the other roots' repulsion (each estimate corrected by 1/(p/p' − Σ
// 1/(z − w))), started on a circle of the roots' size. Square-free input
// gives each root once; a root that did not settle is still returned and
// left to the caller's check. No I/O, no engine state.

#include <complex>
#include <vector>

#include "backup/algebra/calculus/solve/sparse_real_roots.h"

namespace solve {

// The roots of p / t^(lowest exponent): degree minus lowest exponent of them.
std::vector<std::complex<long double>> SparseComplexRoots(std::vector<SparseTerm> terms);

}  // namespace solve
