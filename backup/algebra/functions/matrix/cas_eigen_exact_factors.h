#pragma once
// The roots of a square-free polynomial with integer coefficients whose
// roots lie too close for an iteration in extended precision to fix every
// digit: the polynomial is factored over the integers, and each linear or
// quadratic factor is solved by its formula on exact numbers. The
// discriminant of two roots 10^-7 apart is found exactly, not as the
// difference of two rounded squares, so the pair keeps its distance.
// Factors of higher degree are handed back for the caller's iteration.
//
// Nothing here reads or changes the mode flags; a break passes through,
// any other error of the factoring gives nothing.

#include <complex>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

struct CasLowFactorRoots {
  // The roots of the linear and quadratic factors, each once.
  std::vector<std::complex<long double>> roots;
  // The coefficients of every other factor, the leading one first.
  std::vector<std::vector<long double>> others;
};

// polynomial and x kept. Empty when a coefficient is no integer or the
// factoring fails.
std::optional<CasLowFactorRoots> CasRootsOfLowFactors(const CasNode* polynomial, const CasNode* x);
