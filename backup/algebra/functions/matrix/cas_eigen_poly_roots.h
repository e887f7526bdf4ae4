#pragma once
// Eigenvalues of a matrix of rational numbers as the roots of its exact
// characteristic polynomial. The square-free decomposition prod y_i^i,
// done exactly, fixes every multiplicity; each y_i has simple roots only,
// which a simultaneous (Aberth) iteration in extended precision finds to
// the last digit a real leaf holds, so a double root is never split and
// no value carries the error of an iteration's stopping test.
//
// Nothing here reads or changes the mode flags; no error is raised for
// input that does not fit (the caller falls back on its own method). The
// iteration's values for other matrices are polished on the matrix itself.

#include <cstdint>
#include <optional>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The n eigenvalues of the n × n matrix (kept) as an unsorted list of real
// leaves and complex literals, each repeated by its multiplicity. A
// square-free factor whose roots the iteration cannot fix to every digit
// (simple roots 10^-7 apart) is factored over the integers, its linear and
// quadratic factors solved exactly. Empty when an element is not a
// rational number, when the decomposition does not account for n roots,
// or when the iteration does not settle.
std::optional<CasNode*> CasEigenvaluesFromPolynomial(const CasNode* matrix, std::uint32_t n);

// The n eigenvalues of the n × n matrix (kept) of Gaussian rationals (a +
// b·i), or of numbers a + b·sqrt(2) (a and b rational), unsorted as above:
// the rational matrix of twice the size that acts as A on the parts has
// the eigenvalues of A and of its conjugate (i or sqrt(2) negated), and
// its exact polynomial keeps two simple values 10^-8 apart apart, which no
// iteration in extended precision tells from one defective value. Each
// value of that polynomial counts for A as often as it is a root of
// det(x·I - A) rather than of the conjugate's (a real value of a Gaussian
// matrix half as often; one of both, as often as A's own iteration has
// values there). Empty when an entry has another form, when the doubled
// matrix's polynomial gives nothing (CasEigenvaluesFromPolynomial), or
// when a value's share cannot be told. Errors of the exact work
// (overflow, the pool) pass through to the caller.
std::optional<CasNode*> CasEigenvaluesOfGaussianMatrix(const CasNode* matrix, std::uint32_t n);
std::optional<CasNode*> CasEigenvaluesOfSqrtTwoMatrix(const CasNode* matrix, std::uint32_t n);

// The iteration's eigenvalue list (taken over) of the n × n matrix (kept), its
// values replaced by those of the same iteration in extended precision
// (cas_eigen_dense.h) and polished by Newton's method on det(x·I - A), whose
// step is k / trace((x·I - A)^-1) for a root of multiplicity k, on the
// matrix's entries in extended precision (the characteristic polynomial's
// 13-digit coefficients would lose more than they gain). Each value keeps the
// digits that shaking the entries at their own uncertainty leaves sure. A
// cluster of values, each within 10^-3 of another (more, up to 5·10^-3, where
// rounding may split a root of n values that far), that the shaking moves
// further than they lie apart, and for which A - centre·I keeps fewer
// eigenvectors than it has values, is one defective eigenvalue and shows its
// mean, as does one whose values Newton's method cannot confirm one by one,
// that lie within what rounding splits such a root into and for which A -
// centre·I keeps too few eigenvectors; near simple values are polished one by
// one, and keep the digits the shaking leaves sure; other clusters become one
// root of their size when that settles within them, else each value is
// polished alone; a value no way confirms keeps the digits it has: 6, fewer
// when another value stands closer. A list that is no list of numbers is
// returned as it is.
CasNode* CasPolishEigenvalues(CasNode* list, const CasNode* matrix, std::uint32_t n);

// The exact route's eigenvalue list (taken over) of the n × n matrix
// (kept): a group of equal values shows its cluster's mean where that
// cluster is defective, where it is simple values the radicals could not
// tell apart each takes its own value, a single value is refined by
// Newton's method, each to the digits the shaken entries leave sure; a value whose step does not settle within 10^-2 of it, or
// settles on the root another value's step reaches, is kept as it was;
// values that rounding split apart show their cluster's mean; an
// imaginary part below 10^-12 of the size is dropped. A list that is no
// list of numbers is returned as it is.
CasNode* CasRefineEigenvalues(CasNode* list, const CasNode* matrix, std::uint32_t n);
