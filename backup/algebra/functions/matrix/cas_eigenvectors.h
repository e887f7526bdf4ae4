#pragma once
// eigVc and deigvc: unit eigenvectors of a square numeric matrix, one
// column per eigenvalue in the order eigVl gives them. Each vector spans
// part of the null space of λ·I - A, found by fraction-free elimination and
// back substitution under a tolerance zero test (the modes of
// CasIsZeroWithin); a repeated eigenvalue asks for a further independent
// null vector each time it recurs. Every column is then checked against
// its own eigenvalue, and one that is no eigenvector of it to the digits
// shown (a near value's vector, or a mix of two) gives way to the vector
// inverse iteration finds at that value. A further column of an exactly
// repeated value keeps the null space's choice unless it is no
// eigenvector at all; then the numeric null space or inverse iteration
// gives one, apart from the earlier columns where the eigenspace allows.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of eigVc (161): the eigenvector matrix, [[1]] for a 1 × 1
// matrix, or the error node of the argument or of the eigenvalues.
CasNode* CasEvalEigVc(CasNode* node);
// Handler of deigvc (254): deigvc(A) or deigvc(A, eigenvalues, mode). The
// eigenvector matrix V is stored in x and the residual A·V - V·diag(λ) is
// returned. Raises 43 (no matrix, no list, no integer mode, a value that
// is no numeric constant), 4 (a mode above 128 or below 0), 156 (two
// operands). A locked or otherwise unwritable x gives the store's error
// node, checked before anything is computed or written.
CasNode* CasEvalDeigvc(CasNode* node);
// The n × k matrix of normalised null vectors of λj·I - A for the k
// eigenvalues of the list; both taken over. `exact` (kept, may be null for
// the matrix itself) holds the entries before approximation, against which
// each column is checked in extended precision.
CasNode* CasEigenvectorMatrix(CasNode* matrix, CasNode* eigenvalues, int mode, const CasNode* exact = nullptr);
