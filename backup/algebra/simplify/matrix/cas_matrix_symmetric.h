#pragma once
// Functions of a real symmetric matrix of numbers, f(M) = V·diag(f(λ))·Vᵀ,
// with V from cyclic Jacobi rotations in extended precision: orthonormal to
// the last bit of a long double, so that elements far smaller than the
// matrix keep their digits and f(M) comes out symmetric. The general path
// (eigenvectors to about 10 digits, V inverted in 13-digit arithmetic) lost
// the last shown digits of such elements and gave (3,4) and (4,3) apart.
// The eigenvalues are eigVl's (exact where it proves them), matched in
// order with the rotations' own; f is applied to them by the engine.
//
// No tree is taken over; nothing is raised but a break or the pool.

#include "backup/algebra/kernel/nodes/cas_node.h"

// f(M) for the square matrix m (kept) when it is real, symmetric and made
// of numbers; f is applied by build(values, context), which takes over the
// list of eigenvalues. Null where m is not such a matrix, where eigVl's
// values and the rotations' disagree, or where some f(λ) is no real number:
// the caller then takes the general path.
CasNode* CasSymmetricMatrixFunction(const CasNode* m, CasNode* (*build)(CasNode* values, const void* context),
                                    const void* context);
