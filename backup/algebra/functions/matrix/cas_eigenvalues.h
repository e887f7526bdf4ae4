#pragma once
// eigVl: the eigenvalues of a square matrix of numbers, approximate and
// sorted largest first. The exact route is taken by matrices s·Q with Q
// rational (s = 1 included), whose characteristic polynomial stays small,
// and tried by non-real matrices of other entries: a matrix whose
// characteristic polynomial is the product of (x - d) over its diagonal
// (triangular and diagonal ones) has its diagonal as the answer; up to
// 6 × 6 Q's characteristic polynomial is solved exactly, the
// multiplicities restored by derivative tests, the values refined on the
// matrix and multiplied by s. Larger matrices, smaller ones the solver does
// not finish, and an exact route that runs out of its half of the free pool
// take s times the roots of Q's exact polynomial. Real matrices whose
// entries mix rationals with roots, pi or powers of e (their exact
// polynomial swells past the pool from 4 × 4 on) take the numeric QR
// iteration, polished on the matrix; a triangular one its diagonal.
// Complex matrices whose polynomial the solver gives up on take the same
// iteration in extended precision, each value confirmed on the matrix.
//
// Non-real results are admitted while the work runs; in Real mode a
// non-real eigenvalue then gives error 17. Switched settings come back on
// every way out.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of eigVl (160).
CasNode* CasEvalEigVl(CasNode* node);
// The eigenvalue list of the matrix (taken over) with n rows, or an error
// node: 43 for no matrix or an element that is no numeric constant, 9 for
// a matrix that is not square, 17, or what the solver answers.
CasNode* CasEigenvalues(CasNode* matrix, std::uint32_t n);
// The numeric method alone (polynomial roots or the iteration), tidied and
// sorted.
CasNode* CasEigenvaluesNumeric(CasNode* matrix, std::uint32_t n);
// Each equation x = v of the solutions (taken over) once, then again for
// every further derivative of the polynomial (kept) that vanishes at v:
// below 10^-10 (mode 1), 10^-18 (mode 2) or 10^-6 (mode 3).
CasNode* CasRootMultiplicities(CasNode* solutions, const CasNode* polynomial, const CasNode* x, int mode);
// det(x·I - A) expanded, in the name x; the matrix is kept. A matrix of
// numbers gets it by exact arithmetic on numbers alone.
CasNode* CasCharacteristicPolynomial(const CasNode* matrix, const CasNode* x);
