#pragma once
// A polynomial with integer coefficients moved to a centre near a cluster
// of its roots: the coefficients of p(c + y), found exactly and only then
// rounded to extended precision. Near c the low coefficients of p(c + y)
// are as small as the cluster's roots are close, each known to the last
// bit, where p's own coefficients, rounded, leave Horner's rule a noise
// of their full size: two roots 10^-12 apart are told apart in y, not in x.
//
// Nothing here reads or changes the mode flags; a break passes through,
// any other error of the exact work gives nothing.

#include <complex>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

struct CasShiftedPolynomial {
  // The centre as it was used: the 13-digit real nearest the one asked for.
  long double centre = 0;
  // The coefficients of p(centre + y) in y, the leading one first.
  std::vector<long double> coefficients;
};

// polynomial (in x, integer or rational coefficients) and x kept. Empty
// when a coefficient is no rational number or the exact work fails.
std::optional<CasShiftedPolynomial> CasShiftPolynomial(const CasNode* polynomial, const CasNode* x, long double centre);

// The value of an integer or fraction leaf; empty for anything else.
std::optional<long double> CasRationalLeafValue(const CasNode* x);
