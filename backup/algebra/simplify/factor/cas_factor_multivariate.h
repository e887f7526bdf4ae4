#pragma once
// Factorisation over the integers of a polynomial in two or more
// variables. It is treated as a polynomial in its main variable x (the one
// of least degree); the others get small positive values (an evaluation
// point) at which the image keeps its degree and stays square-free; the
// image is factored in one variable and its factors are lifted back and
// recombined. A leading coefficient in x that is a polynomial is first
// factored and distributed over the image factors through distinguishing
// primes (Wang's method).
//
// The search for an evaluation point polls the break key and gives up
// after kCasMaxEvaluationPoints points; the next name (by degree) is then
// tried as main variable, and only when every name has given up is the
// polynomial returned unfactored.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kCasMaxEvaluationPoints = 2000;

// f primitive, square-free and expanded; variables a list of at least two.
// Both consumed.
CasNode* CasFactorMultivariate(CasNode* f, CasNode* variables);
// The bound on the coefficients of a factor, through the Kronecker
// substitution of the other variables (f borrowed); null with the code in
// *error when it cannot be computed.
BigInt* CasMultivariateFactorBound(const CasNode* f, const CasNode* x, const CasNode* others, CasErrorCode* error);
// The points by increasing sum, the last entry growing slowest; false
// never (the sequence has no end).
void CasInitialPoint(std::vector<int>& values, std::size_t k);
void CasNextEvaluationPoint(std::vector<int>& values);
// The list of the bases of the factors of a product (integers keep their
// sign), or the one-element list of anything else (tree borrowed).
CasNode* CasFactorBaseList(const CasNode* tree);
