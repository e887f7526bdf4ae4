#pragma once
// Eigenvalues of a matrix of rational numbers as the roots of its exact
// characteristic polynomial. The square-free decomposition prod y_i^i,
// done exactly, fixes every multiplicity; each y_i has simple roots only,
// which a simultaneous (Aberth) iteration in extended precision finds to
// the last digit a real leaf holds, so a double root is never split and
// no value carries the error of an iteration's stopping test.
//
// Nothing here reads or changes the mode flags; no error is raised for
// input that does not fit (the caller falls back on its own method).

#include <cstdint>
#include <optional>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The n eigenvalues of the n × n matrix (kept) as an unsorted list of real
// leaves and complex literals, each repeated by its multiplicity. Empty
// when an element is not a rational number, when the decomposition does not
// account for n roots, or when the iteration does not settle.
std::optional<CasNode*> CasEigenvaluesFromPolynomial(const CasNode* matrix, std::uint32_t n);
